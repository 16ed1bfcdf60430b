// Rounded corners: the region arguments, shared by every platform, and the
// one platform operation behind them. Only Windows gives a window a region;
// this header needs no toolkit, so the Windows file builds on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

// Width and height of the ellipse that rounds each corner.
inline constexpr int RADIO_ESQUINAS = 14;

// The arguments of CreateRoundRectRgn, in its order.
struct ArgumentosRegion {
    int izquierda, arriba, derecha, abajo, ancho_elipse, alto_elipse;
    bool operator==(const ArgumentosRegion&) const = default;
};

// The region for a w x h window; nothing for a size of 0 or less. Right and
// bottom lie one pixel past the window: the region's edges are exclusive.
constexpr std::optional<ArgumentosRegion> argumentos_region(int w, int h) {
    if (w <= 0 || h <= 0) return std::nullopt;
    return ArgumentosRegion{0, 0, w + 1, h + 1, RADIO_ESQUINAS, RADIO_ESQUINAS};
}

// The native handle as Tk reports it ("0x" and hex digits); throws
// std::invalid_argument for anything else.
std::uintptr_t leer_manejador(std::string_view id);

// Whether this platform gives windows a region at all. Where it does not,
// the corner operation returns before asking the toolkit anything.
bool esquinas_nativas();

// Gives the native window a rounded region for a w x h window. Fails
// silently: a missing system function or a failed call leaves it as it was.
void redondear_ventana_nativa(std::uintptr_t ventana, int w, int h);

}  // namespace morvane
