// Windows: the keep-on-top timer's SetWindowPos(HWND_TOPMOST) lifts a cover
// to the top of the topmost band, above an open menu or dialog; under Wine
// a menu is shown below a topmost cover from the start.
#include "window/encima.h"

namespace morvane {

bool emergentes_bajo_tapadoras() { return true; }

}  // namespace morvane
