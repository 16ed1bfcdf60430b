/*
 * Finds a region's cursor name by linear search, then has the platform's own function translate
 * it.
 */
#include "window/cursores.h"

namespace morvane {

std::string_view nombre_de_cursor(Region r) {
    for (const auto& [region, nombre] : CURSOR_MAP) {
        if (region == r) return nombre;
    }
    return "fleur";
}

std::string cursor_para(tk::Interprete& tk, Region r) { return cursor_de_plataforma(tk, nombre_de_cursor(r)); }

}  // namespace morvane
