// A hand-edited settings file may hold any JSON. Record members that the
// windows cannot use are put back to their defaults in memory, one member
// at a time, so that everything else in the file survives.
#pragma once

#include "settings/documento.h"

namespace morvane {

// Limits of a window geometry that every windowing system accepts.
inline constexpr long DIMENSION_MAXIMA = 32767;
inline constexpr long POSICION_MINIMA = -32768;
inline constexpr long POSICION_MAXIMA = 32767;

// Replaces each unusable "w", "h", "x", "y", "logo" or "resize" of the
// record by its value in the default record.
void sanear_registro(Documento& registro, const Documento& inicial);

}  // namespace morvane
