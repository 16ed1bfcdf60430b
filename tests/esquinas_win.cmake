# Cross-compiles the Windows corners and checks the object's imports:
# LoadLibraryW and GetProcAddress, never CreateRoundRectRgn or SetWindowRgn
# directly (the program looks them up when first needed).
foreach(v CXX NM SRC OBJ)
  if(NOT ${v} OR ${v} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "${v} missing: the MinGW-w64 cross compiler is needed (scripts/install-deps)")
  endif()
endforeach()
execute_process(
  COMMAND ${CXX} -std=c++20 -Wall -Wextra -Werror -I${SRC} -c ${SRC}/window/esquinas_win.cpp -o ${OBJ}
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "esquinas_win.cpp does not compile for Windows")
endif()
execute_process(COMMAND ${NM} ${OBJ} OUTPUT_VARIABLE simbolos RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "cannot read ${OBJ}")
endif()
foreach(s __imp_LoadLibraryW __imp_GetProcAddress)
  if(NOT simbolos MATCHES " U ${s}\n")
    message(FATAL_ERROR "${s} not imported")
  endif()
endforeach()
if(simbolos MATCHES "CreateRoundRectRgn|SetWindowRgn")
  message(FATAL_ERROR "GDI or USER32 linked directly instead of looked up at run time")
endif()
