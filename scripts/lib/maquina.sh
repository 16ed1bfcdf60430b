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
# A second argument names another Debian architecture (maquina_abrir trixie
# arm64): such a machine runs under qemu-user, which maquina_qemu registers.
#
# The archive is the one this machine's own apt configuration names (or
# MORVANE_ARCHIVO); only the suite and the architecture change. Needs root,
# debootstrap and unshare; another architecture also qemu-user-static.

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

# This machine's own Debian architecture.
maquina_arquitectura() { dpkg --print-architecture 2>/dev/null || echo amd64; }

# Programs of Debian's architecture ARCH run here: natively, or through
# qemu-user registered with binfmt_misc. Registered with the F flag, the
# emulator is opened once here and serves inside any root, which needs no
# copy of it. Left registered: it only lets programs run that otherwise
# could not start at all, and stages running side by side share it.
maquina_qemu() {
  local arch=$1 qemu
  [ "$arch" = "$(maquina_arquitectura)" ] && return 0
  case $arch in
    arm64) qemu=aarch64 ;;
    *) echo "maquina: no emulator known for $arch" >&2; return 1 ;;
  esac
  [ -f /proc/sys/fs/binfmt_misc/status ] ||
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  [ -f "/proc/sys/fs/binfmt_misc/qemu-$qemu" ] && return 0
  if [ ! -f "/usr/share/binfmts/qemu-$qemu" ]; then
    echo "maquina: qemu-user-static is not installed (for $arch)" >&2
    return 1
  fi
  update-binfmts --import "qemu-$qemu" >/dev/null 2>&1 || true
  update-binfmts --enable "qemu-$qemu" >/dev/null 2>&1 || true
  # Two stages at once may race to register: one of them suffices.
  [ -f "/proc/sys/fs/binfmt_misc/qemu-$qemu" ] || {
    echo "maquina: could not register qemu-$qemu with binfmt_misc" >&2
    return 1
  }
}

# The tarball of a minbase SUITE for ARCH (this machine's own when left
# out), made once (a few minutes; under emulation several) and reused.
maquina_base() {
  local suite=$1 arch=${2:-$(maquina_arquitectura)} nombre
  nombre=$suite
  [ "$arch" = "$(maquina_arquitectura)" ] || nombre="$suite-$arch"
  local tarball="$MAQUINA_CACHE/debian-$nombre-minbase.tar"
  if [ ! -f "$tarball" ]; then
    local uri obra
    uri=$(maquina_uri)
    maquina_qemu "$arch" || return 1
    mkdir -p "$MAQUINA_CACHE"
    obra=$(mktemp -d "$MAQUINA_CACHE/.debian-$nombre-XXXXXX")
    echo "maquina: debootstrap $suite for $arch (once; kept in $tarball)" >&2
    if ! debootstrap --arch="$arch" --variant=minbase --include=ca-certificates,git \
      "$suite" "$obra/raiz" "$uri" >"$obra/log" 2>&1; then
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

# The tarball of SUITE for ARCH with PACKAGES installed, made once from its
# base and reused: under emulation, installing them takes minutes at every
# run. Named after the packages asked for.
maquina_con() {
  local suite=$1 arch=$2 clave tarball
  shift 2
  clave=$(printf '%s\n' "$@" | LC_ALL=C sort | sha256sum | cut -c1-12)
  tarball="$MAQUINA_CACHE/debian-$suite-$arch-con-$clave.tar"
  if [ ! -f "$tarball" ]; then
    echo "maquina: $suite for $arch with $* (once; kept in $tarball)" >&2
    # A subshell: its own machine and trap. Its steps are chained, for
    # errexit does not hold on the left of ||.
    (
      maquina_abrir "$suite" "$arch" || exit 1
      trap maquina_cerrar EXIT
      maquina_en apt-get -q update >&2 &&
        maquina_en env DEBIAN_FRONTEND=noninteractive \
          apt-get -q install -y --no-install-recommends "$@" >&2 || exit 1
      obra=$(mktemp "$MAQUINA_CACHE/.debian-$suite-$arch-con-XXXXXX") || exit 1
      maquina_empacar "$obra" && mv "$obra" "$tarball" || { rm -f "$obra"; exit 1; }
      trap - EXIT
    ) || return 1
  fi
  echo "$tarball"
}

# Unpacks a fresh root of SUITE [ARCH] under the temporary folder and mounts
# what a running system has. Call maquina_cerrar when done (a trap on EXIT).
maquina_abrir() {
  local tarball arch=${2:-$(maquina_arquitectura)}
  tarball=$(maquina_base "$1" "$arch") || return 1
  maquina_qemu "$arch" || return 1
  maquina_desempacar "$tarball" "$1${2:+-$2}"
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
