# The build machines: what is handed out is built inside a minimal Debian
# (scripts/maquinas/obra-SUITE, made by scripts/maquina), never with the
# host's own compilers and libraries. The Linux program is built on Debian
# 11 (bullseye), so it asks for no glibc newer than 2.31; bullseye is final,
# so its packages no longer change. The Windows program is built on Debian
# 12 (bookworm): Debian 11's MinGW linker (binutils 2.35) crashes when asked
# for ASLR (--dynamicbase). The same Debian 11 machine cross-builds the
# 64-bit ARM program, with Debian's GCC for aarch64 and arm64's libraries
# installed beside amd64's. Every package of a machine is pinned to one
# version in scripts/obra/SUITE.versiones; what comes from Debian 12 into
# the Debian 11 machine (the Tcl/Tk 8.6.13 sources, the header-only
# libraries) is pinned to SHA-256 sums in scripts/obra/fuentes.sha256 and
# scripts/obra/cabeceras.sha256. Any x86_64 Linux host with root, git,
# mmdebstrap and bubblewrap makes the same bytes.
#
# Sourced by scripts/build-linux, scripts/build-windows and scripts/toolkit,
# which begin with
#
#   . "$raiz/scripts/lib/obra.sh"
#   obra_entrar bullseye "$raiz" scripts/build-linux "$@"
#
# On the host, obra_entrar runs the same script inside the machine (the
# clone at /morvane, the cache at /cache) and exits with its status, its
# output's paths turned into the host's; inside, it returns and the script
# goes on (MORVANE_EN_OBRA holds the suite, MORVANE_OBRA_CLAVE the
# machine's key in the cache).

# The suite of the pinned sources: Debian 12's Tcl/Tk 8.6.13, as the
# programs had before (the archive no longer serves Debian 11's).
OBRA_SUITE_FUENTES=bookworm
OBRA_RAIZ=/morvane
OBRA_CACHE=/cache

obra_entrar() {
  local suite=$1 raiz=$2 guion=$3
  shift 3
  [ -n "${MORVANE_EN_OBRA:-}" ] && return 0
  . "$raiz/scripts/lib/maquina.sh"
  . "$raiz/scripts/lib/version.sh"
  version_desde_git "$raiz"
  local tarball clave
  tarball=$("$raiz/scripts/maquina" "obra-$suite")
  clave=${tarball##*-}
  maquina_desempacar "$tarball" "obra-$suite"
  trap maquina_cerrar EXIT
  MAQUINA_MONTAJES=(--bind "$raiz" "$OBRA_RAIZ" --bind "$MAQUINA_CACHE" "$OBRA_CACHE")
  local estado=0 archivo
  archivo=$(maquina_uri)
  maquina_en env MORVANE_EN_OBRA="$suite" MORVANE_OBRA_CLAVE="${clave%.tar}" MORVANE_CACHE="$OBRA_CACHE" \
    MORVANE_ARCHIVO="$archivo" \
    SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" MORVANE_VERSION="$MORVANE_VERSION" \
    "$OBRA_RAIZ/$guion" "$@" |
    awk -v r="$OBRA_RAIZ/" -v rh="$raiz/" -v c="$OBRA_CACHE/" -v ch="$MAQUINA_CACHE/" '
      index($0, r) == 1 { $0 = rh substr($0, length(r) + 1) }
      index($0, c) == 1 { $0 = ch substr($0, length(c) + 1) }
      { print; fflush() }' || estado=$?
  maquina_cerrar
  trap - EXIT
  exit "$estado"
}

# Inside the machine: the hardening Debian's own packages get (stack
# protector, fortified calls, full RELRO; PIE is the compiler's default),
# from dpkg-buildflags, as BANDERAS_C, BANDERAS_CXX and BANDERAS_LD, for the
# processor built for (x86_64, the default, or aarch64). The optimization
# and debug flags stay the build's own, and so does the mapping of file
# names.
obra_banderas() {
  local -x DEB_HOST_ARCH
  case ${1:-x86_64} in
    x86_64) DEB_HOST_ARCH=amd64 ;;
    aarch64) DEB_HOST_ARCH=arm64 ;;
    *) echo "obra: no flags for $1" >&2; return 1 ;;
  esac
  local -x DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath"
  local -x DEB_CFLAGS_MAINT_STRIP="-g -O2" DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
  local cpp
  cpp=$(dpkg-buildflags --get CPPFLAGS)
  BANDERAS_C="$cpp $(dpkg-buildflags --get CFLAGS)"
  BANDERAS_CXX="$cpp $(dpkg-buildflags --get CXXFLAGS)"
  BANDERAS_LD=$(dpkg-buildflags --get LDFLAGS)
  if [ "$DEB_HOST_ARCH" = arm64 ]; then
    # Return addresses signed (PAC), which each function does for itself
    # and processors before ARMv8.3 skip. Not BTI: the linker marks a
    # program for it only when every object is, and Debian 11's C runtime
    # start files, libgcc and C++ runtime are not, so it would not be
    # enforced anyway.
    BANDERAS_C="$BANDERAS_C -mbranch-protection=pac-ret"
    BANDERAS_CXX="$BANDERAS_CXX -mbranch-protection=pac-ret"
  fi
}
