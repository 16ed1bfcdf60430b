// Built on the system's shared Tcl and Tk: they find their installed scripts
// on their own.
#include "tk/biblioteca.h"

namespace tk {

void preparar_biblioteca(Tcl_Interp*) {}

}  // namespace tk
