#include "imagen/imagen.h"
#include "propiedades.h"
#include "window/encaje.h"

#include <cstring>
#include <string_view>

namespace morvane::fuzz {

namespace {

using imagen::ErrorImagen;
using imagen::Imagen;

// The facility's own texts for a file it can read but not decode.
bool texto_conocido(std::string_view m) {
    for (std::string_view t : {"The file is not a picture in a known format (BMP, GIF, JPEG or PNG)",
                               "The picture file is damaged or truncated",
                               "The picture is stored in a variant of its format that cannot be read",
                               "There is not enough memory to open the picture", "The file is empty",
                               "The picture is too large to be opened",
                               "The file is too large to be a picture that can be opened"}) {
        if (m == t) return true;
    }
    return m.starts_with("The picture is too large (") && m.ends_with(" million pixels can be opened)");
}

std::string revisar(const Imagen& img, const char* cual) {
    const size_t pixeles = static_cast<size_t>(img.ancho) * static_cast<size_t>(img.alto);
    if (img.vacia() || img.rgba.size() != pixeles * 4) return std::string(cual) + ": size and pixels disagree";
    if (img.opaca != imagen::todo_opaco(img.rgba.data(), pixeles)) return std::string(cual) + ": wrong opaque flag";
    return "";
}

// One colour, fully opaque, in every pixel: the pixels equal themselves
// shifted by one pixel.
bool liso_y_opaco(const Imagen& img) {
    return img.opaca && std::memcmp(img.rgba.data() + 4, img.rgba.data(), img.rgba.size() - 4) == 0;
}

}  // namespace

std::string comprobar_logo(const std::filesystem::path& archivo) {
    Imagen img;
    try {
        img = imagen::decodificar(archivo);
    } catch (const ErrorImagen& e) {
        return texto_conocido(e.what()) ? "" : std::string("unexpected error text: ") + e.what();
    }
    if (std::string f = revisar(img, "decoded"); !f.empty()) return f;
    const bool liso = liso_y_opaco(img);
    // The default window, the smallest one, a canvas not yet mapped, and a
    // large one that enlarges small pictures.
    for (auto [w, h] : {std::pair{150, 40}, {20, 15}, {1, 1}, {640, 480}}) {
        const Encaje e = encajar_logo(img.ancho, img.alto, w, h);
        const std::string donde = "resampled to " + std::to_string(e.ancho) + "x" + std::to_string(e.alto);
        Imagen r;
        try {
            r = imagen::redimensionar(img, e.ancho, e.alto);
        } catch (const ErrorImagen& x) {
            return donde + ": " + x.what();
        }
        if (r.ancho != e.ancho || r.alto != e.alto) return donde + ": wrong size";
        if (std::string f = revisar(r, donde.c_str()); !f.empty()) return f;
        // The weights of every window add up to one.
        if (img.opaca && !r.opaca) return donde + ": an opaque picture lost opacity";
        if (liso && (!liso_y_opaco(r) || !std::equal(r.rgba.begin(), r.rgba.begin() + 4, img.rgba.begin())))
            return donde + ": a picture of one colour changed colour";
    }
    return "";
}

}  // namespace morvane::fuzz
