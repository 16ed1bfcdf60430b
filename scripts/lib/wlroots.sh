# What the stages on wlroots compositors (scripts/test-sway,
# scripts/test-labwc) share: our virtual pointer, the program started on a
# settings file of ours, drags, and the checks they all make. Sourced; the
# stage defines first:
#
#   ETAPA            its name, for messages
#   como CMD...      runs CMD in the session (its user, its environment)
#   lanzar CMD...    the same in the background, its pid in $!
#   abrir_foot       starts foot beneath (pid in foot_pid), fullscreen
#   foot_delante     true while foot is fullscreen
#   config           the settings file, as this script reaches it
#   config_sesion    the same, as the session reaches it
#   programa_sesion  the program, as the session reaches it
#   puntero_sesion   the virtual pointer (wlr_puntero_compilar), likewise
# and adds what it starts to the array pids.

. scripts/lib/etapas.sh
fallo() {
  echo "$ETAPA: $*" >&2
  exit 1
}
decir() { echo "$ETAPA: $*"; }

# Our virtual pointer (tests/sway/puntero_virtual.c), built into DIR with
# its protocol code generated from our own copy of the protocol.
wlr_puntero_compilar() {
  local dir=$1 xml=tests/sway/wlr-virtual-pointer-unstable-v1.xml
  wayland-scanner client-header "$xml" "$dir/wlr-virtual-pointer-unstable-v1-client-protocol.h"
  wayland-scanner private-code "$xml" "$dir/protocolo.c"
  cc -O2 -Wall -Wextra -Werror -I"$dir" -o "$dir/puntero_virtual" \
    tests/sway/puntero_virtual.c "$dir/protocolo.c" $(pkg-config --cflags --libs wayland-client)
}

# ---- The program, started afresh on a settings file of ours.
programa_pid=
iniciar() {  # iniciar RESIZE_OF_V1
  [ -z "$programa_pid" ] || { kill "$programa_pid"; wait "$programa_pid" 2>/dev/null || true; }
  como sh -c 'cat > "$1"' - "$config_sesion" <<EOF
{"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": $1},
 "v2": {"w": 150, "h": 40, "x": 1000, "y": 300, "logo": null, "resize": false},
 "idioma": "es", "color": "black"}
