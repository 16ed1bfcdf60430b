// Rounded corners exist on Windows only; elsewhere the operation is empty.
#include "window/ventana_tapadora.h"

namespace morvane {

void VentanaTapadora::redondear_esquinas() {}

}  // namespace morvane
