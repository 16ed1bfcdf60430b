// Where Tcl_Init and Tk_Init find Tcl's and Tk's start-up scripts.
#pragma once

#include <tcl.h>

namespace tk {

// Called on a new interpreter before Tcl_Init. On Windows the program is one
// file and the scripts are compiled into it: this makes both libraries load
// them from memory. Elsewhere the installed scripts are used and this does
// nothing.
void preparar_biblioteca(Tcl_Interp* ip);

}  // namespace tk
