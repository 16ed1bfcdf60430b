// The registry of open cover windows, "v1" before "v2". It is filled once
// after both windows are built and only shrinks afterwards.
#pragma once

#include <vector>

namespace morvane {

class VentanaTapadora;

inline std::vector<VentanaTapadora*> VENTANAS_ACTIVAS;

}  // namespace morvane
