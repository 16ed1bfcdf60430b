#include "app/aviso.h"

namespace morvane {

std::string aviso_sin_toolkit(std::string_view razon) {
    std::string linea = "morvane:";
    bool separar = true;
    for (const char c : razon) {
        // Any run of spaces, tabs and line breaks becomes one space.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            separar = true;
            continue;
        }
        if (separar) linea += ' ';
        separar = false;
        linea += c;
    }
    return linea + '\n';
}

}  // namespace morvane
