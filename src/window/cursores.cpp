#include "window/cursores.h"

namespace morvane {

std::string cursor_para(tk::Interprete&, Region r) {
    for (const auto& [region, nombre] : CURSOR_MAP) {
        if (region == r) return std::string(nombre);
    }
    return "fleur";
}

}  // namespace morvane
