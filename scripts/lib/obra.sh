# The build machines: what is handed out is built inside a minimal Debian
# made by maquina.sh, never with the host's own compilers and libraries.
# The Linux program is built on Debian 11 (bullseye), so it asks for no
# glibc newer than 2.31; bullseye is final, so its packages no longer
# change. The Windows program is built on Debian 12 (bookworm): Debian 11's
# MinGW linker (binutils 2.35) crashes when asked for ASLR (--dynamicbase).
# The same Debian 11 machine cross-builds the 64-bit ARM program, with
# Debian's GCC for aarch64 and arm64's libraries installed beside amd64's
# (asked for as NAME:arm64 in scripts/obra/paquetes).
# Every package of a machine is pinned to one version in
# scripts/obra/SUITE.versiones; what comes from Debian 12 into the Debian 11
# machine (the Tcl/Tk 8.6.13 sources, the header-only libraries) is pinned to
# SHA-256 sums in scripts/obra/fuentes.sha256 and scripts/obra/cabeceras.sha256.
# Any x86_64 Linux host with root, git and debootstrap makes the same bytes.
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
# goes on (MORVANE_EN_OBRA holds the suite).
#
# A machine, with its packages installed, is kept as a tarball in the cache,
# named after its pinned lists. MORVANE_OBRA_RENOVAR=1 makes it from the
# names in scripts/obra/paquetes instead, at the versions the archive has,
# and rewrites the pinned list from what it got.

# The suite of the pinned sources and headers: Debian 12's Tcl/Tk 8.6.13, as
# the programs had before (the archive no longer serves Debian 11's), and
# the headers the tests on the host use.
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
  local tarball
  tarball=$(obra_preparada "$suite" "$raiz")
  maquina_desempacar "$tarball" "obra-$suite"
  trap maquina_cerrar EXIT
  mkdir -p "$MAQUINA$OBRA_RAIZ" "$MAQUINA$OBRA_CACHE"
  mount --bind "$raiz" "$MAQUINA$OBRA_RAIZ"
  mount --bind "$MAQUINA_CACHE" "$MAQUINA$OBRA_CACHE"
  local estado=0
  maquina_en env MORVANE_EN_OBRA="$suite" MORVANE_CACHE="$OBRA_CACHE" \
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

# The tarball of the build machine, made once (a few minutes).
obra_preparada() {
  local suite=$1 raiz=$2 clave tarball
  local versiones="$raiz/scripts/obra/$suite.versiones"
  clave=$(obra_clave "$suite" "$raiz")
  tarball="$MAQUINA_CACHE/obra-$suite-$clave.tar"
  if [ -n "${MORVANE_OBRA_RENOVAR:-}" ] || [ ! -f "$tarball" ]; then
    # A subshell: its own machine and trap.
    (
      set -e
      maquina_abrir "$suite"
      trap maquina_cerrar EXIT
      echo "obra: installing the build machine's packages (once; kept in $tarball)" >&2
      local pedidos
      if [ -n "${MORVANE_OBRA_RENOVAR:-}" ]; then
        pedidos=$(grep -v '^#' "$raiz/scripts/obra/paquetes")
      else
        pedidos=$(grep -v '^#' "$versiones")
      fi
      # Packages of another architecture (NAME:ARCH, for cross-building)
      # need it added first.
      local ajena
      for ajena in $(sed -nE 's/^[^=:#]+:([a-z0-9]+)(=.*)?$/\1/p' <<<"$pedidos" | sort -u); do
        [ "$ajena" = "$(maquina_en dpkg --print-architecture)" ] ||
          maquina_en dpkg --add-architecture "$ajena"
      done
      maquina_en apt-get -q update >&2
      # shellcheck disable=SC2086
      maquina_en env DEBIAN_FRONTEND=noninteractive \
        apt-get -q install -y --no-install-recommends --allow-downgrades $pedidos >&2
      obra_cabeceras "$raiz"
      local tiene
      # With a second architecture, a package that both may hold is named
      # with its own.
      tiene=$(maquina_en dpkg-query -W -f='${binary:Package}=${Version}\n' | LC_ALL=C sort)
      if [ -n "${MORVANE_OBRA_RENOVAR:-}" ]; then
        {
          echo "# Every package of the build machine at its version; written by"
          echo "# MORVANE_OBRA_RENOVAR=1 from scripts/obra/paquetes (see scripts/lib/obra.sh)."
          echo "$tiene"
        } >"$versiones"
        tarball="$MAQUINA_CACHE/obra-$suite-$(obra_clave "$suite" "$raiz").tar"
      elif ! diff <(grep -v '^#' "$versiones" | LC_ALL=C sort) <(echo "$tiene") >&2; then
        echo "obra: the build machine's packages differ from scripts/obra/$suite.versiones (< pinned, > installed)" >&2
        exit 1
      fi
      maquina_empacar "$tarball"
      trap - EXIT
    )
    # Not "( ... ) || return": that would turn set -e off inside.
    local estado=$?
    [ "$estado" -eq 0 ] || return "$estado"
    tarball="$MAQUINA_CACHE/obra-$suite-$(obra_clave "$suite" "$raiz").tar"
  fi
  echo "$tarball"
}

