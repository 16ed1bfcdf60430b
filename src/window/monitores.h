// The monitors that the system shows now, as the placement rules take them;
// the toolkit's door (tk/monitores.h) asks the system.
#pragma once

#include "tk/interprete.h"
#include "window/colocacion.h"

#include <vector>

namespace morvane {

// The monitors now, in the system's desktop coordinates, the primary first;
// empty when the system names none or cannot be asked.
std::vector<Monitor> monitores_actuales(tk::Interprete& tk);

}  // namespace morvane
