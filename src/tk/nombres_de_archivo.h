// How Tcl turns its UTF-8 strings into the names of files.
#pragma once

namespace tk {

// Called once, after Tcl_FindExecutable and before any interpreter exists.
void fijar_codificacion_de_nombres();

}  // namespace tk
