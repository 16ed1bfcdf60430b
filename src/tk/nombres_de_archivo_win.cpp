#include "tk/nombres_de_archivo.h"

namespace tk {

// Tcl hands file names to Windows in UTF-16 whatever its system encoding,
// which stays the one Windows gives for everything else.
void fijar_codificacion_de_nombres() {}

}  // namespace tk
