#include "imagen/comprobacion.h"

namespace morvane::imagen {

bool facilidad_disponible(Tcl_Interp*) { return true; }

}  // namespace morvane::imagen
