#include "window/region.h"

#include <algorithm>

namespace morvane {

std::string_view nombre_region(Region r) {
    switch (r) {
        case Region::nw: return "nw";
        case Region::ne: return "ne";
        case Region::sw: return "sw";
        case Region::se: return "se";
        case Region::w: return "w";
        case Region::e: return "e";
        case Region::n: return "n";
        case Region::s: return "s";
        case Region::move: break;
    }
    return "move";
}

Region region_en(int x, int y, int w, int h, bool resize_mode) {
    if (!resize_mode) return Region::move;
    const bool left = x <= MARGEN_BORDE;
    const bool right = x >= w - MARGEN_BORDE;
    const bool top = y <= MARGEN_BORDE;
    const bool bottom = y >= h - MARGEN_BORDE;
    // The order decides where zones overlap in small windows.
    if (top && left) return Region::nw;
    if (top && right) return Region::ne;
    if (bottom && left) return Region::sw;
    if (bottom && right) return Region::se;
    if (left) return Region::w;
    if (right) return Region::e;
    if (top) return Region::n;
    if (bottom) return Region::s;
    return Region::move;
}

Geometria geometria_arrastrada(Region r, const Geometria& inicio, int dx, int dy) {
    Geometria g = inicio;
    if (r == Region::move) {
        g.x = inicio.x + dx;
        g.y = inicio.y + dy;
        return g;
    }
    const std::string_view letras = nombre_region(r);
    const auto mueve = [&](char borde) { return letras.find(borde) != std::string_view::npos; };
    if (mueve('e')) g.w = std::max(20, inicio.w + dx);
    if (mueve('s')) g.h = std::max(15, inicio.h + dy);
    if (mueve('w')) {
        g.w = std::max(20, inicio.w - dx);
        g.x = inicio.x + (inicio.w - g.w);  // the right edge stays put
    }
    if (mueve('n')) {
        g.h = std::max(15, inicio.h - dy);
        g.y = inicio.y + (inicio.h - g.h);  // the bottom edge stays put
    }
    return g;
}

std::string cadena_geometria(const Geometria& g) {
    return std::to_string(g.w) + "x" + std::to_string(g.h) + cadena_posicion(g.x, g.y);
}

std::string cadena_posicion(int x, int y) {
    // Appended piece by piece: MinGW's GCC 12 warns falsely (-Wrestrict)
    // about a literal + std::string&& once it inlines it.
    std::string s = "+";
    s += std::to_string(x);
    s += '+';
    s += std::to_string(y);
    return s;
}

}  // namespace morvane
