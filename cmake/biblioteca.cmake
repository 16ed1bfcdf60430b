# morvane_tabla_biblioteca(RAIZ SALIDA): the rule that compiles the Tcl and
# Tk script library under RAIZ (its tcl8.6 and tk8.6 folders) into the C++
# source SALIDA, for tk/biblioteca_memoria.cpp to serve from memory. What
# Tcl_Init and Tk_Init read, menus and ttk go in; encodings, time zones,
# message catalogues, images and demos stay out.
function(morvane_tabla_biblioteca raiz salida)
  file(GLOB scripts RELATIVE ${raiz}
    ${raiz}/tcl8.6/*.tcl ${raiz}/tcl8.6/tclIndex
    ${raiz}/tk8.6/*.tcl ${raiz}/tk8.6/tclIndex ${raiz}/tk8.6/ttk/*.tcl)
  if(NOT scripts)
    message(FATAL_ERROR "no Tcl/Tk scripts under ${raiz}")
  endif()
  list(SORT scripts)
  list(TRANSFORM scripts PREPEND ${raiz}/ OUTPUT_VARIABLE dependencias)
  set(lista ${salida}.lista)
  file(WRITE ${lista} "${scripts}")
  add_custom_command(OUTPUT ${salida}
    COMMAND ${CMAKE_COMMAND} -DRAIZ=${raiz} -DLISTA=${lista} -DSALIDA=${salida}
            -P ${PROJECT_SOURCE_DIR}/cmake/embeber.cmake
    DEPENDS ${dependencias} ${lista} ${PROJECT_SOURCE_DIR}/cmake/embeber.cmake
    COMMENT "Compiling Tcl/Tk's scripts into a table"
    VERBATIM)
endfunction()
