/*
 * Portable integer loops for the resampler, plus the choice of which set of loops the program
 * uses. Pixels are optionally premultiplied, filtered along rows, then down columns, and finally
 * divided by alpha again. Both filters start their sums at half a unit, so the closing shift
 * rounds to nearest. The vector versions must match these results byte for byte.
 */
#include "imagen/nucleos.h"

#include <algorithm>
#include <array>
#include <functional>

namespace morvane::imagen {

namespace {

// Negative weights can push a sum below 0 or above 255, so it is clamped before narrowing; a plain
// cast would wrap.
inline uint8_t saturar(int v, int precision) { return static_cast<uint8_t>(std::clamp(v >> precision, 0, 255)); }

void horizontal_fila(const uint8_t* fila, const Coeficientes& c, uint8_t* salida) {
    const int taps = c.taps;
    const int media = 1 << (PRECISION_22 - 1);
    for (int i = 0; i < c.salida; ++i) {
        const int d = c.desde[i];
        // Skipping d weights must go with skipping d pixels below, or weights and pixels fall out
        // of step.
        const int32_t* k = &c.peso22[static_cast<size_t>(i) * taps + d];
        const uint8_t* p = fila + static_cast<size_t>(c.inicio[i] + d) * 4;
        int s0 = media, s1 = media, s2 = media, s3 = media;
        for (int x = 0; x < c.cuantos[i]; ++x, p += 4) {
            s0 += p[0] * k[x];
            s1 += p[1] * k[x];
            s2 += p[2] * k[x];
            s3 += p[3] * k[x];
        }
        uint8_t* o = salida + static_cast<size_t>(i) * 4;
        o[0] = saturar(s0, PRECISION_22);
        o[1] = saturar(s1, PRECISION_22);
        o[2] = saturar(s2, PRECISION_22);
        o[3] = saturar(s3, PRECISION_22);
    }
}

void horizontal(const uint8_t* const* filas, uint8_t* const* salidas, int n, const Coeficientes& c) {
    for (int f = 0; f < n; ++f) horizontal_fila(filas[f], c, salidas[f]);
}

void vertical(const uint8_t* const* filas, const int16_t* k, int n, int precision, uint8_t* salida, int bytes) {
    const int media = 1 << (precision - 1);
    for (int b = 0; b < bytes; ++b) {
        int s = media;
        for (int j = 0; j < n; ++j) s += filas[j][b] * k[j];
        salida[b] = saturar(s, precision);
    }
}

inline uint8_t por_alfa(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    // Divides by 255 with rounding, without a division: 200 * 128 gives t = 25728, then (100 +
    // 25728) >> 8 = 100.
    return static_cast<uint8_t>(((t >> 8) + t) >> 8);
}

void premultiplicar(const uint8_t* rgba, uint8_t* salida, int pixeles) {
    for (int i = 0; i < pixeles; ++i, rgba += 4, salida += 4) {
        const unsigned a = rgba[3];
        salida[0] = por_alfa(rgba[0], a);
        salida[1] = por_alfa(rgba[1], a);
        salida[2] = por_alfa(rgba[2], a);
        salida[3] = static_cast<uint8_t>(a);
    }
}

// entre[a][c] = c * 255 / a, clipped: resampling can leave a colour above
// its alpha.
const std::array<std::array<uint8_t, 256>, 256>& tabla_division() {
    // Built once, on first use. For alpha 128, colour 100 gives 199, while 200 would give 398 and
    // is clipped to 255.
    static const auto t = [] {
        std::array<std::array<uint8_t, 256>, 256> r{};
        for (int a = 1; a < 256; ++a)
            for (int c = 0; c < 256; ++c) r[a][c] = static_cast<uint8_t>(std::min(255, 255 * c / a));
        return r;
    }();
    return t;
}

void despremultiplicar(uint8_t* rgba, int pixeles) {
    const auto& t = tabla_division();
    for (int i = 0; i < pixeles; ++i, rgba += 4) {
        const uint8_t a = rgba[3];
        // Alpha 255 changes nothing; alpha 0 has no quotient, and its zero-filled table row would
        // wipe the colour bytes.
        if (a == 255 || a == 0) continue;
        rgba[0] = t[a][rgba[0]];
        rgba[1] = t[a][rgba[1]];
        rgba[2] = t[a][rgba[2]];
    }
}

}  // namespace

const Nucleos& nucleos_escalares() {
    static const Nucleos n{horizontal, vertical, premultiplicar, despremultiplicar};
    return n;
}

const Nucleos& nucleos() {
    static const Nucleos& n = [] {
        const auto simd = nucleos_simd();
        // The list runs slowest first, so the last is taken. The reference outlives the local
        // vector, which holds only pointers to the tables.
        return simd.empty() ? std::cref(nucleos_escalares()) : std::cref(*simd.back());
    }();
    return n;
}

}  // namespace morvane::imagen
