// The inner loops of the resampler, in a portable version and, on x86, an
// AVX2 version chosen at run time. Both give the same bytes: the weights are
// the same 16-bit integers and integer sums do not depend on their order.
#pragma once

#include "imagen/coeficientes.h"

#include <cstdint>

namespace morvane::imagen {

struct Nucleos {
    // One row: c.salida RGBA pixels from a row of c.entrada pixels.
    void (*horizontal)(const uint8_t* fila, const Coeficientes& c, uint8_t* salida);
    // One output row of `bytes` bytes from n rows weighted by k[0..n-1].
    void (*vertical)(const uint8_t* const* filas, const int16_t* k, int n, int precision, uint8_t* salida,
                     int bytes);
    // Colour times alpha, as Pillow's RGBA to RGBa conversion rounds it.
    void (*premultiplicar)(const uint8_t* rgba, uint8_t* salida, int pixeles);
};

const Nucleos& nucleos_escalares();
// nullptr when the processor or the compiler has no AVX2.
const Nucleos* nucleos_avx2();
// The fastest set this processor runs.
const Nucleos& nucleos();

// Back from premultiplied to straight alpha, in place (Pillow's rounding).
void despremultiplicar(uint8_t* rgba, int pixeles);

}  // namespace morvane::imagen
