// The stb_image decoder, compiled into the program so that it stays one
// executable on every platform. Files are read by decodificacion.cpp, so the
// decoder needs no stdio of its own.
#include <cstddef>
#include <cstdlib>

namespace {

// A hostile file can make the decoder ask for far more than its header
// promised (an inflate bomb inside a small PNG); past this any request fails
// like an out-of-memory, which ends the decoding with an error.
constexpr size_t TOPE_RESERVA = size_t{1} << 31;

void* reservar(size_t n) { return n > TOPE_RESERVA ? nullptr : std::malloc(n); }
void* rehacer(void* p, size_t n) { return n > TOPE_RESERVA ? nullptr : std::realloc(p, n); }

}  // namespace

#define STBI_MALLOC(n) reservar(n)
#define STBI_REALLOC(p, n) rehacer(p, n)
#define STBI_FREE(p) std::free(p)
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "imagen/stb_image_api.h"

namespace morvane::imagen::stb {

bool info(const unsigned char* datos, int n, int* ancho, int* alto) {
    int canales = 0;
    return stbi_info_from_memory(datos, n, ancho, alto, &canales) != 0;
}

unsigned char* cargar_rgba(const unsigned char* datos, int n, int* ancho, int* alto) {
    int canales = 0;
    return stbi_load_from_memory(datos, n, ancho, alto, &canales, 4);
}

void liberar(void* p) { stbi_image_free(p); }

const char* motivo() { return stbi_failure_reason(); }

}  // namespace morvane::imagen::stb
