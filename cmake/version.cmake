# The version that the programs handed out carry. scripts/release (through
# scripts/build-linux and scripts/build-windows) takes it from git: the tag
# if there is one, else the commit's date and short hash, as
# "2026.12.15-a8804c4". Windows wants it as four numbers too: those of the
# version's leading "A.B.C" (a "v" before it is allowed), the rest zero.
set(MORVANE_VERSION "${PROJECT_VERSION}" CACHE STRING "Version of the programs handed out")
string(REGEX MATCH "^v?([0-9]+)(\\.([0-9]+))?(\\.([0-9]+))?" _ "${MORVANE_VERSION}")
set(MORVANE_VERSION_NUMEROS "0,0,0,0")
if(CMAKE_MATCH_1)
  set(_n ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5})
  list(TRANSFORM _n REPLACE "^$" "0")
  list(JOIN _n "," MORVANE_VERSION_NUMEROS)
  string(APPEND MORVANE_VERSION_NUMEROS ",0")
endif()

