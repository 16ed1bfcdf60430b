// How Tcl turns its UTF-8 strings into the names of files.
#pragma once

namespace tk {

// Called after Tcl_Init of every interpreter: Tcl 9's Tcl_Init sets the
// system encoding from the locale again.
void fijar_codificacion_de_nombres();

}  // namespace tk
