/*
 * Tests six members of a record one by one for type and range, and copies the default over each
 * that fails. A string or a null fails the number tests; of the six, "logo" alone may be null.
 */
#include "settings/saneamiento.h"

#include <cmath>

namespace morvane {
namespace {

bool entero_entre(const Documento& v, long minimo, long maximo) {
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        return n >= minimo && n <= maximo;
    }
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(maximo);
    // A whole number may be written as 800.0: that passes, while 800.5 differs from its floor and
    // fails.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::floor(d) == d && d >= static_cast<double>(minimo) && d <= static_cast<double>(maximo);
    }
    return false;
}

}  // namespace

void sanear_registro(Documento& registro, const Documento& inicial) {
    const auto reponer_si = [&](const char* clave, bool util) {
        if (!util) registro[clave] = inicial[clave];
    };
    reponer_si("w", entero_entre(registro["w"], 1, DIMENSION_MAXIMA));
    reponer_si("h", entero_entre(registro["h"], 1, DIMENSION_MAXIMA));
    reponer_si("x", entero_entre(registro["x"], POSICION_MINIMA, POSICION_MAXIMA));
    reponer_si("y", entero_entre(registro["y"], POSICION_MINIMA, POSICION_MAXIMA));
    reponer_si("logo", registro["logo"].is_string() || registro["logo"].is_null());
    reponer_si("resize", registro["resize"].is_boolean());
}

}  // namespace morvane
