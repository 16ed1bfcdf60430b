// The inner loops of the resampler, in a portable version and, on x86,
// vector versions chosen at run time. Both give the same bytes: the weights are
// the same 16-bit integers and integer sums do not depend on their order.
#pragma once

#include "imagen/coeficientes.h"

#include <cstdint>
#include <vector>

namespace morvane::imagen {

inline constexpr int FILAS_HORIZONTAL = 4;

struct Nucleos {
    // n rows (1 to FILAS_HORIZONTAL): c.salida RGBA pixels into salidas[i]
    // from the c.entrada pixels of filas[i].
    void (*horizontal)(const uint8_t* const* filas, uint8_t* const* salidas, int n, const Coeficientes& c);
    // One output row of `bytes` bytes from n rows weighted by k[0..n-1].
    void (*vertical)(const uint8_t* const* filas, const int16_t* k, int n, int precision, uint8_t* salida, int bytes);
    // Colour times alpha, as Pillow's RGBA to RGBa conversion rounds it.
    void (*premultiplicar)(const uint8_t* rgba, uint8_t* salida, int pixeles);
    // Back from premultiplied to straight alpha, in place, as Pillow's RGBa
    // to RGBA conversion rounds it: colour * 255 / alpha, truncated, clipped.
    void (*despremultiplicar)(uint8_t* rgba, int pixeles);
};

const Nucleos& nucleos_escalares();
// The vector sets this processor runs (AVX2, AVX-VNNI), slowest first;
// empty when it has none or the compiler targets another processor.
std::vector<const Nucleos*> nucleos_simd();
// The fastest set this processor runs.
const Nucleos& nucleos();

}  // namespace morvane::imagen
