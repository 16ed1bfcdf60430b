// The open-file dialog and the message box of the program, where a monitor
// shows them whole. One platform file each.
#pragma once

#include "tk/interprete.h"

namespace morvane {

// Called as a dialog or message box is about to open: once the toolkit has
// placed it, moves it whole onto a monitor where the toolkit may not.
void dialogos_a_un_monitor(tk::Interprete& root);

}  // namespace morvane
