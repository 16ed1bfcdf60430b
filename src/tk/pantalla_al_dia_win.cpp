// Windows: Tk asks the system for the screen each time.
#include "tk/pantalla_al_dia.h"

namespace tk {

struct PantallaAlDia::Estado {};

PantallaAlDia::PantallaAlDia(Interprete&) {}
PantallaAlDia::~PantallaAlDia() = default;

}  // namespace tk
