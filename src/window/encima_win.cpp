// Windows: the keep-on-top timer's SetWindowPos(HWND_TOPMOST) lifts a cover
// to the top of the topmost band, above an open menu or dialog; under Wine
// a menu is shown below a topmost cover from the start. A dialog owned by a
// topmost cover is kept above it by Windows, and is topmost with it.
#include "window/encima.h"

namespace morvane {

bool emergentes_bajo_tapadoras() { return true; }

std::string padre_de_dialogos(tk::Interprete& root, const std::string& win) {
    // A cover not yet shown (an error box while it is built) has no window
    // that could own the box.
    if (root.entero({"winfo", "exists", win}) == 1 && root.entero({"winfo", "ismapped", win}) == 1) return win;
    return ".";
}

}  // namespace morvane
