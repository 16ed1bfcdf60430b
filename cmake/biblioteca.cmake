# morvane_version_de_cabecera(CABECERAS ARCHIVO MACRO VAR): the version
# ("8.6") that the string macro MACRO of the header ARCHIVO, found in one of
# the folders CABECERAS, names.
function(morvane_version_de_cabecera cabeceras archivo macro var)
  foreach(d IN LISTS cabeceras)
    if(EXISTS ${d}/${archivo})
      file(STRINGS ${d}/${archivo} linea REGEX "^#[ \t]*define[ \t]+${macro}[ \t]")
      if(linea MATCHES "\"([0-9]+\\.[0-9]+)\"")
        set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${macro} in ${archivo} under ${cabeceras}")
endfunction()

# morvane_tabla_biblioteca(RAIZ CABECERAS SALIDA): the rule that compiles
# the Tcl and Tk script library under RAIZ into the C++ source SALIDA, for
# tk/biblioteca_win.cpp to serve from memory. Its folders are named after
# the versions in the toolkit's headers (under CABECERAS), as
# biblioteca_win.cpp names them: "tcl8.6" and "tk8.6", say. What Tcl_Init
# and Tk_Init read, menus and ttk go in; encodings, time zones, message
# catalogues, images and demos stay out.
function(morvane_tabla_biblioteca raiz cabeceras salida)
  morvane_version_de_cabecera("${cabeceras}" tcl.h TCL_VERSION version_tcl)
  morvane_version_de_cabecera("${cabeceras}" tk.h TK_VERSION version_tk)
  set(tcl ${raiz}/tcl${version_tcl})
  set(tk ${raiz}/tk${version_tk})
  file(GLOB scripts RELATIVE ${raiz}
    ${tcl}/*.tcl ${tcl}/tclIndex ${tk}/*.tcl ${tk}/tclIndex ${tk}/ttk/*.tcl)
  if(NOT scripts)
    message(FATAL_ERROR "no Tcl/Tk scripts under ${tcl} and ${tk}")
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
