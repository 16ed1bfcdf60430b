// Lanczos3 weights for one axis, from `entrada` to `salida` samples, in
// fixed point. Computed as Pillow computes them (the reference the output is
// compared with). A cover keeps the tables it last used (CacheCoeficientes),
// since an edge drag changes one axis at a time and the other one's table is
// reused.
//
// The horizontal pass uses Pillow's own 22-bit integers, so its 8-bit rows
// are Pillow's exactly; the vertical pass uses 16-bit weights (as many
// fraction bits as fit), which keeps it within one level of Pillow and lets
// one instruction multiply two rows.
#pragma once

#include "imagen/hilos.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace morvane::imagen {

inline constexpr int PRECISION_22 = 22;  // 8 bits of value and 2 of headroom in an int32
inline constexpr int BITS_BAJOS = 11;

struct Coeficientes {
    int entrada = 0;
    int salida = 0;
    double tramo = 0;  // the input length that the output spans (see coeficientes)
    // Taps per output sample, a multiple of 4; window j of output i reads
    // input samples inicio[i] .. inicio[i] + taps - 1 (all inside the input
    // whenever taps <= entrada).
    int taps = 0;
    int precision = 0;      // fraction bits of `peso` (16-bit)
    int maximo_reales = 0;  // the largest `cuantos`
    std::vector<int> inicio;
    std::vector<int> desde;       // first tap of the window with a weight
    std::vector<int> cuantos;     // taps with a weight, from `desde` on
    std::vector<int16_t> peso;    // salida * taps, zero outside desde .. desde + cuantos
    std::vector<int32_t> peso22;  // the same with PRECISION_22 fraction bits
    // peso22 laid out for the AVX2 horizontal kernel, each weight split as
    // alto * 2^11 + bajo so that both halves fit 16-bit multiplies: per group
    // of four taps, the alto halves as (k0 k1) four times then (k2 k3) four
    // times, then the bajo halves likewise. Empty when the table would be
    // too large (the portable kernel then serves).
    std::vector<int16_t> peso_avx2;
};

// The table for one axis, built afresh; shared and never changed once
// built. The output spans `tramo` input samples, entrada when 0 or less;
// less than entrada where the input was first reduced by a box that does not
// divide its length, so that its last sample stands for a part of a box.
// Each window's weights add up to exactly one, in both precisions.
std::shared_ptr<const Coeficientes> calcular_coeficientes(int entrada, int salida, double tramo = 0);

// The tables last built, most recent first, for whoever resizes again and
// again (the covers, made at start-up); the resampler's threads share it.
class CacheCoeficientes {
public:
    // calcular_coeficientes's table, built only when none of the last few
    // has the same sizes and span.
    std::shared_ptr<const Coeficientes> obtener(int entrada, int salida, double tramo = 0);

private:
    Cerrojo cerrojo_;
    std::list<std::shared_ptr<const Coeficientes>> tablas_;
};

}  // namespace morvane::imagen
