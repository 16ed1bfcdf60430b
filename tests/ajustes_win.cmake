# Cross-compiles the settings (portable files and the Windows ones) with the
# MinGW-w64 cross compiler and links them into ajustes_win.exe, a check of
# the settings file on Windows. With WINE given, runs it there in a private
# prefix kept beside it, every Wine process under a time limit.
foreach(v CXX SRC JSON TESTS OUT)
  if(NOT ${v} OR ${v} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "${v} missing: the MinGW-w64 cross compiler and nlohmann-json3-dev are needed (scripts/install-deps)")
  endif()
endforeach()
# The cross compiler must not see the host's headers; only the JSON library's are lent.
file(MAKE_DIRECTORY ${OUT}/inc)
file(CREATE_LINK ${JSON} ${OUT}/inc/nlohmann SYMBOLIC)
set(objetos)
foreach(f config escritura_atomica formato_json rutas saneamiento escritura_atomica_win lectura_win rutas_win)
  execute_process(
    COMMAND ${CXX} -std=c++20 -Wall -Wextra -Werror -I${SRC} -I${OUT}/inc -c ${SRC}/settings/${f}.cpp
            -o ${OUT}/${f}.obj
    RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "settings/${f}.cpp does not compile for Windows")
  endif()
  list(APPEND objetos ${OUT}/${f}.obj)
endforeach()
execute_process(
  COMMAND ${CXX} -std=c++20 -Wall -Wextra -Werror -I${SRC} -I${OUT}/inc ${TESTS}/ajustes_win_main.cpp ${objetos}
          -static -o ${OUT}/ajustes_win.exe
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the settings do not link into a Windows program")
endif()

if(NOT WINE OR WINE MATCHES "NOTFOUND$")
  return()
endif()
set(ENV{WINEPREFIX} ${OUT}/wineprefix)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
if(NOT EXISTS ${OUT}/wineprefix/system.reg)
  execute_process(COMMAND ${WINE} wineboot -i TIMEOUT 180 OUTPUT_QUIET ERROR_QUIET)
  # A crash must fail the check, not wait in Wine's dialog.
  execute_process(COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f
                  TIMEOUT 60 OUTPUT_QUIET ERROR_QUIET)
endif()
execute_process(COMMAND ${WINE} ${OUT}/ajustes_win.exe TIMEOUT 60 RESULT_VARIABLE r ERROR_VARIABLE fallos)
execute_process(COMMAND ${WINESERVER} -k TIMEOUT 30 OUTPUT_QUIET ERROR_QUIET)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the settings check failed under Wine (${r}):\n${fallos}")
endif()
