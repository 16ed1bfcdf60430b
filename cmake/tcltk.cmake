# Tcl/Tk for the Linux build, as the target morvane_tcltk: 8.6 where it is
# installed, else 9.0; -DMORVANE_TK=8.6 or -DMORVANE_TK=9.0 chooses. Sets
# MORVANE_TCLTK_CABECERAS (the folder of tcl.h and tk.h) and
# MORVANE_TCLTK_BIBLIOTECA (the folder that holds the toolkit's script
# folders, "tcl8.6" and "tk8.6" say, when they are installed as files).
#
# Found by file rather than through pkg-config: Debian's tk9.0.pc requires
# "tcl", which is 8.6's tcl.pc, and tcl9.0.pc requires a libtommath.pc that
# is not installed.
include(${CMAKE_CURRENT_LIST_DIR}/biblioteca.cmake)
# The search below keeps nothing in the cache (NO_CACHE).
if(CMAKE_VERSION VERSION_LESS 3.21)
  message(FATAL_ERROR "Building against the system's Tcl/Tk needs CMake 3.21 or later")
endif()

set(MORVANE_TK "" CACHE STRING "Tcl/Tk to build against: 8.6 or 9.0 (empty: 8.6 where installed, else 9.0)")
set_property(CACHE MORVANE_TK PROPERTY STRINGS "" 8.6 9.0)

# morvane_buscar_tcltk(VERSION): sets tcltk_cabeceras, tcltk_tcl and
# tcltk_tk in the caller when Tcl and Tk VERSION are both installed with
# their headers, and leaves them empty otherwise.
function(morvane_buscar_tcltk version)
  string(REPLACE "." "" corta ${version})
  string(REGEX MATCH "^[0-9]+" mayor ${version})
  foreach(v tcltk_cabeceras tcltk_tcl tcltk_tk)
    set(${v} "" PARENT_SCOPE)
  endforeach()
  # Debian keeps each version's headers in a folder of their own, and the
  # default version's also in /usr/include: the folder of the version asked
  # for comes first, and the headers' own version must match.
  find_path(propias tk.h PATHS /usr/include/tcl${version} /usr/local/include/tcl${version}
    NO_DEFAULT_PATH NO_CACHE)
  find_path(comunes tk.h PATH_SUFFIXES tcl${version} NO_CACHE)
  if(propias)
    set(cabeceras ${propias})
  elseif(comunes)
    set(cabeceras ${comunes})
  else()
    return()
  endif()
  string(REGEX REPLACE "(.)/$" "\\1" cabeceras ${cabeceras})
  if(NOT EXISTS ${cabeceras}/tcl.h)
    return()
  endif()
  morvane_version_de_cabecera(${cabeceras} tcl.h TCL_VERSION version_tcl)
  morvane_version_de_cabecera(${cabeceras} tk.h TK_VERSION version_tk)
  if(NOT version_tcl STREQUAL version OR NOT version_tk STREQUAL version)
    return()
  endif()
  find_library(tcl NAMES tcl${version} tcl${corta} NO_CACHE)
  # Tk 9 names its library after the Tcl it is built for: libtcl9tk9.0.
  find_library(tk NAMES tcl${mayor}tk${version} tk${version} tk${corta} NO_CACHE)
  if(tcl AND tk)
    set(tcltk_cabeceras ${cabeceras} PARENT_SCOPE)
    set(tcltk_tcl ${tcl} PARENT_SCOPE)
    set(tcltk_tk ${tk} PARENT_SCOPE)
  endif()
endfunction()

if(MORVANE_TK AND NOT MORVANE_TK MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "MORVANE_TK is a version such as 8.6 or 9.0, not \"${MORVANE_TK}\"")
elseif(MORVANE_TK)
  set(candidatas ${MORVANE_TK})
else()
  set(candidatas 8.6 9.0)
endif()
set(tcltk_cabeceras "")
foreach(candidata IN LISTS candidatas)
  morvane_buscar_tcltk(${candidata})
  if(tcltk_cabeceras)
    set(version ${candidata})
    break()
  endif()
endforeach()
if(NOT tcltk_cabeceras)
  list(TRANSFORM candidatas REPLACE "(.+)" "tcl\\1-dev and tk\\1-dev" OUTPUT_VARIABLE paquetes)
  list(JOIN paquetes ", or " paquetes)
  list(JOIN candidatas " or " versiones)
  message(FATAL_ERROR "Tcl/Tk ${versiones}: headers or libraries not found (on Debian: ${paquetes})")
endif()
message(STATUS "Tcl/Tk ${version}: ${tcltk_cabeceras}, ${tcltk_tk}")
set(MORVANE_TCLTK_VERSION ${version})
set(MORVANE_TCLTK_CABECERAS ${tcltk_cabeceras})

# The script folders: Debian keeps 8.6's under /usr/share/tcltk and 9.0's
# under /usr/lib; other systems under their lib or share folder.
find_path(MORVANE_TCLTK_BIBLIOTECA tcl${version}/init.tcl
  PATHS /usr/share/tcltk /usr/lib /usr/share /usr/local/lib NO_DEFAULT_PATH NO_CACHE)

add_library(morvane_tcltk INTERFACE)
target_include_directories(morvane_tcltk SYSTEM INTERFACE ${tcltk_cabeceras})
target_link_libraries(morvane_tcltk INTERFACE ${tcltk_tk} ${tcltk_tcl})
