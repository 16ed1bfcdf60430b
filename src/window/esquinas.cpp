// Rounded corners: what a cover window asks the toolkit before the platform
// shapes it. Nothing here runs where the platform has no window regions.
#include "window/esquinas.h"

#include "window/ventana_tapadora.h"

#include <charconv>
#include <stdexcept>

namespace morvane {

std::uintptr_t leer_manejador(std::string_view id) {
    if (id.size() < 3 || id[0] != '0' || (id[1] != 'x' && id[1] != 'X')) throw std::invalid_argument("window id");
    id.remove_prefix(2);
    std::uintptr_t v = 0;
    const auto [fin, error] = std::from_chars(id.data(), id.data() + id.size(), v, 16);
    if (error != std::errc() || fin != id.data() + id.size()) throw std::invalid_argument("window id");
    return v;
}

void VentanaTapadora::redondear_esquinas() {
    if (!esquinas_nativas()) return;
    try {
        // The toplevel's frame, the window on the screen. On Windows `winfo id`
        // names Tk's inner child window: a region given to it clips nothing
        // that the user sees.
        const std::uintptr_t ventana = leer_manejador(root.texto({"wm", "frame", win}));
        const int w = root.entero({"winfo", "width", win});
        const int h = root.entero({"winfo", "height", win});
        redondear_ventana_nativa(ventana, w, h);
    } catch (...) {
        // A window already destroyed, or any other failure: the corners stay
        // as they were until the next call, which starts afresh.
    }
}

}  // namespace morvane
