/*
 * Picks a language by its code, starting from the first table entry as fallback, then scans its
 * keys.
 */
#include "texts/textos.h"

namespace morvane {

std::string_view texto(std::string_view idioma, std::string_view clave) {
    const Idioma* elegido = &TEXTOS[0];
    for (const Idioma& i : TEXTOS) {
        if (i.codigo == idioma) elegido = &i;
    }
    for (const auto& [k, v] : elegido->textos) {
        if (k == clave) return v;
    }
    return {};
}

}  // namespace morvane
