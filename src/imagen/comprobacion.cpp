/*
 * Decodes three small built-in pictures, compares known pixels, shrinks the PNG and passes the
 * result to a Tk photo. The steps run in that order and the first mismatch ends the check. Helpers
 * fail by returning false or by throwing, and the caller sees false either way.
 */
#include "imagen/comprobacion.h"

#include "imagen/foto_tk.h"
#include "imagen/imagen.h"
#include "imagen/muestras.h"

#include <cstdlib>
#include <string>

namespace morvane::imagen {

namespace {

// Coordinates are not checked here, so the picture's size must be confirmed first. The tolerance
// applies per channel, alpha included: with 6, a red of 249 passes for 255.
bool pixel_es(const Imagen& img, int x, int y, int r, int g, int b, int a, int tolerancia = 0) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.ancho + x) * 4];
    return std::abs(p[0] - r) <= tolerancia && std::abs(p[1] - g) <= tolerancia && std::abs(p[2] - b) <= tolerancia &&
           std::abs(p[3] - a) <= tolerancia;
}

Imagen muestra(std::span<const uint8_t> datos, int ancho, int alto) {
    Imagen img = decodificar_memoria(datos.data(), datos.size());
    if (img.ancho != ancho || img.alto != alto) throw ErrorImagen("wrong size");
    return img;
}

bool entrega_a_tk(tk::Interprete& tk, const Imagen& img) {
    const std::string foto = tk.texto({"image", "create", "photo"});
    bool bien = true;
    try {
        entregar_a_foto(tk.tcl(), foto, img);
        bien = tk.entero({"image", "width", foto}) == img.ancho && tk.entero({"image", "height", foto}) == img.alto;
    } catch (...) {
        bien = false;
    }
    // Reached after a failure too, because the catch swallows the error, so the photo does not
    // outlive the check.
    tk({"image", "delete", foto});
    return bien;
}

}  // namespace

bool facilidad_disponible(tk::Interprete& tk) {
    try {
        const Imagen bmp = muestra(MUESTRA_BMP, 4, 3);
        const Imagen jpeg = muestra(MUESTRA_JPEG, 16, 8);
        const Imagen png = muestra(MUESTRA_PNG, 4, 4);
        if (!pixel_es(bmp, 0, 0, 255, 0, 0, 255) || !pixel_es(bmp, 3, 2, 0, 0, 255, 255) ||
            !pixel_es(jpeg, 7, 3, 255, 128, 0, 255, 6) || !pixel_es(png, 0, 0, 0, 0, 255, 255) ||
            !pixel_es(png, 3, 3, 255, 0, 0, 0) || png.opaca || !bmp.opaca)
            return false;
        // Lanczos on the blue/transparent picture: the middle column is
        // half-transparent blue, with no red from the transparent half.
        const Imagen chica = redimensionar(png, 3, 2);
        // Output column 1 is centred at 1.5 * 4/3 = 2.0 input columns, where blue meets
        // transparent, hence alpha near 128.
        if (chica.ancho != 3 || chica.alto != 2 || !pixel_es(chica, 0, 0, 0, 0, 255, 255) ||
            !pixel_es(chica, 1, 1, 0, 0, 255, 128, 2))
            return false;
        return entrega_a_tk(tk, chica);
    } catch (...) {
        return false;
    }
}

}  // namespace morvane::imagen
