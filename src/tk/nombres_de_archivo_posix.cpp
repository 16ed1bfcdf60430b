#include "tk/nombres_de_archivo.h"

#include <tcl.h>

namespace tk {

// Tcl takes the locale's encoding for file names, ISO-8859-1 in a "C" or
// "POSIX" session (a launcher, a service, a minimal system), and a logo in
// a folder named "Música" could then be neither loaded nor chosen (Tcl 9's
// strict encodings refuse such a name outright). Desktops write file names
// in UTF-8, so Tcl uses UTF-8 whatever the locale. The system encoding is
// process-wide, but Tcl 9 resets it in every Tcl_Init.
void fijar_codificacion_de_nombres() { Tcl_SetSystemEncoding(nullptr, "utf-8"); }

}  // namespace tk