# Raised whenever what a machine holds beyond its pinned lists changes (the
# header packages' copyright files, say), so that an older machine is never
# taken for a new one.
OBRA_RECETA=2

# The machine's name: what it holds.
obra_clave() {
  { cat "$2/scripts/obra/$1.versiones" "$2/scripts/obra/cabeceras.sha256"; echo "receta $OBRA_RECETA"; } |
    sha256sum | cut -c1-16
}

# The header-only libraries (nlohmann-json with its CMake files, stb): the
# packages of the suite of the pinned sources, fetched through a private apt
# configuration, checked against scripts/obra/cabeceras.sha256, and only
# their headers and copyright files unpacked where Debian puts them (the
# downloads' notices are taken from the latter). Headers are the same on any
# system, and the tests on the host use these.
obra_cabeceras() {
  local sumas="$1/scripts/obra/cabeceras.sha256" d=/tmp/cabeceras
  mkdir -p "$MAQUINA$d/lists/partial" "$MAQUINA$d/cache/archives/partial" "$MAQUINA$d/debs"
  echo "deb $(maquina_uri) $OBRA_SUITE_FUENTES main" >"$MAQUINA$d/sources.list"
  cp "$sumas" "$MAQUINA$d/debs/SUMAS"
  local apt=(-q -o "Dir::Etc::SourceList=$d/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$d/lists" -o "Dir::Cache=$d/cache" -o APT::Sandbox::User=root)
  local pedidos
  pedidos=$(sed -nE 's/^[0-9a-f]{64}  ([^_]+)_([^_]+)_[^_]+\.deb$/\1=\2/p' "$sumas" | tr '\n' ' ')
  maquina_en apt-get "${apt[@]}" update >&2
  # shellcheck disable=SC2086
  maquina_en sh -c "cd $d/debs && apt-get $(printf "'%s' " "${apt[@]}") download $pedidos" >&2
  if ! maquina_en sh -c "cd $d/debs && sha256sum --quiet -c SUMAS" >&2; then
    echo "obra: the header packages fetched are not the ones in scripts/obra/cabeceras.sha256" >&2
    return 1
  fi
  local deb parte
  for deb in "$MAQUINA$d/debs/"*.deb; do
    maquina_en rm -rf "$d/x"
    maquina_en dpkg-deb -x "$d/debs/$(basename "$deb")" "$d/x"
    for parte in usr/include usr/share/cmake usr/share/pkgconfig usr/share/doc; do
      [ -d "$MAQUINA$d/x/$parte" ] || continue
      maquina_en mkdir -p "/$parte"
      maquina_en cp -r "$d/x/$parte/." "/$parte/"
    done
  done
  rm -rf "$MAQUINA$d"
  maquina_en test -f /usr/include/stb/stb_image.h
  maquina_en test -f /usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake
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
