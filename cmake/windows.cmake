# The Windows build's dependencies. Tcl and Tk are the static toolkit that
# `scripts/toolkit windows` builds; the header-only libraries are Debian's own
# headers, lent to the cross compiler through a folder that holds only them
# (the build machine's /usr/include must never reach it).
if(NOT EXISTS "${MORVANE_TOOLKIT}/lib/libtk86.a")
  message(FATAL_ERROR "MORVANE_TOOLKIT does not hold a static Tcl/Tk: run scripts/build-windows")
endif()

set(cabeceras ${PROJECT_BINARY_DIR}/cabeceras-debian)
file(MAKE_DIRECTORY ${cabeceras})
foreach(d nlohmann stb)
  if(NOT EXISTS /usr/include/${d})
    message(FATAL_ERROR "/usr/include/${d} missing (scripts/install-deps)")
  endif()
  file(CREATE_LINK /usr/include/${d} ${cabeceras}/${d} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${cabeceras})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)

# A static Tk is built against Tcl's stubs: both stub libraries go in too,
# and the Windows libraries that Tk calls.
set(tk_lib ${MORVANE_TOOLKIT}/lib)
add_library(morvane_tcltk INTERFACE)
target_include_directories(morvane_tcltk SYSTEM INTERFACE ${MORVANE_TOOLKIT}/include)
target_compile_definitions(morvane_tcltk INTERFACE STATIC_BUILD)
target_link_libraries(morvane_tcltk INTERFACE
  ${tk_lib}/libtk86.a ${tk_lib}/libtkstub86.a ${tk_lib}/libtcl86.a ${tk_lib}/libtclstub86.a
  netapi32 user32 advapi32 userenv ws2_32 gdi32 comdlg32 imm32 comctl32 shell32 uuid ole32 oleaut32)

# One file: the C and C++ runtimes and winpthreads go into the executable.
add_link_options(-static)

# The executable's resources (Tk's, the icon, the manifest, the version).
enable_language(RC)

# The release program carries no symbols: a smaller download. The linker
# writes no time of its own into the PE header, so a rebuild gives the same
# bytes.
add_link_options($<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)
# ASLR with high entropy and DEP, asked for rather than left to the
# linker's defaults (binutils before 2.36 sets none of them).
add_link_options(-Wl,--dynamicbase,--high-entropy-va,--nxcompat)

include(cmake/mapa-enlace.cmake)
