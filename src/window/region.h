// Hit regions and drag arithmetic: pure integer rules with no Tk in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Compass letters name the edges a drag moves; `move` moves the whole window.
enum class Region { nw, ne, sw, se, w, e, n, s, move };

inline constexpr int MARGEN_BORDE = 8;

std::string_view nombre_region(Region r);

// The hit region of canvas point (x, y) in a w x h window.
Region region_en(int x, int y, int w, int h, bool resize_mode);

struct Geometria {
    int w = 0, h = 0, x = 0, y = 0;
    bool operator==(const Geometria&) const = default;
};

// The window's geometry after a drag of (dx, dy) from the press, computed
// from the press state alone. For `move` only x and y matter.
Geometria geometria_arrastrada(Region r, const Geometria& inicio, int dx, int dy);

// Tk geometry strings: "150x40+800+60" and "+800+60"; a negative position
// follows its plus sign ("+-5+60").
std::string cadena_geometria(const Geometria& g);
std::string cadena_posicion(int x, int y);

// The geometry that `wm geometry` reports, "WxH+X+Y", on a screen of the
// given size. A place after a minus sign is Tk's distance of the window's
// far edge from the screen's right or bottom edge ("-0" touches it); a
// negative place may follow either sign ("+-5"). Anything else is refused.
std::optional<Geometria> leer_geometria(std::string_view s, int ancho_pantalla, int alto_pantalla);

}  // namespace morvane
