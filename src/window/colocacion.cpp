#include "window/colocacion.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace morvane {

namespace {

// Width and height of what `a` and `b` share, 0 where they share nothing.
std::pair<int, int> comun(const Geometria& a, const Geometria& b) {
    const int ancho = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int alto = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return {std::max(0, ancho), std::max(0, alto)};
}

bool se_solapan(const Geometria& a, const Geometria& b) {
    const auto [ancho, alto] = comun(a, b);
    return ancho > 0 && alto > 0;
}

// The square of the gap between two rectangles; 0 when they touch or overlap.
std::int64_t distancia(const Geometria& a, const Geometria& b) {
    const std::int64_t dx = std::max({0, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const std::int64_t dy = std::max({0, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return dx * dx + dy * dy;
}

// The monitor nearest to `g`; of equally near ones, the one that shows most
// of it, then the first listed (the primary).
const Monitor& mas_cercano(const Geometria& g, const std::vector<Monitor>& monitores) {
    const Monitor* mejor = &monitores.front();
    std::int64_t mejor_distancia = std::numeric_limits<std::int64_t>::max();
    std::int64_t mejor_area = -1;
    for (const Monitor& m : monitores) {
        const std::int64_t d = distancia(g, m.zona);
        const auto [ancho, alto] = comun(g, m.zona);
        const std::int64_t area = static_cast<std::int64_t>(ancho) * alto;
        if (d < mejor_distancia || (d == mejor_distancia && area > mejor_area)) {
            mejor = &m;
            mejor_distancia = d;
            mejor_area = area;
        }
    }
    return *mejor;
}

// `g` moved as little as possible to lie within `zona`, shrunk only where
// `zona` is smaller.
Geometria dentro(Geometria g, const Geometria& zona) {
    g.w = std::min(g.w, zona.w);
    g.h = std::min(g.h, zona.h);
    g.x = std::clamp(g.x, zona.x, zona.x + zona.w - g.w);
    g.y = std::clamp(g.y, zona.y, zona.y + zona.h - g.h);
    return g;
}

std::int64_t desplazamiento(const Geometria& a, const Geometria& b) {
    const std::int64_t dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// `g`, brought into `zona`, and then beside the nearest of `otras` that it
// would cover, where that leaves it over none of them and within `zona`.
Geometria traer(const Geometria& g, const Geometria& zona, const std::vector<Geometria>& otras) {
    const Geometria base = dentro(g, zona);
    const auto libre = [&](const Geometria& c) {
        return std::none_of(otras.begin(), otras.end(), [&](const Geometria& o) { return se_solapan(c, o); });
    };
    if (libre(base)) return base;
    std::optional<Geometria> mejor;
    for (const Geometria& o : otras) {
        // Below first, then above, right and left: of equal moves, the one
        // that keeps the cover's column.
        for (const auto& [x, y] : {std::pair{base.x, o.y + o.h + SEPARACION}, {base.x, o.y - base.h - SEPARACION},
                                   {o.x + o.w + SEPARACION, base.y}, {o.x - base.w - SEPARACION, base.y}}) {
            const Geometria c{base.w, base.h, x, y};
            if (!(dentro(c, zona) == c) || !libre(c)) continue;
            if (!mejor || desplazamiento(c, base) < desplazamiento(*mejor, base)) mejor = c;
        }
    }
    return mejor.value_or(base);
}

}  // namespace

bool a_mano(const Geometria& g, const std::vector<Monitor>& monitores) {
    return std::any_of(monitores.begin(), monitores.end(), [&](const Monitor& m) {
        const auto [ancho, alto] = comun(g, m.zona);
        return ancho > 0 && alto > 0 && ancho >= std::min(ASIDERO, g.w) && alto >= std::min(ASIDERO, g.h);
    });
}

std::vector<Geometria> colocar_tapadoras(const std::vector<Geometria>& guardadas,
                                         const std::vector<Monitor>& monitores) {
    std::vector<Geometria> r = guardadas;
    if (monitores.empty()) return r;
    std::vector<bool> quietas(guardadas.size());
    std::vector<Geometria> colocadas;
    for (size_t i = 0; i < guardadas.size(); ++i) {
        // A size of 0 or less is no window to bring anywhere.
        quietas[i] = guardadas[i].w <= 0 || guardadas[i].h <= 0 || a_mano(guardadas[i], monitores);
        if (quietas[i]) colocadas.push_back(guardadas[i]);
    }
    for (size_t i = 0; i < guardadas.size(); ++i) {
        if (quietas[i]) continue;
        r[i] = traer(guardadas[i], mas_cercano(guardadas[i], monitores).trabajo, colocadas);
        colocadas.push_back(r[i]);
    }
    return r;
}

Geometria entera_en_un_monitor(const Geometria& g, const std::vector<Monitor>& monitores) {
    if (monitores.empty()) return g;
    for (const Monitor& m : monitores)
        if (dentro(g, m.trabajo) == g) return g;
    return dentro(g, mas_cercano(g, monitores).trabajo);
}

std::pair<int, int> lugar_de_menu(int x, int y, int w, int h, const std::vector<Monitor>& monitores) {
    if (monitores.empty()) return {x, y};
    const Geometria punto{1, 1, x, y};
    const Geometria menu = dentro(Geometria{w, h, x, y}, mas_cercano(punto, monitores).zona);
    return {menu.x, menu.y};
}

}  // namespace morvane
