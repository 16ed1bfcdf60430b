// The monitors that the system shows now. One platform file each: X11 asks
// RandR, Xinerama or the screen; Windows asks USER32.
#pragma once

#include "tk/interprete.h"
#include "window/colocacion.h"

#include <vector>

namespace morvane {

// The monitors now, in the system's desktop coordinates, the primary first;
// empty when the system names none or cannot be asked.
std::vector<Monitor> monitores_actuales(tk::Interprete& tk);

}  // namespace morvane
