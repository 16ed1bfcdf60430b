// The stb_image decoder, compiled into the program so that it stays one
// executable on every platform. Files are read by decodificacion.cpp, so the
// decoder needs no stdio of its own.
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// A hostile file can make the decoder ask for far more than its header
// promised (an inflate bomb inside a small PNG); past this any request fails
// like an out-of-memory, which ends the decoding with an error. The largest
// honest request, the raw rows of a 16-bit RGBA PNG at the pixel limit, is
// about 800 MB.
constexpr size_t TOPE_RESERVA = size_t{1} << 30;

// Every byte the decoder gets is zeroed: a hostile file can make it read
// parts of its state that the file never set (tables, buffers), and those
// then hold zeros, the same on every run, never what the memory held before.
// A large block comes zeroed from the system and costs nothing until it is
// written, which matters: a file can claim a gigabyte of data it never
// holds. So a block grows into a fresh zeroed one, not by clearing the tail
// of a reallocated one, which would touch all of it.
void* reservar(size_t n) { return n > TOPE_RESERVA ? nullptr : std::calloc(n, 1); }
void* rehacer(void* p, size_t antes, size_t n) {
    if (n > TOPE_RESERVA) return nullptr;
    if (n <= antes) return std::realloc(p, n);
    void* q = std::calloc(n, 1);
    if (!q) return nullptr;  // p stays, as after a failed realloc
    if (p) std::memcpy(q, p, antes);
    std::free(p);
    return q;
}

}  // namespace

#define STBI_MALLOC(n) reservar(n)
// The decoder grows its buffers only through the sized form, so each growth
// knows which bytes are new.
#define STBI_REALLOC_SIZED(p, antes, n) rehacer(p, antes, n)
#define STBI_FREE(p) std::free(p)
#define STBI_NO_STDIO
// Only the formats a logo comes in: each decoder less is less code that a
// hostile file can reach.
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "imagen/stb_image_api.h"

namespace morvane::imagen::stb {

bool info(const unsigned char* datos, int n, int* ancho, int* alto) {
    int canales = 0;
    if (stbi_info_from_memory(datos, n, ancho, alto, &canales)) return true;
    // Having tried every format, stb_image always says "unknown image type";
    // the format that the signature names tells what is wrong with the file.
    stbi__context s;
    stbi__start_mem(&s, datos, n);
    stbi__err("unknown image type", "");
    if (n >= 8 && std::memcmp(datos, "\x89PNG\r\n\x1a\n", 8) == 0)
        stbi__png_info(&s, ancho, alto, &canales);
    else if (n >= 2 && datos[0] == 0xff && datos[1] == 0xd8)
        stbi__jpeg_info(&s, ancho, alto, &canales);
    else if (n >= 2 && datos[0] == 'B' && datos[1] == 'M')
        stbi__bmp_info(&s, ancho, alto, &canales);
    else if (n >= 4 && std::memcmp(datos, "GIF8", 4) == 0)
        stbi__gif_info(&s, ancho, alto, &canales);
    return false;
}

unsigned char* cargar_rgba(const unsigned char* datos, int n, int* ancho, int* alto) {
    int canales = 0;
    return stbi_load_from_memory(datos, n, ancho, alto, &canales, 4);
}

void liberar(void* p) { stbi_image_free(p); }

const char* motivo() { return stbi_failure_reason(); }

}  // namespace morvane::imagen::stb
