# What the stages share: running a step with a log of its own, waiting for
# a condition, and telling times. Sourced.

# etapa NAME COMMAND...: one step, its output in $ETAPAS/NAME.log, its
# status and seconds in $ETAPAS/NAME.fin; a failed one shows its log's end.
# Its status is the command's. Steps run where errexit does not hold (the
# left of ||): a step's own commands are chained.
etapa() {
  local nombre=$1 inicio estado=0
  shift
  inicio=$(date +%s)
  echo "== $nombre: started" >&2
  "$@" >"$ETAPAS/$nombre.log" 2>&1 || estado=$?
  echo "$estado $(($(date +%s) - inicio))" >"$ETAPAS/$nombre.fin"
  if [ "$estado" -ne 0 ]; then
    echo "== $nombre: FAILED after $(($(date +%s) - inicio)) s; its log ($ETAPAS/$nombre.log) ends:" >&2
    tail -n 80 "$ETAPAS/$nombre.log" >&2
  else
    echo "== $nombre: passed in $(($(date +%s) - inicio)) s" >&2
  fi
  return "$estado"
}

# Every step of $ETAPAS with its time, and the names given that never ran;
# false when one failed or did not run.
etapas_resumen() {
  local fin estado segundos nombre fallo=0
  for fin in "$ETAPAS"/*.fin; do
    [ -e "$fin" ] || continue
    read -r estado segundos <"$fin"
    nombre=$(basename "$fin" .fin)
    if [ "$estado" -eq 0 ]; then
      printf '  %-28s %5d s\n' "$nombre" "$segundos"
    else
      printf '  %-28s %5d s  FAILED (status %d, %s.log)\n' "$nombre" "$segundos" "$estado" "$ETAPAS/$nombre"
      fallo=1
    fi
  done
  for nombre in "$@"; do
    [ -f "$ETAPAS/$nombre.fin" ] || { echo "  $nombre: did not run"; fallo=1; }
  done
  return "$fallo"
}

# esperar SECONDS COMMAND...: true once COMMAND succeeds, tried every
# tenth of a second; false when the time is up.
esperar() {
  local fin=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $fin ] || return 1
    sleep 0.1
  done
}

# reloj: now, in nanoseconds; duracion START END: the time between, as "12.3 s".
reloj() { date +%s%N; }
duracion() { local ms=$((($2 - $1) / 1000000)); printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100)); }
