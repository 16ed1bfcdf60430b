# Fresh Debian machines for the tests: a minbase system made by debootstrap,
# kept as a tarball per suite in the cache, unpacked afresh for every run and
# entered with chroot. Sourced by the stages that need one:
#
#   . scripts/lib/maquina.sh
#   maquina_abrir trixie            # sets MAQUINA to the new root
#   trap maquina_cerrar EXIT
#   maquina_en apt-get update       # clean environment, as root
#   maquina_aislada some-test       # also in a network namespace of its own
#
# The archive is the one this machine's own apt configuration names (or
# MORVANE_ARCHIVO); only the suite changes. Needs root, debootstrap and unshare.

MAQUINA=
MAQUINA_CACHE=${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}

# The first archive URI of the machine's apt sources that serves the main
# suite (not the security one): deb822 files first, then one-line lists. A
# host without apt names a Debian archive in MORVANE_ARCHIVO.
maquina_uri() {
  local f uri
  [ -n "${MORVANE_ARCHIVO:-}" ] && { echo "$MORVANE_ARCHIVO"; return 0; }
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    uri=$(awk '
      /^[[:space:]]*$/ { if (u != "" && s !~ /-security/) { print u; exit } u = ""; s = ""; next }
      /^URIs:/ { u = $2 }
      /^Suites:/ { s = $0 }
      END { if (u != "" && s !~ /-security/) print u }' "$f" | head -n 1)
    [ -n "$uri" ] && { echo "$uri"; return 0; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    uri=$(awk '$1 == "deb" && $3 !~ /-security/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit } }' "$f")
    [ -n "$uri" ] && { echo "$uri"; return 0; }
  done
  echo "maquina: no archive in the apt configuration" >&2
  return 1
}

# The tarball of a minbase SUITE, made once (a few minutes) and reused.
maquina_base() {
  local suite=$1 tarball="$MAQUINA_CACHE/debian-$1-minbase.tar"
  if [ ! -f "$tarball" ]; then
    local uri obra
    uri=$(maquina_uri)
    mkdir -p "$MAQUINA_CACHE"
    obra=$(mktemp -d "$MAQUINA_CACHE/.debian-$suite-XXXXXX")
    echo "maquina: debootstrap $suite (once; kept in $tarball)" >&2
    if ! debootstrap --variant=minbase --include=ca-certificates,git "$suite" "$obra/raiz" "$uri" >"$obra/log" 2>&1; then
      tail -n 20 "$obra/log" >&2
      rm -rf "$obra"
      return 1
    fi
    # A normal install also follows the suite's updates.
    echo "deb $uri $suite-updates main" >>"$obra/raiz/etc/apt/sources.list"
    rm -rf "$obra/raiz/var/cache/apt/archives/"*.deb
    tar -C "$obra/raiz" --numeric-owner -cf "$obra/base.tar" .
    mv "$obra/base.tar" "$tarball"
    rm -rf "$obra"
  fi
  echo "$tarball"
}

# Unpacks a fresh root of SUITE under the temporary folder and mounts what a
# running system has. Call maquina_cerrar when done (a trap on EXIT).
maquina_abrir() {
  local tarball
  tarball=$(maquina_base "$1") || return 1
  maquina_desempacar "$tarball" "$1"
}

# The same from any machine's TARBALL (maquina_base's, maquina_obra's);
# NOMBRE goes into the root's folder name.
maquina_desempacar() {
  local tarball=$1 nombre=$2
  MAQUINA=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-$nombre-XXXXXX")
  tar -C "$MAQUINA" --numeric-owner -xf "$tarball"
  mount -t proc proc "$MAQUINA/proc"
  mount --rbind /sys "$MAQUINA/sys"
  mount --make-rslave "$MAQUINA/sys"
  # A bind of /dev does not bring /dev/pts along.
  mount --bind /dev "$MAQUINA/dev"
  mount --bind /dev/pts "$MAQUINA/dev/pts"
  cp -L /etc/resolv.conf "$MAQUINA/etc/resolv.conf"
  # The machine's own X sockets stay outside: the root has its own folder.
  rm -rf "$MAQUINA/tmp/.X11-unix"
}

# Unmounts everything under the root, deepest first, and removes the root
# only when nothing is mounted there any more.
maquina_cerrar() {
  [ -n "$MAQUINA" ] && [ -d "$MAQUINA" ] || return 0
  maquina_desmontar || return 1
  rm -rf "$MAQUINA"
  MAQUINA=
}

maquina_desmontar() {
  local m
  for m in $(awk -v r="$MAQUINA/" 'index($2, r) == 1 { print $2 }' /proc/self/mounts | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  if awk -v r="$MAQUINA/" 'index($2, r) == 1 { f = 1 } END { exit !f }' /proc/self/mounts; then
    echo "maquina: $MAQUINA is still mounted; left in place" >&2
    return 1
  fi
}

# Keeps the machine as it is now in TARBALL (for maquina_desempacar) and
# closes it.
maquina_empacar() {
  local tarball=$1
  maquina_desmontar || return 1
  # What a running system puts in these is not part of the machine.
  rm -rf "$MAQUINA/tmp/"* "$MAQUINA/var/cache/apt/archives/"*.deb
  tar -C "$MAQUINA" --numeric-owner -cf "$tarball.tmp" . && mv "$tarball.tmp" "$tarball"
  rm -rf "$MAQUINA"
  MAQUINA=
}

# Runs a command as root inside the machine with the environment of a fresh
# login, not this one's.
maquina_en() {
  chroot "$MAQUINA" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# The same in a network namespace of its own: X servers started inside can
# take any display number without meeting the machine's own (whose abstract
# sockets are per namespace), and nothing reaches the network.
maquina_aislada() {
  unshare -n chroot "$MAQUINA" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
