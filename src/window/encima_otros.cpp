// X11: Tk's menus and dialogs already show over the covers, whose topmost
// state is left alone while one is open.
#include "window/encima.h"

namespace morvane {

bool emergentes_bajo_tapadoras() { return false; }

}  // namespace morvane
