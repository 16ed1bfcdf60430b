// Where a window's content lies on the screen: the box of its pixels that
// are not its background, read from the screen itself.
#pragma once

#include "support/proceso.h"
#include "support/servidor_x.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

namespace prueba {

// In window coordinates; right and bottom exclusive.
struct Caja {
    int izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
    bool operator==(const Caja&) const = default;
};

inline void PrintTo(const Caja& c, std::ostream* os) {
    *os << (c.derecha - c.izquierda) << "x" << (c.abajo - c.arriba) << " at (" << c.izquierda << ", " << c.arriba
        << ")";
}

// No edge of one more than `margen` pixels from the same edge of the other.
inline bool cerca(const Caja& a, const Caja& b, int margen) {
    return std::abs(a.izquierda - b.izquierda) <= margen && std::abs(a.arriba - b.arriba) <= margen &&
           std::abs(a.derecha - b.derecha) <= margen && std::abs(a.abajo - b.abajo) <= margen;
}

// The box of the pixels of the screen rectangle (x, y, w, h) that are none
// of `fondos`, once two looks agree (the first drawing may still be on its
// way); nothing if there are none or the screen cannot be read.
inline std::optional<Caja> tinta(int x, int y, int w, int h, const std::vector<uint32_t>& fondos) {
    auto mirar = [&]() -> std::optional<Caja> {
        const auto v = pixeles(x, y, w, h);
        if (v.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return std::nullopt;
        std::optional<Caja> c;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint32_t p = v[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)];
                if (std::find(fondos.begin(), fondos.end(), p) != fondos.end()) continue;
                if (!c) c = Caja{i, j, i + 1, j + 1};
                c->izquierda = std::min(c->izquierda, i);
                c->arriba = std::min(c->arriba, j);
                c->derecha = std::max(c->derecha, i + 1);
                c->abajo = std::max(c->abajo, j + 1);
            }
        return c;
    };
    std::optional<Caja> ultima;
    esperar_hasta([&] {
        const auto ahora = mirar();
        const bool quieta = ahora && ahora == ultima;
        ultima = ahora;
        if (!quieta) dormir(std::chrono::milliseconds(200));
        return quieta;
    });
    return ultima;
}

}  // namespace prueba
