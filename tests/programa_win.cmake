# Cross-compiles some of the program's files with the MinGW-w64 compiler of
# the Windows build (the POSIX thread model) and links them with a check of
# their own into a Windows program; with WINE given, runs it there in a
# private prefix kept beside it, every Wine process under a time limit.
#
#   -DCXX= -DSRC= -DOUT=     compiler, the program's src/, a folder for the objects
#   -DNOMBRE=                the program made: ${OUT}/${NOMBRE}.exe
#   -DFUENTES=a/b,c/d        files of src/ without their .cpp, joined by commas
#   -DCALLADAS=c/d           of those, the ones built without warnings (third-party code)
#   -DPRINCIPAL=             the check's own main file
#   -DPRESTADA= -DCOMO=      a header folder of the host lent to the compiler under the name COMO
#   -DWINE= -DWINESERVER=    to run the program, which then fails if either was not
#                            found; left out, it is only built
cmake_minimum_required(VERSION 3.20)
foreach(v CXX SRC OUT NOMBRE FUENTES PRINCIPAL PRESTADA COMO)
  if(NOT ${v} OR ${v} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "${v} missing: the MinGW-w64 cross compiler and the lent headers are needed (scripts/install-deps)")
  endif()
endforeach()
string(REPLACE "," ";" FUENTES "${FUENTES}")
string(REPLACE "," ";" CALLADAS "${CALLADAS}")
# The cross compiler must not see the host's headers; only the lent folder is.
file(MAKE_DIRECTORY ${OUT}/inc)
file(CREATE_LINK ${PRESTADA} ${OUT}/inc/${COMO} SYMBOLIC)
set(opciones -std=c++20 -O2 -I${SRC} -I${OUT}/inc)
set(objetos)
foreach(f ${FUENTES})
  set(avisos -Wall -Wextra -Werror)
  if(f IN_LIST CALLADAS)
    set(avisos -w)
  endif()
  string(REPLACE "/" "_" obj ${f})
  execute_process(COMMAND ${CXX} ${opciones} ${avisos} -c ${SRC}/${f}.cpp -o ${OUT}/${obj}.obj RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${f}.cpp does not compile for Windows")
  endif()
  list(APPEND objetos ${OUT}/${obj}.obj)
endforeach()
execute_process(
  COMMAND ${CXX} ${opciones} -Wall -Wextra -Werror ${PRINCIPAL} ${objetos} -static -o ${OUT}/${NOMBRE}.exe
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${NOMBRE}.exe does not link")
endif()

if(NOT DEFINED WINE)
  return()
endif()
# Asked to run under Wine: a check that was only built must not pass for one that ran.
if(NOT WINE OR WINE MATCHES "NOTFOUND$" OR NOT WINESERVER OR WINESERVER MATCHES "NOTFOUND$")
  message(FATAL_ERROR "${NOMBRE}.exe was built but cannot run: Wine was not found when this build was configured "
                      "(install it with scripts/install-deps test and configure again, or leave out the checks "
                      "labelled mingw: ctest -LE mingw)")
endif()
# A console check: no window of Wine's may open on the caller's display.
unset(ENV{DISPLAY})
set(ENV{WINEPREFIX} ${OUT}/wineprefix)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
if(NOT EXISTS ${OUT}/wineprefix/system.reg)
  execute_process(COMMAND ${WINE} wineboot -i TIMEOUT 180 OUTPUT_QUIET ERROR_QUIET)
  # A crash must fail the check, not wait in Wine's dialog.
  execute_process(COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f
                  TIMEOUT 60 OUTPUT_QUIET ERROR_QUIET)
endif()
execute_process(COMMAND ${WINE} ${OUT}/${NOMBRE}.exe TIMEOUT 60 RESULT_VARIABLE r ERROR_VARIABLE fallos)
execute_process(COMMAND ${WINESERVER} -k TIMEOUT 30 OUTPUT_QUIET ERROR_QUIET)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "${NOMBRE}.exe failed under Wine (${r}):\n${fallos}")
endif()
