# Cross-compiles the image facility (all of it but the Tk hand-over and the
# start-up check, which need Tcl's headers) and links it into a Windows
# program: it must build there with no platform library.
foreach(v CXX SRC STB TESTS OUT)
  if(NOT ${v} OR ${v} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "${v} missing: the MinGW-w64 cross compiler and libstb-dev are needed (scripts/install-deps)")
  endif()
endforeach()
# The cross compiler must not see the host's headers; only stb's are lent.
file(MAKE_DIRECTORY ${OUT}/inc)
file(CREATE_LINK ${STB} ${OUT}/inc/stb SYMBOLIC)
set(objetos)
foreach(f decodificacion guardia stb_image remuestreo coeficientes nucleos_escalar nucleos_avx2 muestras)
  set(avisos -Wall -Wextra -Werror)
  if(f STREQUAL "stb_image")
    set(avisos -w)
  endif()
  execute_process(
    COMMAND ${CXX} -std=c++20 -O2 ${avisos} -I${SRC} -I${OUT}/inc -c ${SRC}/imagen/${f}.cpp -o ${OUT}/${f}.obj
    RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "imagen/${f}.cpp does not compile for Windows")
  endif()
  list(APPEND objetos ${OUT}/${f}.obj)
endforeach()
execute_process(
  COMMAND ${CXX} -std=c++20 -O2 -Wall -Wextra -Werror -I${SRC} ${TESTS}/imagen_win_main.cpp ${objetos}
          -static -o ${OUT}/imagen_win.exe
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the image facility does not link into a Windows program")
endif()
