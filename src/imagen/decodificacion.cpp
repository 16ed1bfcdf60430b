// Picture files to 8-bit RGBA: the file is read here, so that a file that
// cannot be opened is reported in the file system's own words, and decoded
// from memory by stb_image behind a size check.
#include "imagen/guardia.h"
#include "imagen/imagen.h"
#include "imagen/stb_image_api.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace morvane::imagen {

namespace {

const char* const NO_ES_IMAGEN = "The file is not a picture in a known format (BMP, GIF, JPEG or PNG)";
const char* const DANADA = "The picture file is damaged or truncated";
const char* const VARIANTE = "The picture is stored in a variant of its format that cannot be read";
const char* const SIN_MEMORIA = "There is not enough memory to open the picture";
const char* const VACIO = "The file is empty";

std::string texto_de(std::errc e) { return std::make_error_code(e).message(); }

// The last C library error, or a generic line when the library set none.
std::string texto_errno(const char* por_defecto) {
    int e = errno;
    return e ? std::generic_category().message(e) : std::string(por_defecto);
}

std::vector<uint8_t> leer_archivo(const std::filesystem::path& ruta) {
    std::error_code ec;
    auto estado = std::filesystem::status(ruta, ec);
    if (ec) throw ErrorImagen(ec.message());
    if (std::filesystem::is_directory(estado)) throw ErrorImagen(texto_de(std::errc::is_a_directory));
    // Devices and pipes may never end or never answer.
    if (!std::filesystem::is_regular_file(estado)) throw ErrorImagen(NO_ES_IMAGEN);

    errno = 0;
    std::ifstream f(ruta, std::ios::binary);
    if (!f) throw ErrorImagen(texto_errno("The file cannot be opened"));
    f.seekg(0, std::ios::end);
    std::streamoff tam = f.tellg();
    f.seekg(0, std::ios::beg);
    if (tam < 0 || !f) throw ErrorImagen(texto_errno("The file cannot be read"));
    if (tam == 0) throw ErrorImagen(VACIO);
    if (tam > MAXIMO_BYTES) throw ErrorImagen("The file is too large to be a picture that can be opened");
    std::vector<uint8_t> datos(static_cast<size_t>(tam));
    errno = 0;
    f.read(reinterpret_cast<char*>(datos.data()), tam);
    if (f.gcount() != tam) throw ErrorImagen(texto_errno(DANADA));
    return datos;
}

// The decoder's terse reasons in words a user understands.
std::string explicar(const char* motivo) {
    std::string_view m = motivo ? motivo : "";
    if (m == "unknown image type" || m.starts_with("not ")) return NO_ES_IMAGEN;
    if (m == "outofmem") return SIN_MEMORIA;
    if (m == "too large") return "The picture is too large to be opened";
    for (std::string_view v : {"unsupported", "only", "RLE", "BMP JPEG/PNG", "no header height", "wrong version",
                               "bad format", "unknown BMP", "max value"}) {
        if (m.find(v) != std::string_view::npos) return VARIANTE;
    }
    return DANADA;
}

std::string demasiado_grande(int64_t ancho, int64_t alto) {
    return "The picture is too large (" + std::to_string(ancho) + " x " + std::to_string(alto) + " pixels; at most " +
           std::to_string(MAXIMO_PIXELES / 1'000'000) + " million pixels can be opened)";
}

}  // namespace

bool todo_opaco(const uint8_t* rgba, size_t pixeles) {
    // AND of eight pixels at a time in four words; the alpha byte is the
    // last of each pixel in memory, whatever the byte order.
    uint64_t y[4] = {~0ull, ~0ull, ~0ull, ~0ull};
    size_t i = 0;
    for (; i + 8 <= pixeles; i += 8) {
        uint64_t p[4];
        std::memcpy(p, rgba + i * 4, 32);
        y[0] &= p[0], y[1] &= p[1], y[2] &= p[2], y[3] &= p[3];
    }
    uint8_t b[32];
    std::memcpy(b, y, 32);
    uint8_t a = 255;
    for (int k = 3; k < 32; k += 4) a &= b[k];
    for (; i < pixeles; ++i) a &= rgba[i * 4 + 3];
    return a == 255;
}

Imagen decodificar_memoria(const uint8_t* datos, size_t n) {
    if (n == 0) throw ErrorImagen(VACIO);
    if (n > static_cast<size_t>(MAXIMO_BYTES))
        throw ErrorImagen("The file is too large to be a picture that can be opened");
    const int len = static_cast<int>(n);

    if (!tablas_huffman_sanas(datos, n)) throw ErrorImagen(DANADA);

    // The header alone first: a bomb is refused before the decoder allocates.
    int ancho = 0, alto = 0;
    if (!stb::info(datos, len, &ancho, &alto)) {
        // The decoder refuses some sizes itself; a PNG says which in plain bytes.
        if (std::string_view(stb::motivo()) == "too large" && n >= 24 && datos[0] == 0x89 && datos[1] == 'P') {
            auto grande = [&](size_t i) {
                return int64_t{datos[i]} << 24 | datos[i + 1] << 16 | datos[i + 2] << 8 | datos[i + 3];
            };
            throw ErrorImagen(demasiado_grande(grande(16), grande(20)));
        }
        throw ErrorImagen(explicar(stb::motivo()));
    }
    if (ancho <= 0 || alto <= 0) throw ErrorImagen(DANADA);
    if (int64_t{ancho} * alto > MAXIMO_PIXELES) throw ErrorImagen(demasiado_grande(ancho, alto));
    if (!bmp_completo(datos, n) || !gif_completo(datos, n)) throw ErrorImagen(DANADA);

    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(stb::cargar_rgba(datos, len, &w, &h), stb::liberar);
    if (!px) throw ErrorImagen(explicar(stb::motivo()));
    if (w <= 0 || h <= 0 || int64_t{w} * h > MAXIMO_PIXELES) throw ErrorImagen(DANADA);

    Imagen img;
    img.ancho = w;
    img.alto = h;
    const size_t pixeles = static_cast<size_t>(w) * static_cast<size_t>(h);
    img.rgba.assign(px.get(), px.get() + pixeles * 4);
    img.opaca = todo_opaco(img.rgba.data(), pixeles);
    return img;
}

Imagen decodificar(const std::filesystem::path& ruta) {
    std::vector<uint8_t> datos = leer_archivo(ruta);
    return decodificar_memoria(datos.data(), datos.size());
}

}  // namespace morvane::imagen
