// The image facility: pictures decoded to 8-bit RGBA, resampled with a
// Lanczos filter. No Tk in here; foto_tk.h hands a picture over to Tk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace morvane::imagen {

// Larger pictures are refused before anything big is allocated, so a small
// hostile file cannot claim gigabytes (400 MB of RGBA at this limit).
inline constexpr int64_t MAXIMO_PIXELES = 100'000'000;
// No picture file we accept needs more bytes than this.
inline constexpr int64_t MAXIMO_BYTES = int64_t{1} << 30;

// One line of text a user can read, e.g. "No such file or directory".
class ErrorImagen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Imagen {
    int ancho = 0;
    int alto = 0;
    std::vector<uint8_t> rgba;  // ancho * alto * 4 bytes, rows top to bottom, straight alpha
    bool opaca = true;          // every alpha is 255; the resampler trusts it and then skips premultiplying

    bool vacia() const { return ancho <= 0 || alto <= 0; }
};

// Decodes a picture file (BMP, JPEG, PNG and what else the decoder reads).
// The path is already in the platform's native form. Throws ErrorImagen.
Imagen decodificar(const std::filesystem::path& ruta);

// Decodes a picture held in memory, as decodificar does with a file's bytes.
Imagen decodificar_memoria(const uint8_t* datos, size_t n);

class CacheCoeficientes;

// Resamples to exactly ancho x alto (both >= 1, at most MAXIMO_PIXELES)
// with Lanczos3; throws ErrorImagen for other sizes or an empty picture.
// The weight tables come from `tablas` where one is given (a caller that
// resizes again and again), else they are built for this call alone.
Imagen redimensionar(const Imagen& origen, int ancho, int alto, CacheCoeficientes* tablas = nullptr);

// True when every alpha byte of an RGBA buffer is 255.
bool todo_opaco(const uint8_t* rgba, size_t pixeles);

}  // namespace morvane::imagen
