// X11: Tk's menus and dialogs already show over the covers, whose topmost
// state is left alone while one is open.
#include "window/encima.h"

namespace morvane {

bool emergentes_bajo_tapadoras() { return false; }

// A dialog made transient for an override-redirect cover would be placed on
// the cover and handed to the window manager with an owner it does not
// manage; shown as a window of its own it maps above the DJ software, and
// the covers, never lowered here, stay above both.
std::string padre_de_dialogos(tk::Interprete&, const std::string&) { return "."; }

}  // namespace morvane
