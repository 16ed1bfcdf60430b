# The machines the stages run in: minimal Debian systems declared in
# scripts/maquinas/, made once by scripts/maquina as tarballs in the cache,
# unpacked afresh for every run, and entered with bubblewrap. Sourced by the
# stages that need one:
#
#   . scripts/lib/maquina.sh
#   maquina_abrir descarga-trixie    # sets MAQUINA to the new root
#   trap maquina_cerrar EXIT
#   maquina_en dpkg -l               # clean environment, as root
#   maquina_aislada some-test        # also in a network namespace of its own
#
# Every command entered runs in mount and process namespaces of its own:
# /proc, /dev (with a /dev/shm anyone may write, which Wayland compositors
# need) and the binds of MAQUINA_MONTAJES (--bind HOST INSIDE ...) are
# mounted there alone, and go with the command's last process, however it
# ends. Nothing is ever mounted under the root here, so removing it is safe
# at any time. Needs root, bubblewrap and mmdebstrap; a machine of another
# architecture also qemu-user-static.

MAQUINA=
MAQUINA_MONTAJES=()
MAQUINA_CACHE=${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}

# The archive of this machine's apt configuration that serves its main
# suite (not the security one), as apt itself reads it from its lists (after
# apt-get update). A host without apt names a Debian archive in
# MORVANE_ARCHIVO, as the build machines are told this one's.
maquina_uri() {
  local uri suite
  [ -n "${MORVANE_ARCHIVO:-}" ] && { echo "$MORVANE_ARCHIVO"; return 0; }
  while read -r uri suite; do
    [[ $suite == *-security ]] || { echo "$uri"; return 0; }
  done < <(apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 'Created-By: Packages')
  echo "maquina: no archive in the apt configuration (apt-get update first)" >&2
  return 1
}

# apt_privado DIR LINE: an apt configuration in DIR with the one sources
# LINE, used through apt's options (APT_PRIVADO) so that /etc stays as it is.
apt_privado() {
  mkdir -p "$1/lists/partial" "$1/cache/archives/partial"
  echo "$2" >"$1/sources.list"
  APT_PRIVADO=(-q -o "Dir::Etc::SourceList=$1/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$1/lists" -o "Dir::Cache=$1/cache" -o "APT::Sandbox::User=$(id -un)")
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

# A fresh root of the machine NAME (scripts/maquinas/NAME), made first if
# it is not in the cache. Call maquina_cerrar when done (a trap on EXIT).
maquina_abrir() {
  local tarball arch
  tarball=$("$(dirname "${BASH_SOURCE[0]}")/../maquina" "$1") || return 1
  # Its programs run here: the machine's architecture is in its name.
  arch=$(sed -n 's/^Architectures:[[:space:]]*\([a-z0-9]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../maquinas/$1")
  maquina_qemu "$arch" || return 1
  maquina_desempacar "$tarball" "$1"
}

# The same from any machine's TARBALL; NOMBRE goes into the root's name.
maquina_desempacar() {
  MAQUINA=$(mktemp -d "${TMPDIR:-/var/tmp}/morvane-$2-XXXXXX")
  tar -C "$MAQUINA" --numeric-owner -xf "$1"
  cp -L /etc/resolv.conf "$MAQUINA/etc/resolv.conf"
}

# Removes the root: nothing is mounted under it here.
maquina_cerrar() {
  [ -n "$MAQUINA" ] && [ -d "$MAQUINA" ] || return 0
  rm -rf "$MAQUINA"
  MAQUINA=
}

# Runs a command as root inside the machine with the environment of a fresh
# login, not this one's. Its processes end with it.
maquina_en() {
  bwrap --bind "$MAQUINA" / --dev /dev --perms 1777 --tmpfs /dev/shm --proc /proc --ro-bind /sys /sys --chdir / \
    "${MAQUINA_MONTAJES[@]}" --unshare-pid --die-with-parent --cap-add ALL \
    /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# The same in a network namespace of its own: X servers started inside can
# take any display number without meeting the machine's own (whose abstract
# sockets are per namespace), and nothing reaches the network.
maquina_aislada() {
  local MAQUINA_MONTAJES=("${MAQUINA_MONTAJES[@]}" --unshare-net)
  maquina_en "$@"
}
