// The registry of open cover windows, "v1" before "v2". Start-up fills it
// once, after both windows are built; it only shrinks afterwards. It lives
// beside the windows because they walk it themselves: a shared choice
// reaches every open window, and closing the last one ends the program.
#pragma once

#include <vector>

namespace morvane {

class VentanaTapadora;

inline std::vector<VentanaTapadora*> VENTANAS_ACTIVAS;

}  // namespace morvane
