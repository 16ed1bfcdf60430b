#include "support/menu_nativo.h"

#include "support/servidor_x.h"

#include <algorithm>
#include <map>

namespace prueba::wine {

namespace {

// Rows this close to the menu's top or bottom belong to its frame.
constexpr int MARCO = 4;

}  // namespace

std::vector<Rect> menus_abiertos() {
    std::vector<Rect> r;
    for (const auto& v : ventanas_de_morvane())
        if (v.clase == "#32768") r.push_back(v.rect);
    return r;
}

std::vector<int> medios_de_entradas(const Rect& m, const std::vector<int>& grupos) {
    const int w = m.ancho(), h = m.alto();
    const std::vector<uint32_t> px = pixeles(m.izquierda, m.arriba, w, h);
    if (px.size() != static_cast<size_t>(w) * static_cast<size_t>(h) || w < 20) return {};
    std::map<uint32_t, int> cuenta;
    for (uint32_t p : px) ++cuenta[p];
    const uint32_t fondo =
        std::max_element(cuenta.begin(), cuenta.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // Not drawn yet: the screen below still shows through.
    if (fondo == 0x000000 || fondo == FONDO || cuenta.size() < 3) return {};

    // A separator is a thin line of one colour other than the background
    // across the middle of the menu; text never makes such a row.
    auto es_linea = [&](int y) {
        const uint32_t c = px[static_cast<size_t>(y) * w + w / 2];
        if (c == fondo) return false;
        for (int x = w / 10; x < w - w / 10; ++x)
            if (px[static_cast<size_t>(y) * w + x] != c) return false;
        return true;
    };
    std::vector<int> separadores;  // the middle of each line group
    for (int y = MARCO; y < h - MARCO;) {
        if (!es_linea(y)) {
            ++y;
            continue;
        }
        int fin = y;
        while (fin + 1 < h - MARCO && es_linea(fin + 1)) ++fin;
        // Thicker bands are a highlighted entry, not a separator.
        if (fin - y < 3) separadores.push_back(m.arriba + (y + fin) / 2);
        y = fin + 1;
    }
    if (separadores.size() + 1 != grupos.size()) return {};

    std::vector<int> bordes{m.arriba + MARCO - 1};
    bordes.insert(bordes.end(), separadores.begin(), separadores.end());
    bordes.push_back(m.abajo - MARCO + 1);
    std::vector<int> medios;
    for (size_t g = 0; g < grupos.size(); ++g) {
        const int n = grupos[g];
        const double alto = static_cast<double>(bordes[g + 1] - bordes[g]) / n;
        for (int k = 0; k < n; ++k) medios.push_back(bordes[g] + static_cast<int>(alto * (k + 0.5)));
        if (g + 1 < grupos.size()) medios.push_back(bordes[g + 1]);  // the separator's own place
    }
    return medios;
}

}  // namespace prueba::wine
