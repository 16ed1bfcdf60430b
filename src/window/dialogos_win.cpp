// Windows: Tk places its dialogs on a monitor by itself.
#include "window/dialogos.h"

namespace morvane {

void dialogos_a_un_monitor(tk::Interprete&) {}

}  // namespace morvane
