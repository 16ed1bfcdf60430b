# The portable Linux build: Tcl and Tk are the static toolkit that
# `scripts/toolkit linux` builds, and the C++ runtime goes into the program
# too, so that it needs only what every Linux desktop has: glibc, and the X
# libraries that Tk draws with.
if(NOT EXISTS "${MORVANE_TOOLKIT}/lib/libtk8.6.a")
  message(FATAL_ERROR "MORVANE_TOOLKIT does not hold a static Tcl/Tk for Linux: run scripts/build-linux")
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(X11_TK REQUIRED IMPORTED_TARGET x11 xft xext xscrnsaver fontconfig freetype2)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)

set(tk_lib ${MORVANE_TOOLKIT}/lib)
add_library(morvane_tcltk INTERFACE)
target_include_directories(morvane_tcltk SYSTEM INTERFACE ${MORVANE_TOOLKIT}/include)
target_link_libraries(morvane_tcltk INTERFACE
  ${tk_lib}/libtk8.6.a ${tk_lib}/libtkstub8.6.a ${tk_lib}/libtcl8.6.a ${tk_lib}/libtclstub8.6.a
  PkgConfig::X11_TK ZLIB::ZLIB ${CMAKE_DL_LIBS} m)

add_link_options(-static-libstdc++ -static-libgcc)
# The release program carries no symbols: a smaller download.
add_link_options($<$<CONFIG:Release>:-s>)

include(cmake/mapa-enlace.cmake)
