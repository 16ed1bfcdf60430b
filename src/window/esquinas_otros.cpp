// Platforms without window regions: a cover window keeps its square corners.
#include "window/esquinas.h"

namespace morvane {

bool esquinas_nativas() { return false; }

void redondear_ventana_nativa(std::uintptr_t, int, int) {}

}  // namespace morvane
