// The image facility: pictures decoded to 8-bit RGBA, resampled with a
// Lanczos filter. No Tk in here; foto_tk.h hands a picture over to Tk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace morvane::imagen {

// One line of text a user can read, e.g. "No such file or directory".
class ErrorImagen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Imagen {
    int ancho = 0;
    int alto = 0;
    std::vector<uint8_t> rgba;  // ancho * alto * 4 bytes, rows top to bottom
    bool opaca = true;          // every alpha is 255

    bool vacia() const { return ancho <= 0 || alto <= 0; }
};

// Decodes a picture file (BMP, JPEG, PNG and what else the decoder reads).
// The path is already in the platform's native form. Throws ErrorImagen.
Imagen decodificar(const std::filesystem::path& ruta);

// Resamples to exactly ancho x alto (both >= 1) with Lanczos3.
Imagen redimensionar(const Imagen& origen, int ancho, int alto);

}  // namespace morvane::imagen
