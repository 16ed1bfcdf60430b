// Linux: Tcl and Tk find their installed scripts on their own.
#include "tk/biblioteca.h"

namespace tk {

void preparar_biblioteca(Tcl_Interp*) {}

}  // namespace tk
