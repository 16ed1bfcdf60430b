#include "imagen/guardia.h"

#include <algorithm>

namespace morvane::imagen {

namespace {

constexpr uint8_t SOI = 0xd8, EOI = 0xd9, SOS = 0xda, DHT = 0xc4, TEM = 0x01;
constexpr uint8_t SOF_PROGRESIVA = 0xc2;

bool sin_longitud(uint8_t m) { return m == SOI || m == EOI || m == TEM || (m >= 0xd0 && m <= 0xd7); }
bool es_sof(uint8_t m) { return m == 0xc0 || m == 0xc1 || m == SOF_PROGRESIVA; }  // the frames the decoder reads

// Bytes as the decoder reads them: past the end, zeros.
uint8_t en(const uint8_t* d, size_t n, size_t p) { return p < n ? d[p] : 0; }

// Which Huffman tables the file has defined so far: [class (0 DC, 1 AC)][id].
using Definidas = bool[2][4];

// The tables of one DHT segment starting at p, read as the decoder reads
// them: per table a class/id byte, 16 counts and as many symbols as the
// counts add up to, while the declared length lasts (the decoder reads a
// table whole even where the segment ends early). False if a table is too
// large; otherwise *fin is the end of the segment, or 0 where the decoder
// stops with an error of its own.
bool dht_sano(const uint8_t* d, size_t n, size_t p, long restante, Definidas& definidas, size_t* fin) {
    *fin = 0;
    while (restante > 0) {
        const uint8_t clase = en(d, n, p) >> 4, id = en(d, n, p) & 15;
        if (clase > 1 || id > 3) return true;  // the decoder refuses it
        size_t simbolos = 0;
        for (size_t k = 1; k <= 16; ++k) simbolos += en(d, n, p + k);
        if (simbolos > 256) return false;
        definidas[clase][id] = true;
        p += 17 + simbolos;
        restante -= static_cast<long>(17 + simbolos);
        if (p >= n) return true;
    }
    if (restante == 0) *fin = p;
    return true;
}

// A scan header at p (past its length) names for each component a DC and an
// AC table; false when the decoder would decode with one that no DHT
// defined, whose contents are then whatever its memory held. A progressive
// DC scan uses only the DC table, and its refinements none; a progressive
// AC scan only the AC table; a sequential scan both.
bool escaneo_definido(const uint8_t* d, size_t n, size_t p, bool progresiva, const Definidas& definidas) {
    const int componentes = en(d, n, p);
    if (componentes < 1 || componentes > 4) return true;  // the decoder refuses it
    const size_t fin = p + 1 + 2 * static_cast<size_t>(componentes);
    const uint8_t inicio_espectral = en(d, n, fin), aproximacion_alta = en(d, n, fin + 2) >> 4;
    const bool usa_dc = !progresiva || (inicio_espectral == 0 && aproximacion_alta == 0);
    const bool usa_ac = !progresiva || inicio_espectral != 0;
    for (int c = 0; c < componentes; ++c) {
        const uint8_t q = en(d, n, p + 2 + 2 * static_cast<size_t>(c));
        const uint8_t dc = q >> 4, ac = q & 15;
        if (dc > 3 || ac > 3) return true;  // the decoder refuses it
        if ((usa_dc && !definidas[0][dc]) || (usa_ac && !definidas[1][ac])) return false;
    }
    return true;
}

}  // namespace

bool tablas_huffman_sanas(const uint8_t* d, size_t n) {
    // The decoder takes any number of 0xFF fill bytes before a marker, the
    // start marker included.
    if (n < 2 || d[0] != 0xff) return true;
    size_t i = 1;
    while (i < n && d[i] == 0xff) ++i;
    if (i >= n || d[i] != SOI) return true;
    ++i;
    Definidas definidas = {};
    bool progresiva = false, con_marco = false;
    // Walk the segments the way the decoder does: skip padding up to the next
    // 0xFF, fill bytes, then the marker; after a scan header, skip the
    // entropy-coded data up to the first marker that is not a restart.
    while (i < n) {
        while (i < n && d[i] != 0xff) ++i;
        while (i < n && d[i] == 0xff) ++i;
        if (i >= n) break;
        const uint8_t m = d[i++];
        if (m == EOI) break;
        if (m == 0 || sin_longitud(m)) continue;
        if (n - i < 2) break;
        const size_t largo = static_cast<size_t>(d[i] << 8 | d[i + 1]);
        if (largo < 2) break;
        if (m == DHT) {
            size_t fin = 0;
            if (!dht_sano(d, n, i + 2, static_cast<long>(largo) - 2, definidas, &fin)) return false;
            if (fin == 0) break;
            i = fin;
            continue;
        }
        if (es_sof(m) && !con_marco) progresiva = m == SOF_PROGRESIVA, con_marco = true;
        if (m == SOS && !escaneo_definido(d, n, i + 2, progresiva, definidas)) return false;
        i += largo;
        if (m == SOS) {
            while (i + 1 < n &&
                   !(d[i] == 0xff && d[i + 1] != 0 && d[i + 1] != 0xff && !(d[i + 1] >= 0xd0 && d[i + 1] <= 0xd7)))
                ++i;
        }
    }
    return true;
}

namespace {

// Little-endian, as the decoder reads it: past the end, zeros.
uint32_t le(const uint8_t* d, size_t n, size_t p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | en(d, n, p + static_cast<size_t>(i));
    return v;
}

}  // namespace

bool bmp_completo(const uint8_t* d, size_t n) {
    if (n < 2 || d[0] != 'B' || d[1] != 'M') return true;
    // Every field is read as the decoder reads it, zeros past the end: a
    // file too short for its own header declares its size all the same.
    const uint32_t cabecera = le(d, n, 14, 4);
    int64_t ancho, alto;
    uint32_t bits;
    int32_t compresion = 0;  // signed, as the decoder reads it: a value with the high bit set counts as none
    if (cabecera == 12) {
        ancho = le(d, n, 18, 2), alto = le(d, n, 20, 2), bits = le(d, n, 24, 2);
    } else if (cabecera == 40 || cabecera == 56 || cabecera == 108 || cabecera == 124) {
        ancho = static_cast<int32_t>(le(d, n, 18, 4)), alto = static_cast<int32_t>(le(d, n, 22, 4));
        bits = le(d, n, 28, 2), compresion = static_cast<int32_t>(le(d, n, 30, 4));
    } else {
        return true;  // the decoder refuses it
    }
    if (n < 14 + cabecera) return false;
    if (alto < 0) alto = -alto;                                                           // rows stored top to bottom
    if (ancho <= 0 || compresion >= 4 || compresion == 1 || compresion == 2) return true;  // the decoder refuses these
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return true;
    const int64_t fila = (ancho * bits + 31) / 32 * 4;
    const int64_t inicio = std::max<int64_t>(le(d, n, 10, 4), 14 + cabecera);
    return inicio + fila * alto <= static_cast<int64_t>(n);
}

bool gif_completo(const uint8_t* d, size_t n) {
    // The signature as the decoder checks it: GIF87a or GIF89a.
    if (n < 6 || d[0] != 'G' || d[1] != 'I' || d[2] != 'F' || d[3] != '8' || (d[4] != '7' && d[4] != '9') ||
        d[5] != 'a')
        return true;
    // The logical screen descriptor: size, flags, background, aspect.
    if (n < 13) return false;
    const int64_t pixeles = int64_t{le(d, n, 6, 2)} * le(d, n, 8, 2);
    return pixeles <= int64_t{8192} * 8 * static_cast<int64_t>(n);
}

}  // namespace morvane::imagen
