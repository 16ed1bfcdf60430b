// AVX2 versions of the inner loops (see nucleos.h). Only functions marked
// with the avx2 target use the instructions, and only after the processor
// said it has them, so the rest of the program runs on any x86-64.
#include "imagen/nucleos.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#include <immintrin.h>

#define AVX2 __attribute__((target("avx2")))

namespace morvane::imagen {

namespace {

// Four pixels (16 bytes) in each lane of a broadcast load become 16-bit
// pairs of the same channel: lane 0 (R0 R1 G0 G1 B0 B1 A0 A1), lane 1 the
// same for pixels 2 and 3, ready for madd with (k0 k1) and (k2 k3).
AVX2 inline __m256i mascara_pares() {
    return _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                            8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
}

// One window of `grupos` groups of four pixels against its split weights:
// the two halves' sums joined (wrapping adds give the exact total, which fits
// an int32 as in Pillow), still spread over the two lanes.
AVX2 inline __m256i ventana_h(const uint8_t* p, const __m256i* k, int grupos, __m256i mascara) {
    __m256i alto0 = _mm256_setzero_si256(), bajo0 = _mm256_setzero_si256();
    __m256i alto1 = _mm256_setzero_si256(), bajo1 = _mm256_setzero_si256();
    int g = 0;
    // Two groups per turn: fewer loop instructions per multiply.
    for (; g + 2 <= grupos; g += 2, p += 32, k += 4) {
        const __m256i px0 = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), mascara);
        const __m256i px1 = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))), mascara);
        alto0 = _mm256_add_epi32(alto0, _mm256_madd_epi16(px0, _mm256_loadu_si256(k)));
        bajo0 = _mm256_add_epi32(bajo0, _mm256_madd_epi16(px0, _mm256_loadu_si256(k + 1)));
        alto1 = _mm256_add_epi32(alto1, _mm256_madd_epi16(px1, _mm256_loadu_si256(k + 2)));
        bajo1 = _mm256_add_epi32(bajo1, _mm256_madd_epi16(px1, _mm256_loadu_si256(k + 3)));
    }
    if (g < grupos) {
        const __m256i px = _mm256_shuffle_epi8(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), mascara);
        alto0 = _mm256_add_epi32(alto0, _mm256_madd_epi16(px, _mm256_loadu_si256(k)));
        bajo0 = _mm256_add_epi32(bajo0, _mm256_madd_epi16(px, _mm256_loadu_si256(k + 1)));
    }
    const __m256i alto = _mm256_add_epi32(alto0, alto1), bajo = _mm256_add_epi32(bajo0, bajo1);
    return _mm256_add_epi32(_mm256_slli_epi32(alto, BITS_BAJOS), bajo);
}

// Lanes of two windows added: (a's RGBA sums | b's RGBA sums), rounded.
AVX2 inline __m256i juntar(__m256i a, __m256i b) {
    const __m256i s = _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
    return _mm256_srai_epi32(_mm256_add_epi32(s, _mm256_set1_epi32(1 << (PRECISION_22 - 1))), PRECISION_22);
}

AVX2 void horizontal(const uint8_t* fila, const Coeficientes& c, uint8_t* salida) {
    const __m256i mascara = mascara_pares();
    const int grupos = c.taps / 4;
    const __m256i* k = reinterpret_cast<const __m256i*>(c.peso_avx2.data());
    const size_t paso = static_cast<size_t>(grupos) * 2;
#define ventana(i) ventana_h(fila + static_cast<size_t>(c.inicio[i]) * 4, k + (i) * paso, grupos, mascara)
    int i = 0;
    // Four outputs at a time share the final packing.
    for (; i + 4 <= c.salida; i += 4) {
        const __m256i ab = juntar(ventana(i), ventana(i + 1));
        const __m256i cd = juntar(ventana(i + 2), ventana(i + 3));
        // packs/packus work per lane: bytes come out as (a c a c | b d b d).
        const __m256i b8 = _mm256_packus_epi16(_mm256_packs_epi32(ab, cd), _mm256_setzero_si256());
        const __m256i orden = _mm256_permutevar8x32_epi32(b8, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(salida + static_cast<size_t>(i) * 4), _mm256_castsi256_si128(orden));
    }
    for (; i < c.salida; ++i) {
        const __m256i a = juntar(ventana(i), _mm256_setzero_si256());
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(_mm256_castsi256_si128(a), _mm_setzero_si128()), _mm_setzero_si128());
        const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(b));
        __builtin_memcpy(salida + static_cast<size_t>(i) * 4, &v, 4);
    }
