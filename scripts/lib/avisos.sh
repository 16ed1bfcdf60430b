# What a download owes: the notices of the third-party code built into its
# program, found from what the linker actually took (its map, which
# cmake/mapa-enlace.cmake asks for) and taken from the very files the build
# machine used, never retyped. Sourced inside the build machine
# (scripts/lib/obra.sh) by the scripts that pack a download:
#
#   . "$raiz/scripts/lib/avisos.sh"
#   avisos_preparar PROGRAM MAP TOOLKIT FOLDER COMPONENTS
#
# writes into FOLDER (the archive's, beside the program) LICENSE.txt, ours,
# and THIRD-PARTY-NOTICES.txt; and into COMPONENTS, for the SBOM and for
# scripts/check-notices, one line per component and package:
#   ID  NAME  PACKAGE  VERSION  SOURCE  SOURCE-VERSION  ARCH  SHA256  FILE  LICENSE
# (tab-separated; ARCH "source" for a Debian source package, whose FILE is
# its upstream tarball), and into COMPONENTS.enlace each input the linker
# took, with its component ("morvane" for ours), for scripts/check-notices.
# It fails when anything the program holds has no notice here. A target (an
# archive and its program) is one call.

# A component, for each of its inputs (INPUT, the input's real path, and
# the Debian source package it came from; empty for ours and the toolkit's).
avisos_componente() {
  local entrada=$1 real=$2 fuente=$3 toolkit=$4
  case $real in
    "$toolkit"/lib/libtcl*) echo tcl; return ;;
    "$toolkit"/lib/libtk*) echo tk; return ;;
    /*) ;;
    *) echo morvane; return ;;
  esac
  case $real in
    /morvane/*) echo morvane; return ;;
  esac
  case $fuente in
    gcc-[0-9]* | gcc-mingw-w64 | gcc-[0-9]*-cross*) echo gcc ;;
    glibc | cross-toolchain-base*) echo glibc ;;
    mingw-w64)
      # winpthreads is also linked as libpthread.a, the same archive.
      case $(basename "$entrada") in
        libwinpthread* | libpthread*) echo winpthreads ;;
        *) echo mingw-w64 ;;
      esac ;;
    *) echo "" ;;
  esac
}

# What a DJ reads as a section's title, and the license in SPDX terms.
avisos_nombre() {
  case $1 in
    tcl) echo "Tcl" ;;
    tk) echo "Tk" ;;
    nlohmann-json) echo "JSON for Modern C++ (nlohmann/json)" ;;
    stb) echo "stb_image and stb_image_write (stb)" ;;
    gcc) echo "GCC runtime libraries (libstdc++, libgcc)" ;;
    glibc) echo "GNU C Library start-up files" ;;
    mingw-w64) echo "MinGW-w64 runtime" ;;
    winpthreads) echo "winpthreads (MinGW-w64)" ;;
  esac
}
avisos_licencia() {
  case $1 in
    tcl | tk) echo "TCL" ;;
    nlohmann-json) echo "MIT" ;;
    stb) echo "MIT OR Unlicense" ;;
    gcc) echo "GPL-3.0-or-later WITH GCC-exception-3.1" ;;
    glibc) echo "LGPL-2.1-or-later" ;;
    mingw-w64) echo "ZPL-2.1 AND MIT AND BSD-3-Clause" ;;
    winpthreads) echo "MIT AND BSD-3-Clause" ;;
  esac
}

# The lines of FILE from the first match of START through the next match
# of END; fails when they are not there (a file that changed its form).
avisos_tramo() {
  local archivo=$1 inicio=$2 fin=$3 tramo
  tramo=$(awk -v a="$inicio" -v b="$fin" '!d && $0 ~ a { d = 1 } d { print } d && $0 ~ b { exit }' "$archivo")
  [ -n "$tramo" ] && grep -qE "$fin" <<<"$tramo" || {
    echo "avisos: '$inicio' ... '$fin' not found in $archivo" >&2
    return 1
  }
  printf '%s\n' "$tramo"
}

# A package's Debian copyright file.
avisos_copyright() {
  local f="/usr/share/doc/${1%%:*}/copyright"
  [ -f "$f" ] || { echo "avisos: no $f" >&2; return 1; }
  cat "$f"
}

# The body of one component's notice. PACKAGES are the Debian packages its
# inputs came from.
avisos_texto() {
  local id=$1 toolkit=$2
  shift 2
  case $id in
    tcl | tk)
      echo "Its license, license.terms, as in the sources built:"
      echo
      cat "$toolkit/licencias/${id}8.6/license.terms"
      echo
      echo "Debian's copyright file of those sources, which names the parts they bundle:"
      echo
      cat "$toolkit/licencias/${id}8.6/copyright" ;;
    nlohmann-json)
      echo "Compiled in from its headers. Debian's copyright file of the package:"
      echo
      avisos_copyright nlohmann-json3-dev ;;
    stb)
      echo "Compiled in from its headers. stb lets each user choose one of two"
      echo "licenses; Morvane takes stb under the second, public domain"
      echo "(the Unlicense). Both, as at the end of stb_image.h:"
      echo
      avisos_tramo /usr/include/stb/stb_image.h '^This software is available under 2 licenses' \
        '^WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE\.$' ;;
    gcc)
      local f="/usr/share/doc/${1%%:*}/copyright"
      [ -f "$f" ] || { echo "avisos: no $f" >&2; return 1; }
      echo "Linked in from the compiler's runtime. From Debian's copyright file of GCC:"
      echo
      avisos_tramo "$f" '^GCC is Copyright' "GPL-3'\\.\$" &&
        echo && avisos_tramo "$f" '^The following runtime libraries' '^ - libvtv$' &&
        echo && avisos_tramo "$f" '^GCC RUNTIME LIBRARY EXCEPTION$' 'requirements of the license of GCC\.$' ;;
    glibc)
      echo "Linked in: the C library's start-up code and the few functions it keeps"
      echo "in static form. Those files carry an exception that permits linking them"
      echo "into any program without restriction. Debian's copyright file:"
      echo
      avisos_copyright "$1" ;;
    mingw-w64 | winpthreads)
      echo "Linked in from the MinGW-w64 runtime. Debian's copyright file of"
      echo "the package, which covers the runtime and winpthreads:"
      echo
      avisos_copyright "$1" ;;
    *) return 1 ;;
  esac
}

# One line of the components file for the Debian package PACKAGE, installed
# here: its version, source, and the SHA-256 the archive's index gives it.
avisos_paquete() {
  local id=$1 paquete=$2 datos version fuente version_fuente arq sha archivo
  datos=$(dpkg-query -W -f='${Version}\t${source:Package}\t${source:Version}\t${Architecture}' "$paquete")
  IFS=$'\t' read -r version fuente version_fuente arq <<<"$datos"
  sha=$(apt-cache show "$paquete=$version" | awk '/^SHA256:/ { print $2; exit }')
  archivo=$(apt-cache show "$paquete=$version" | awk '/^Filename:/ { print $2; exit }')
  [ -n "$sha" ] && [ -n "$archivo" ] || { echo "avisos: no SHA-256 for $paquete=$version in the archive's index" >&2; return 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$id" "$(avisos_nombre "$id")" "${paquete%%:*}" "$version" \
    "$fuente" "$version_fuente" "$arq" "$sha" "$(basename "$archivo")" "$(avisos_licencia "$id")"
}

# The same for a pinned source package (scripts/obra/fuentes.sha256): its
# upstream tarball and that tarball's sum.
avisos_fuente() {
  local id=$1 fuente=$2 sumas=$3 linea sha archivo version
  linea=$(grep -E "  ${fuente}_[^_]+\\.orig\\.tar\\.[a-z0-9]+\$" "$sumas") ||
    { echo "avisos: no upstream tarball of $fuente in $sumas" >&2; return 1; }
  sha=${linea%%  *}
  archivo=${linea#*  }
  version=$(sed -nE "s/^[0-9a-f]{64}  ${fuente}_(.*)\\.dsc\$/\\1/p" "$sumas")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$id" "$(avisos_nombre "$id")" "$fuente" "$version" \
    "$fuente" "$version" source "$sha" "$archivo" "$(avisos_licencia "$id")"
}

# The same for a pinned header package (scripts/obra/cabeceras.sha256).
avisos_cabecera() {
  local id=$1 paquete=$2 sumas=$3 linea sha archivo version arq fuente version_fuente
  linea=$(grep -E "  ${paquete}_[^_]+_[^_]+\\.deb\$" "$sumas") ||
    { echo "avisos: no $paquete in $sumas" >&2; return 1; }
  sha=${linea%%  *}
  archivo=${linea#*  }
  version=$(sed -E 's/^[^_]+_([^_]+)_.*/\1/' <<<"$archivo")
  arq=$(sed -E 's/.*_([^_]+)\.deb$/\1/' <<<"$archivo")
  # Only the headers and documents of these packages are unpacked: their
  # source package and its version are in the first line of the changelog.
  read -r fuente version_fuente _ < <(zcat "/usr/share/doc/$paquete/changelog.Debian.gz" | head -n 1)
  version_fuente=${version_fuente//[()]/}
  [ -n "$fuente" ] && [ -n "$version_fuente" ] || { echo "avisos: no changelog of $paquete" >&2; return 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$id" "$(avisos_nombre "$id")" "$paquete" "$version" \
    "$fuente" "$version_fuente" "$arq" "$sha" "$archivo" "$(avisos_licencia "$id")"
}

# The inputs the linker took into the program, from its map: each archive
# member it pulled in, as ARCHIVE(MEMBER), and each object file it loaded. Shared libraries
# stay outside the program and are left out (the map's list of those it
# kept, "As-needed library included...", too).
avisos_entradas() {
  awk '
    /^Archive member included/ { miembros = 1; next }
    /^(As-needed library included|Discarded input sections|Allocating common symbols|Memory Configuration)/ { miembros = 0 }
    miembros && /^[^ \t]/ { print; next }
    /^LOAD / { f = $2; if (f ~ /\.(o|obj)$/) print f }
  ' "$1" | LC_ALL=C sort -u
}

avisos_preparar() {
  local programa=$1 mapa=$2 toolkit=$3 carpeta=$4 componentes=$5
  local raiz sumas_fuentes sumas_cabeceras
  raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  sumas_fuentes="$raiz/scripts/obra/fuentes.sha256"
  sumas_cabeceras="$raiz/scripts/obra/cabeceras.sha256"
  [ -s "$mapa" ] || { echo "avisos: no link map $mapa" >&2; return 1; }

  # Which component each input belongs to, and the packages each came from.
  local -A paquetes=() vistos=()
  local entrada real paquete fuente id sin=()
  : >"$componentes.enlace.tmp"
  local -A de_archivo=()
  local archivo
  while IFS= read -r entrada; do
    # A member is classed by its archive, each archive once.
    archivo=${entrada%%(*}
    if [ -z "${de_archivo[$archivo]:-}" ]; then
      real=$(cd "$(dirname "$programa")" && realpath -m "$archivo")
      paquete="" fuente=""
      case $real in
        "$toolkit"/* | /morvane/*) ;;
        /*)
          # As dpkg names it: with its architecture where the build machine
          # holds it for two (libc6-dev for x86_64 and for ARM).
          paquete=$(dpkg -S "$real" 2>/dev/null | head -n 1 | sed 's/: .*//') || true
          [ -n "$paquete" ] && fuente=$(dpkg-query -W -f='${source:Package}' "$paquete") ;;
      esac
      de_archivo[$archivo]="$real"$'\t'"$paquete"$'\t'"$fuente"
    fi
    IFS=$'\t' read -r real paquete fuente <<<"${de_archivo[$archivo]}"
    id=$(avisos_componente "$archivo" "$real" "$fuente" "$toolkit")
    if [ -z "$id" ]; then
      sin+=("$real${paquete:+ (package $paquete, source $fuente)}")
      continue
    fi
    vistos[$id]=1
    printf '%s\t%s\n' "$entrada" "$id" >>"$componentes.enlace.tmp"
    [ -n "$paquete" ] && paquetes[$id]="${paquetes[$id]:-} $paquete"
  done < <(avisos_entradas "$mapa")
  if [ ${#sin[@]} -gt 0 ]; then
    local nombre
    nombre=$(basename "$programa")
    for real in "${sin[@]}"; do
      echo "avisos: no notice for what $nombre holds from $real" >&2
    done
    return 1
  fi
  [ -n "${vistos[tcl]:-}" ] && [ -n "${vistos[tk]:-}" ] ||
    { echo "avisos: the map $mapa shows no Tcl/Tk: not the map of this program" >&2; return 1; }
  # Header-only libraries leave no trace in the map: they are in the program
  # when its sources include them.
  grep -rqE '#include <nlohmann/' "$raiz/src" && vistos[nlohmann-json]=1
  grep -rqE '#include <stb/' "$raiz/src" && vistos[stb]=1

  local orden=(tcl tk nlohmann-json stb gcc glibc mingw-w64 winpthreads) lista=() p
  for id in "${orden[@]}"; do
    [ -n "${vistos[$id]:-}" ] && lista+=("$id")
  done
  for id in "${!vistos[@]}"; do
    [[ $id == morvane || " ${orden[*]} " == *" $id "* ]] || { echo "avisos: $id has no place in the notices" >&2; return 1; }
  done

  # The components file.
  {
    for id in "${lista[@]}"; do
      case $id in
        tcl) avisos_fuente tcl tcl8.6 "$sumas_fuentes" ;;
        tk) avisos_fuente tk tk8.6 "$sumas_fuentes" ;;
        nlohmann-json) avisos_cabecera nlohmann-json nlohmann-json3-dev "$sumas_cabeceras" ;;
        stb) avisos_cabecera stb libstb-dev "$sumas_cabeceras" ;;
        *)
          for p in $(tr ' ' '\n' <<<"${paquetes[$id]}" | LC_ALL=C sort -u); do
            avisos_paquete "$id" "$p"
          done ;;
      esac
    done
  } >"$componentes.tmp"
  mv "$componentes.tmp" "$componentes"
  mv "$componentes.enlace.tmp" "$componentes.enlace"

  # The notices.
  local nombre_programa aviso="$carpeta/THIRD-PARTY-NOTICES.txt"
  nombre_programa=$(basename "$programa")
  {
    echo "Third-party notices of $nombre_programa"
    echo
    echo "$nombre_programa is Morvane's own code (LICENSE.txt) with the following built in,"
    echo "each under its own license, whose notice follows:"
    echo
    for id in "${lista[@]}"; do
      echo "  - $(avisos_nombre "$id") $(awk -F'\t' -v i="$id" '$1 == i { print $4; exit }' "$componentes"): $(avisos_licencia "$id")"
    done
    for id in "${lista[@]}"; do
      echo
      echo "========================================================================"
      echo "== $(avisos_nombre "$id")"
      echo "========================================================================"
      echo
      # shellcheck disable=SC2086
      avisos_texto "$id" "$toolkit" ${paquetes[$id]:-} || { echo "avisos: no notice text for $id" >&2; return 1; }
    done
  } >"$aviso.tmp" || { rm -f "$aviso.tmp"; return 1; }
  mv "$aviso.tmp" "$aviso"
  cp "$raiz/LICENSE" "$carpeta/LICENSE.txt"
}
