#include "window/region.h"

#include <algorithm>
#include <charconv>
#include <system_error>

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

namespace {

// The whole number at the front of `s`, which it then drops.
std::optional<int> numero(std::string_view& s) {
    int n = 0;
    const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || fin == s.data()) return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(fin - s.data()));
    return n;
}

bool tomar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// A place after its sign: from the near edge after "+", from the far edge
// after "-", where `largo` is the window's size along it.
std::optional<int> lugar(std::string_view& s, int pantalla, int largo) {
    const bool desde_el_final = tomar(s, '-');
    if (!desde_el_final && !tomar(s, '+')) return std::nullopt;
    const std::optional<int> n = numero(s);
    if (!n) return std::nullopt;
    return desde_el_final ? pantalla - *n - largo : *n;
}

}  // namespace

std::optional<Geometria> leer_geometria(std::string_view s, int ancho_pantalla, int alto_pantalla) {
    Geometria g;
    const std::optional<int> w = numero(s);
    if (!w || !tomar(s, 'x')) return std::nullopt;
    const std::optional<int> h = numero(s);
    if (!h || *w < 0 || *h < 0) return std::nullopt;
    const std::optional<int> x = lugar(s, ancho_pantalla, *w);
    const std::optional<int> y = x ? lugar(s, alto_pantalla, *h) : std::nullopt;
    if (!y || !s.empty()) return std::nullopt;
    return Geometria{*w, *h, *x, *y};
}

}  // namespace morvane
