// The open covers brought into view, as if the DJ had just looked for them:
// what a second start of the program asks of the copy that runs.
#pragma once

#include "tk/interprete.h"

namespace morvane {

// Puts every open cover, in registry order, where the placement puts it
// from its record and the monitors now (one the DJ can take hold of where
// its record says stays there), and raises it above other windows, unless
// a menu, dialog or message box of the program is open, which it would
// hide. A cover being dragged is left under the pointer. Saves nothing.
void traer_a_la_vista(tk::Interprete& root);

}  // namespace morvane
