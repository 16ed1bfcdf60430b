// The start-up check that the image facility works in this build.
#pragma once

#include "tk/interprete.h"

namespace morvane::imagen {

// Decodes the tiny pictures compiled into the program (one of each required
// format), resamples them and hands one to Tk. False if any step fails.
bool facilidad_disponible(tk::Interprete& tk);

// Named in the error box when the check fails.
inline constexpr const char* NOMBRE_BIBLIOTECA = "stb_image (libstb)";
inline constexpr const char* ORDEN_INSTALACION = "sudo apt-get install libstb-dev";

}  // namespace morvane::imagen
