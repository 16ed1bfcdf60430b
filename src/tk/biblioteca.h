// Where Tcl_Init and Tk_Init find Tcl's and Tk's start-up scripts.
#pragma once

#include <tcl.h>

namespace tk {

// Called on a new interpreter before Tcl_Init. A program built on a static
// toolkit (Windows, and the portable Linux build) is one file with the
// scripts compiled into it: this makes both libraries load them from memory.
// Built on the system's Tcl and Tk, the installed scripts are used and this
// does nothing.
void preparar_biblioteca(Tcl_Interp* ip);

}  // namespace tk
