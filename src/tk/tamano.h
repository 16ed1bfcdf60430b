// The type of the lengths and counts that cross the Tcl C API: Tcl_Size
// since Tcl 9, where they grew past int; Tcl 8.6 has int alone.
#pragma once

#include <tcl.h>

namespace tk {

#if TCL_MAJOR_VERSION < 9
using Tamano = int;
#else
using Tamano = Tcl_Size;
#endif

}  // namespace tk