EOF
  lanzar "$programa_sesion"
  programa_pid=$!
  pids+=("$programa_pid")
  esperar 20 ventana v1 >/dev/null && esperar 5 ventana v2 >/dev/null || fallo "the covers did not show"
  esperar 5 en_su_sitio || fallo "the covers show at $(geometria v1) and $(geometria v2)"
}
en_su_sitio() { [ "$(geometria v1)" = "800 60 150 40" ] && [ "$(geometria v2)" = "1000 300 150 40" ]; }
ventana() { como xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 | grep .; }
geometria() {  # "X Y W H" of a cover, as the X server has it
  como xwininfo -id "$(ventana "$1")" |
    awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
registro() {  # "X Y W H" of a cover, as the settings file has it
  python3 -c 'import json, sys; v = json.load(open(sys.argv[1]))[sys.argv[2]]; print(v["x"], v["y"], v["w"], v["h"])' \
    "$config" "$1"
}
# The colour of a screen point, as the compositor composes it.
color() { como grim -g "$1,$2 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'; }
puntero() { como timeout 60 "$puntero_sesion"; }

# arrastrar X0 Y0 DX DY STEPS MS: press at (X0, Y0), STEPS motions of
# (DX, DY) MS milliseconds apart, release; then the pointer comes back
# over the cover without the button, as a DJ's would.
arrastrar() {
  local x=$1 y=$2 i
  {
    echo "m $x $y"; echo "e 60"; echo p; echo "e 40"
    for ((i = 0; i < $5; i++)); do
      x=$((x + $3)); y=$((y + $4))
      echo "m $x $y"; echo "e $6"
    done
    echo "e 40"; echo s; echo "e 150"
  } | puntero
  volver
}
volver() {  # the pointer back over v1's middle, the button up
  local g
  read -ra g <<<"$(geometria v1)"
  printf 'm %d %d\ne 300\n' $((g[0] + g[2] / 2)) $((g[1] + g[3] / 2)) | puntero
}

# After a drag, the file must hold where the cover stands.
guardado_igual() { [ "$(registro v1)" = "$(geometria v1)" ]; }
comprobar_guardado() {
  esperar 5 guardado_igual || fallo "$1: the file holds $(registro v1), the cover stands at $(geometria v1)"
}

# mas_alla "START" "DUE" "END" STEPS: END lies one or two whole steps of the
# drag (from START to DUE in STEPS events) beyond DUE, to the pixel, or to
# one pixel where a step is 4 px or more (the compositor rounds positions).
mas_alla() {
  local -a a b c
  local k i paso resto
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  read -ra c <<<"$3"
  for k in 1 2; do
    for i in 0 1 2 3; do
      paso=$(((b[i] - a[i]) / $4))
      resto=$((c[i] - b[i] - k * paso))
      [ "$resto" -eq 0 ] || { [ "${resto#-}" -eq 1 ] && [ "${paso#-}" -ge 4 ]; } || continue 2
    done
    return 0
  done
  return 1
}

# arrastre_exacto WHAT RESIZE X0 Y0 DX DY STEPS MS "X Y W H": from a fresh
# start (iniciar RESIZE), the drag (arrastrar X0 Y0 DX DY STEPS MS) ends at
# "X Y W H", where it was let go, and the file holds it.
# XWayland places each motion by the cover's place as it knows it; the
# compositor measured it against its own. When our last move reaches XWayland
# first, a motion reads one or two steps ahead of the pointer, and the program
# is shown nothing that tells. In mid-drag the next motion mends it; at the
# last one nothing does. So an end beyond the let-go point by whole steps of
# the drag is said and the drag made once more; ending short, anywhere else,
# or beyond again, fails.
arrastre_exacto() {
  local que=$1 resize=$2 debido=$9 vez inicio final
  for vez in 1 2; do
    iniciar "$resize"
    inicio=$(geometria v1)
    arrastrar "$3" "$4" "$5" "$6" "$7" "$8"
    comprobar_guardado "$que"
    final=$(geometria v1)
    [ "$final" != "$debido" ] || return 0
    if [ "$vez" = 1 ] && mas_alla "$inicio" "$debido" "$final" "$7"; then
      decir "$que: the cover ended at $final, whole steps beyond $debido where it was let go" \
        "(the compositor measured the last motion against the cover's place before); once more"
      continue
    fi
    fallo "$que: the cover stands at $final, not at $debido where it was let go"
  done
}

# Both covers at their places, black, over foot fullscreen.
comprobar_encima() {
  en_su_sitio || fallo "$1: the covers stand at $(geometria v1) and $(geometria v2)"
  # Near each cover's corner, away from its caption, whose letters may touch the middle.
  [ "$(color 805 65)" = 000000 ] && [ "$(color 1005 305)" = 000000 ] || fallo "$1: a cover is not on top"
  [ "$(color 700 80)" != 000000 ] || fallo "$1: foot is not beneath"
  foot_delante || fallo "$1: foot is not fullscreen"
}

# The checks of every wlroots stage. BRISK: "exacto" when brisk drags must
# end where they were let go, "sigue" when they need only move and be saved.
wlr_comprobar() {
  local brusco=$1 g h
  iniciar false
  comprobar_encima "at start"
  # A click into the program beneath takes the focus, not the top.
  printf 'm 700 500\ne 60\np\ne 40\ns\ne 300\n' | puntero
  comprobar_encima "after a click into foot"
  kill "$foot_pid"
  wait "$foot_pid" 2>/dev/null || true
  abrir_foot
  comprobar_encima "after foot restarted"
  decir "the covers stay on top of foot fullscreen, after a click into it and after it restarts"

  # A slow drag: 4 px per event, 40 ms apart.
  arrastre_exacto "slow drag" false 875 80 0 4 15 40 "800 120 150 40"

  # A brisk drag: 12 px per event, 8 ms apart (a 125 Hz mouse at 1,500 px/s).
  if [ "$brusco" = exacto ]; then
    arrastre_exacto "brisk drag" false 875 80 0 12 15 8 "800 240 150 40"
  else
    # From where the slow drag left it: it moved, and the file holds its
    # new place (so it changed).
    read -ra g <<<"$(geometria v1)"
    arrastrar $((g[0] + 75)) $((g[1] + 20)) 0 12 15 8
    read -ra h <<<"$(geometria v1)"
    decir "a brisk drag of 180 px moved the cover $((h[1] - g[1])) px"
    [ "${h[1]}" -gt "${g[1]}" ] || fallo "brisk drag: the cover did not move from $(geometria v1)"
    comprobar_guardado "brisk drag"
  fi

  # Diagonally, from the cover's first place: 15 events of (-8, +12) px,
  # let go with the cover due at (680, 240); 40 of (-12, +12), due at
  # (320, 540). Where the compositor skips the last motion, these are the
  # drags that most often end a step short without the release's own place.
  local d
  for d in "-8 12 15 680 240" "-12 12 40 320 540"; do
    read -ra d <<<"$d"
    if [ "$brusco" = exacto ]; then
      arrastre_exacto "brisk diagonal drag of ${d[2]} events" false 875 80 "${d[@]:0:3}" 8 "${d[3]} ${d[4]} 150 40"
    else
      iniciar false
      arrastrar 875 80 "${d[0]}" "${d[1]}" "${d[2]}" 8
      comprobar_guardado "brisk diagonal drag of ${d[2]} events"
      [ "$(geometria v1)" != "800 60 150 40" ] || fallo "brisk diagonal drag of ${d[2]} events: the cover did not move"
    fi
  done

  # A resize at the east edge, slowly, with the resize mode on: 1 px per
  # event, as the pointer starts 3 px from the edge.
  arrastre_exacto "resize drag" true 947 80 1 0 30 40 "800 60 180 40"
}

# How far drags of each speed follow: where the cover ended against where
# it was let go, for 15 and 40 events 8 ms apart, straight down and down to
# the left, three times each.
wlr_medir() {
  local paso n dx vez x y
  for dx in 0 -1; do
    for n in 15 40; do
      for paso in 2 4 8 12 16; do
        local finales=()
        for vez in 1 2 3; do
          iniciar false
          arrastrar 875 80 $((dx * paso)) "$paso" "$n" 8
          comprobar_guardado "drag of $paso px per event"
          read -r x y _ <<<"$(geometria v1)"
          finales+=("($x, $y)")
        done
        decir "$n events of ($((dx * paso)), $paso) px, 8 ms apart, let go with the cover due at" \
          "($((800 + n * dx * paso)), $((60 + n * paso))): it ended at ${finales[*]}"
      done
    done
  done
}
