// The monitors that the system shows now, asked through the toolkit's own
// connection to the display. One platform file each: X11 asks RandR,
// Xinerama or the screen; Windows asks USER32.
#pragma once

#include "tk/interprete.h"

#include <vector>

namespace tk {

struct Rectangulo {
    int x = 0, y = 0, w = 0, h = 0;
};

// One monitor: all of it, and the part where windows go (its work area,
// which is all of it where the system reserves nothing for a taskbar).
struct MonitorDelSistema {
    Rectangulo zona;
    Rectangulo trabajo;
};

// The monitors now, in the system's desktop coordinates, the primary first;
// empty when the system names none or cannot be asked.
std::vector<MonitorDelSistema> monitores(Interprete& tk);

}  // namespace tk