#undef ventana
}

// 32 bytes of output from n rows; weights taken in pairs so that madd
// multiplies two rows at once.
AVX2 inline void vertical_bloque(const uint8_t* const* filas, const int16_t* k, int n, __m256i media,
                                 __m128i desplazamiento, int b, uint8_t* salida) {
    const __m256i cero = _mm256_setzero_si256();
    __m256i s0 = media, s1 = media, s2 = media, s3 = media;
    int j = 0;
    for (; j + 1 < n; j += 2) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(filas[j] + b));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(filas[j + 1] + b));
        const __m256i kk = _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(k[j + 1])) << 16) |
                                                              static_cast<uint16_t>(k[j])));
        const __m256i bajo = _mm256_unpacklo_epi8(a, c), alto = _mm256_unpackhi_epi8(a, c);
        s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(bajo, cero), kk));
        s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(bajo, cero), kk));
        s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(alto, cero), kk));
        s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(alto, cero), kk));
    }
    if (j < n) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(filas[j] + b));
        const __m256i kk = _mm256_set1_epi32(static_cast<uint16_t>(k[j]));
        const __m256i bajo = _mm256_unpacklo_epi8(a, cero), alto = _mm256_unpackhi_epi8(a, cero);
        s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi16(bajo, cero), kk));
        s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi16(bajo, cero), kk));
        s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi16(alto, cero), kk));
        s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi16(alto, cero), kk));
    }
    s0 = _mm256_sra_epi32(s0, desplazamiento);
    s1 = _mm256_sra_epi32(s1, desplazamiento);
    s2 = _mm256_sra_epi32(s2, desplazamiento);
    s3 = _mm256_sra_epi32(s3, desplazamiento);
    const __m256i r = _mm256_packus_epi16(_mm256_packs_epi32(s0, s1), _mm256_packs_epi32(s2, s3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(salida + b), r);
}

AVX2 void vertical(const uint8_t* const* filas, const int16_t* k, int n, int precision, uint8_t* salida, int bytes) {
    if (bytes < 32) {
        nucleos_escalares().vertical(filas, k, n, precision, salida, bytes);
        return;
    }
    const __m256i media = _mm256_set1_epi32(1 << (precision - 1));
    const __m128i desplazamiento = _mm_cvtsi32_si128(precision);
    int b = 0;
    for (; b + 32 <= bytes; b += 32) vertical_bloque(filas, k, n, media, desplazamiento, b, salida);
    // The last block overlaps the one before; it writes the same values again.
    if (b < bytes) vertical_bloque(filas, k, n, media, desplazamiento, bytes - 32, salida);
}

AVX2 void premultiplicar(const uint8_t* rgba, uint8_t* salida, int pixeles) {
    const __m256i cero = _mm256_setzero_si256();
    const __m256i redondeo = _mm256_set1_epi16(128);
    const __m256i alfas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                           6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i solo_alfa = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= pixeles; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + i * 4));
        __m256i bajo = _mm256_unpacklo_epi8(v, cero), alto = _mm256_unpackhi_epi8(v, cero);
        __m256i t0 = _mm256_add_epi16(_mm256_mullo_epi16(bajo, _mm256_shuffle_epi8(bajo, alfas)), redondeo);
        __m256i t1 = _mm256_add_epi16(_mm256_mullo_epi16(alto, _mm256_shuffle_epi8(alto, alfas)), redondeo);
        t0 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(t0, 8), t0), 8);
        t1 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(t1, 8), t1), 8);
        const __m256i r = _mm256_blendv_epi8(_mm256_packus_epi16(t0, t1), v, solo_alfa);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(salida + i * 4), r);
    }
    if (i < pixeles) nucleos_escalares().premultiplicar(rgba + i * 4, salida + i * 4, pixeles - i);
}

}  // namespace

const Nucleos* nucleos_avx2() {
    static const Nucleos n{horizontal, vertical, premultiplicar};
    static const bool hay = __builtin_cpu_supports("avx2");
    return hay ? &n : nullptr;
}

}  // namespace morvane::imagen

#else

namespace morvane::imagen {
const Nucleos* nucleos_avx2() { return nullptr; }
}  // namespace morvane::imagen

#endif
