// gtest before Tk: the X11 headers that Tk pulls in define None.
#include <gtest/gtest.h>

#include "imagen/coeficientes.h"
#include "imagen/comprobacion.h"
#include "imagen/foto_tk.h"
#include "imagen/imagen.h"
#include "imagen/muestras.h"
#include "imagen/nucleos.h"
#include "propiedades.h"
#include "support/carpeta.h"
#include "support/proceso.h"
#include "support/servidor_x.h"
#include "support/usuario_comun.h"
#include "tk/interprete.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

using namespace morvane::imagen;
namespace fs = std::filesystem;

namespace {

const fs::path FIXTURAS = fs::path(MORVANE_FIXTURES) / "imagen";
const fs::path FALLOS = fs::path(MORVANE_FIXTURES) / "fallos" / "logo";

std::array<int, 4> pixel(const Imagen& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.ancho + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::string mensaje(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ErrorImagen& e) {
        return e.what();
    }
    return "(no error)";
}

// The most memory this process has held so far, in KB.
long memoria_maxima_kb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

std::string del_sistema(std::errc e) { return std::make_error_code(e).message(); }

std::string bytes_de(std::span<const uint8_t> s) { return std::string(s.begin(), s.end()); }

// A photo-like test picture: gradients plus per-pixel noise (sharp detail
// that shows any rounding fault), optionally with a soft round alpha that
// is fully transparent in the corners.
Imagen cuadro(int ancho, int alto, bool con_alfa, uint32_t semilla) {
    Imagen img;
    img.ancho = ancho;
    img.alto = alto;
    img.rgba.resize(static_cast<size_t>(ancho) * alto * 4);
    std::mt19937 azar(semilla);
    for (int y = 0; y < alto; ++y) {
        for (int x = 0; x < ancho; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * ancho + x) * 4];
            const int ruido = static_cast<int>(azar() % 256);
            p[0] = static_cast<uint8_t>((x * 255 / std::max(1, ancho - 1) * 3 + ruido) / 4);
            p[1] = static_cast<uint8_t>((y * 255 / std::max(1, alto - 1) + ruido) / 2);
            p[2] = static_cast<uint8_t>(azar() % 256);
            double dx = (x + 0.5) / ancho - 0.5, dy = (y + 0.5) / alto - 0.5;
            double d = std::sqrt(dx * dx + dy * dy);
            p[3] = con_alfa ? static_cast<uint8_t>(std::clamp((0.55 - d) / 0.2, 0.0, 1.0) * 255) : 255;
        }
    }
    img.opaca = !con_alfa;
    return img;
}

// ---------------------------------------------------------------- decoding

TEST(imagen_test, decodes_each_format_to_rgba) {
    struct Caso {
        const char* archivo;
        int ancho, alto;
        bool opaca;
        int x, y;
        std::array<int, 4> esperado;
        int tolerancia;
    };
    // rgba.png, the BMPs, the GIF and progresiva.jpg hold pixel (x, y) =
    // (50x, 80y, 100, 255 - 40x), without the alpha where the format has none.
    const Caso casos[] = {
        {"rgba.png", 5, 3, false, 3, 2, {150, 160, 100, 135}, 0},
        {"rgb.bmp", 5, 3, true, 4, 1, {200, 80, 100, 255}, 0},
        {"azul.jpg", 16, 16, true, 9, 7, {40, 160, 220, 255}, 3},
        {"gris.jpg", 16, 16, true, 2, 12, {90, 90, 90, 255}, 2},
        {"progresiva.jpg", 24, 16, true, 3, 2, {150, 160, 100, 255}, 10},
        {"paleta.bmp", 5, 3, true, 4, 1, {200, 80, 100, 255}, 0},
        {"animable.gif", 5, 3, true, 4, 1, {200, 80, 100, 255}, 0},
        {"paleta.png", 4, 2, false, 0, 0, {255, 0, 0, 255}, 0},
        {"paleta.png", 4, 2, false, 1, 0, {0, 255, 0, 0}, 0},          // the transparent palette entry
        {"gris16.png", 3, 2, true, 2, 1, {0x36, 0x36, 0x36, 255}, 0},  // 0x369c keeps its high byte
        {"entrelazada.png", 13, 11, false, 3, 2, {150, 160, 100, 135}, 0},
        {"entrelazada.png", 13, 11, false, 6, 1, {255, 80, 100, 15}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        const Imagen img = decodificar(FIXTURAS / c.archivo);
        EXPECT_EQ(img.ancho, c.ancho);
        EXPECT_EQ(img.alto, c.alto);
        EXPECT_EQ(img.rgba.size(), static_cast<size_t>(c.ancho) * c.alto * 4);
        EXPECT_EQ(img.opaca, c.opaca);
        const auto p = pixel(img, c.x, c.y);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], c.esperado[i], c.tolerancia) << "channel " << i;
    }
}

TEST(imagen_test, every_pixel_of_the_interlaced_png_lands_in_place) {
    const Imagen img = decodificar(FIXTURAS / "entrelazada.png");
    for (int y = 0; y < img.alto; ++y)
        for (int x = 0; x < img.ancho; ++x)
            ASSERT_EQ(pixel(img, x, y), (std::array<int, 4>{std::min(255, 50 * x), std::min(255, 80 * y), 100,
                                                            std::max(0, 255 - 40 * x)}))
                << x << "," << y;
}

TEST(imagen_test, files_that_cannot_be_read_give_the_file_system_words) {
    prueba::Carpeta c;
    fs::create_directory(c / "carpeta.png");
    prueba::escribir(c / "vacio.png", "");
    prueba::escribir(c / "nota.png", "Just some text, not a picture at all.\n");
    EXPECT_EQ(mensaje([&] { decodificar(c / "no-existe.png"); }), del_sistema(std::errc::no_such_file_or_directory));
    EXPECT_EQ(mensaje([&] { decodificar(c / "carpeta.png"); }), del_sistema(std::errc::is_a_directory));
    EXPECT_EQ(mensaje([&] { decodificar(c / "vacio.png"); }), "The file is empty");
    EXPECT_EQ(mensaje([&] { decodificar(c / "nota.png"); }),
              "The file is not a picture in a known format (BMP, GIF, JPEG or PNG)");
    // Root reads anything: the closed file is read by a child that has given root up.
    prueba::escribir(c / "cerrado.png", prueba::leer(FIXTURAS / "rgba.png"));
    prueba::ceder_al_usuario_comun(c.ruta());
    fs::permissions(c / "cerrado.png", fs::perms::none);
    const std::string negado = del_sistema(std::errc::permission_denied);
    const int r = prueba::como_usuario_comun([&] {
        const std::string visto = mensaje([&] { decodificar(c / "cerrado.png"); });
        if (visto != negado) std::fprintf(stderr, "the closed file gave: %s\n", visto.c_str());
        return visto == negado;
    });
    EXPECT_EQ(r, 0) << "a file the user may not read gives the system's words for it";
}

// A PNG signature and an IHDR chunk claiming the given size, nothing else.
std::string cabecera_png(uint32_t ancho, uint32_t alto) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {ancho, alto})
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
    s += std::string(4, '\0');              // CRC, not checked before the size
    return s;
}

// A 32-bit BMP header claiming the given size, with no pixels.
std::string cabecera_bmp(int32_t ancho, int32_t alto) {
    std::string s(54, '\0');
    auto poner = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    s[0] = 'B', s[1] = 'M';
    poner(2, 54, 4), poner(10, 54, 4), poner(14, 40, 4);
    poner(18, static_cast<uint32_t>(ancho), 4), poner(22, static_cast<uint32_t>(alto), 4);
    poner(26, 1, 2), poner(28, 32, 2);
    return s;
}

TEST(imagen_test, damaged_and_truncated_pictures_give_one_line) {
    prueba::Carpeta c;
    std::string png = prueba::leer(FIXTURAS / "entrelazada.png");
    const auto idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string danado = png;
    std::fill(danado.begin() + idat + 6, danado.begin() + idat + 40, '\xff');
    prueba::escribir(c / "danado.png", danado);
    prueba::escribir(c / "cortado.png", png.substr(0, png.size() / 2));
    prueba::escribir(c / "cabecera.png", png.substr(0, 12));
    // A BMP header that promises 4000 x 4000 pixels and holds none.
    prueba::escribir(c / "sin_pixeles.bmp", cabecera_bmp(4000, 4000));
    prueba::escribir(c / "cortado.bmp", prueba::leer(FIXTURAS / "paleta.bmp").substr(0, 1090));
    for (const char* f : {"danado.png", "cortado.png", "cabecera.png", "sin_pixeles.bmp", "cortado.bmp"})
        EXPECT_EQ(mensaje([&] { decodificar(c / f); }), "The picture file is damaged or truncated") << f;
}

TEST(imagen_test, a_jpeg_huffman_table_with_too_many_symbols_is_refused) {
    // Every table of every DHT segment claims 16 x 255 symbols, and, in a
    // second copy, one table runs on past its segment's end; each copy also
    // with 0xFF fill bytes before its start marker, which the decoder skips.
    for (bool corto : {false, true}) {
        for (const std::string relleno : {"", "\xff", "\xff\xff\xff"}) {
            std::string jpeg = bytes_de(MUESTRA_JPEG);
            for (size_t i = jpeg.find("\xff\xc4"); i != std::string::npos; i = jpeg.find("\xff\xc4", i + 2)) {
                if (corto) jpeg[i + 3] = 3;  // length 3: one byte of table
                std::fill(jpeg.begin() + i + 5, jpeg.begin() + i + 21, '\xff');
            }
            jpeg = relleno + jpeg;
            EXPECT_EQ(mensaje([&] { decodificar_memoria(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()); }),
                      "The picture file is damaged or truncated")
                << relleno.size() << " fill bytes";
        }
    }
    EXPECT_EQ(mensaje([] { decodificar(FALLOS / "jpeg_relleno_antes_del_inicio.jpg"); }),
              "The picture file is damaged or truncated");
    // The sample with fill bytes and its tables intact still decodes.
    const std::string relleno = "\xff\xff" + bytes_de(MUESTRA_JPEG);
    EXPECT_EQ(decodificar_memoria(reinterpret_cast<const uint8_t*>(relleno.data()), relleno.size()).ancho, 16);
}

TEST(imagen_test, a_jpeg_scan_with_a_huffman_table_never_defined_is_refused) {
    EXPECT_EQ(mensaje([] { decodificar(FALLOS / "jpeg_progresiva_sin_tablas.jpg"); }),
              "The picture file is damaged or truncated");
    // The sample without its AC tables, and the progressive fixture without
    // any: each scan then names a table that is not there.
    std::string sin_ac = bytes_de(MUESTRA_JPEG);
    for (size_t i = sin_ac.find("\xff\xc4"); i != std::string::npos; i = sin_ac.find("\xff\xc4", i + 2))
        if (sin_ac[i + 4] & 0x10) sin_ac[i + 4] = static_cast<char>(sin_ac[i + 4] & 0x0f);  // now a DC table
    std::string progresiva = prueba::leer(FIXTURAS / "progresiva.jpg");
    for (size_t i = progresiva.find("\xff\xc4"); i != std::string::npos; i = progresiva.find("\xff\xc4", i))
        progresiva[i + 1] = '\xfe';  // a comment now
    for (const std::string& d : {sin_ac, progresiva})
        EXPECT_EQ(mensaje([&] { decodificar_memoria(reinterpret_cast<const uint8_t*>(d.data()), d.size()); }),
                  "The picture file is damaged or truncated");
}

TEST(imagen_test, a_bmp_compression_with_the_high_bit_set_is_size_checked) {
    // The decoder reads the field signed and takes such a value for no
    // compression: 54 bytes would become 10000 x 10000 pixels.
    EXPECT_EQ(mensaje([] { decodificar(FALLOS / "bmp_compresion_negativa.bmp"); }),
              "The picture file is damaged or truncated");
}

TEST(imagen_test, a_picture_shorter_than_its_own_header_is_refused) {
    // The decoder reads a header cut short with zeros for what is missing:
    // 29 bytes became 1280 x 66048 pixels, in seconds and 664 MB.
    const std::string cortada = prueba::leer(FALLOS / "bmp_cabecera_cortada_1280x66048_en_29_bytes.bmp");
    const std::string bmp = prueba::leer(FIXTURAS / "rgb.bmp");
    const std::string gif = prueba::leer(FIXTURAS / "animable.gif");
    struct Caso {
        std::string nombre, datos;
    };
    std::vector<Caso> casos = {{"the 29-byte BMP", cortada}};
    // Every cut that keeps the BMP's signature and its header's size, and
    // a GIF cut inside its screen descriptor.
    for (size_t n = 18; n < 54; n += 3) casos.push_back({"rgb.bmp cut to " + std::to_string(n), bmp.substr(0, n)});
    for (size_t n = 18; n < 29; ++n) casos.push_back({"the 29 cut to " + std::to_string(n), cortada.substr(0, n)});
    for (size_t n : {6, 8, 12}) casos.push_back({"animable.gif cut to " + std::to_string(n), gif.substr(0, n)});
    for (const Caso& c : casos) {
        EXPECT_EQ(mensaje([&] { decodificar_memoria(reinterpret_cast<const uint8_t*>(c.datos.data()), c.datos.size()); }),
                  "The picture file is damaged or truncated")
            << c.nombre;
    }
}

TEST(imagen_test, a_png_that_claims_more_data_than_it_holds_costs_no_memory) {
    // 334 bytes whose data chunk claims 822 MB: the decoder makes room for
    // it, and room that is never written must not be touched either.
    const long antes = memoria_maxima_kb();
    EXPECT_EQ(mensaje([] { decodificar(FALLOS / "png_idat_de_800_mb_en_334_bytes.png"); }),
              "The picture file is damaged or truncated");
    EXPECT_LT(memoria_maxima_kb() - antes, 100 * 1024);
}

TEST(imagen_test, a_gif_too_short_for_its_screen_is_refused_before_the_decoder_allocates_it) {
    // 13 bytes declaring a screen of 14648 x 2145: the decoder would clear
    // 280 MB for it before finding no frame.
    EXPECT_EQ(mensaje([] { decodificar(FALLOS / "gif_pantalla_de_31_millones_en_13_bytes.gif"); }),
              "The picture file is damaged or truncated");
}

TEST(imagen_test, pictures_over_the_pixel_limit_are_refused_from_the_header) {
    const std::string limite = "at most 100 million pixels";
    for (const std::string& datos :
         {cabecera_png(20000, 20000), cabecera_bmp(20000, 20000), cabecera_png(100'000'001, 1)}) {
        const std::string m =
            mensaje([&] { decodificar_memoria(reinterpret_cast<const uint8_t*>(datos.data()), datos.size()); });
        EXPECT_NE(m.find("too large"), std::string::npos) << m;
    }
    const std::string m = mensaje([&] {
        const std::string d = cabecera_png(20000, 20000);
        decodificar_memoria(reinterpret_cast<const uint8_t*>(d.data()), d.size());
    });
    EXPECT_EQ(m, "The picture is too large (20000 x 20000 pixels; " + limite + " can be opened)");
}

// Every prefix and many corrupted copies of each fixture either decode to a
// consistent picture or throw ErrorImagen; under the sanitizers this also
// shows that no read or write leaves the buffers.
TEST(imagen_test, hostile_bytes_never_crash_the_decoder) {
    std::mt19937 azar(7);
    std::vector<std::string> originales;
    for (const char* f : {"rgba.png", "rgb.bmp", "paleta.bmp", "azul.jpg", "progresiva.jpg", "paleta.png", "gris16.png",
                          "entrelazada.png", "animable.gif"})
        originales.push_back(prueba::leer(FIXTURAS / f));
    originales.push_back(bytes_de(MUESTRA_JPEG));
    auto probar = [](const std::string& d) {
        try {
            const Imagen img = decodificar_memoria(reinterpret_cast<const uint8_t*>(d.data()), d.size());
            ASSERT_GT(img.ancho, 0);
            ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.ancho) * img.alto * 4);
        } catch (const ErrorImagen& e) {
            ASSERT_GT(std::strlen(e.what()), 0u);
        }
    };
    for (const std::string& o : originales) {
        for (size_t n = 0; n < o.size(); n += 1 + n / 16) probar(o.substr(0, n));
        for (int i = 0; i < 1500; ++i) {
            std::string d = o;
            for (int k = 0; k < 1 + i % 4; ++k) d[azar() % d.size()] = static_cast<char>(azar());
            probar(d);
        }
    }
}

TEST(imagen_test, one_pixel_short_of_opaque_is_not_opaque) {
    for (int n : {1, 7, 8, 9, 33}) {
        std::vector<uint8_t> px(static_cast<size_t>(n) * 4, 255);
        EXPECT_TRUE(todo_opaco(px.data(), n));
        for (int i = 0; i < n; ++i) {
            px[i * 4 + 3] = 254;
            EXPECT_FALSE(todo_opaco(px.data(), n)) << n << " pixels, pixel " << i;
            px[i * 4 + 3] = 255;
            px[i * 4] = 0;  // colour does not count
        }
        EXPECT_TRUE(todo_opaco(px.data(), n));
    }
}

// ---------------------------------------------------------------- resampling

struct CasoPillow {
    int ancho, alto, nuevo_ancho, nuevo_alto;
    bool con_alfa;
};

// Runs Pillow 9's LANCZOS on each case. For each case i it writes, from
// c/i.rgba: i.ref (RGBA resize, the end result), i.pre (the picture
// premultiplied), i.preref (the premultiplied picture resized) and i.despre
// (that back in straight alpha).
void referencias_pillow(const prueba::Carpeta& c, const std::vector<CasoPillow>& casos) {
    const char* guion = R"(
import sys
from PIL import Image
d = sys.argv[1]
for i, caso in enumerate(sys.argv[2:]):
    w, h, nw, nh = map(int, caso.split("x"))
    im = Image.frombytes("RGBA", (w, h), open(f"{d}/{i}.rgba", "rb").read())
    open(f"{d}/{i}.ref", "wb").write(im.resize((nw, nh), Image.LANCZOS).tobytes())
    pre = im.convert("RGBa")
    open(f"{d}/{i}.pre", "wb").write(pre.tobytes())
    preref = pre.resize((nw, nh), Image.LANCZOS)
    open(f"{d}/{i}.preref", "wb").write(preref.tobytes())
    open(f"{d}/{i}.despre", "wb").write(preref.convert("RGBA").tobytes())
)";
    std::vector<std::string> argv{"/usr/bin/python3", "-c", guion, c.ruta().string()};
    for (const auto& k : casos)
        argv.push_back(std::to_string(k.ancho) + "x" + std::to_string(k.alto) + "x" + std::to_string(k.nuevo_ancho) +
                       "x" + std::to_string(k.nuevo_alto));
    ASSERT_EQ(prueba::estado_de(argv), 0) << "python3-pil is needed for the reference pictures";
}

int diferencia_maxima(const std::vector<uint8_t>& a, const std::string& b, bool solo_opacos = false) {
    EXPECT_EQ(a.size(), b.size());
    int maxima = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (solo_opacos && (i % 4 != 3) && static_cast<uint8_t>(b[i / 4 * 4 + 3]) != 255) continue;
        maxima = std::max(maxima, std::abs(a[i] - static_cast<uint8_t>(b[i])));
    }
    return maxima;
}

TEST(imagen_test, resampling_stays_within_one_level_of_pillow) {
    const std::vector<CasoPillow> casos = {
        {97, 61, 40, 25, false},     {97, 61, 40, 25, true}, {64, 48, 150, 90, false}, {64, 48, 150, 90, true},
        {97, 61, 97, 20, true},      {97, 61, 33, 61, true}, {5, 3, 40, 17, true},     {300, 7, 1, 1, true},
        {50, 40, 50, 1, false},      {50, 40, 1, 40, true},  {50, 40, 1, 1, false},    {1, 1, 9, 4, true},
        {1200, 900, 300, 225, true},  // large enough to be split over threads
        {1000, 3, 7, 2, false},       // a window wider than the whole row
        {40000, 3, 60, 1, true},      // reduced by boxes first
    };
    prueba::Carpeta c;
    std::vector<Imagen> entradas;
    for (size_t i = 0; i < casos.size(); ++i) {
        entradas.push_back(cuadro(casos[i].ancho, casos[i].alto, casos[i].con_alfa, static_cast<uint32_t>(i)));
        prueba::escribir(c / (std::to_string(i) + ".rgba"),
                         std::string(entradas[i].rgba.begin(), entradas[i].rgba.end()));
    }
    referencias_pillow(c, casos);
    for (size_t i = 0; i < casos.size(); ++i) {
        const auto& k = casos[i];
        SCOPED_TRACE(std::to_string(k.ancho) + "x" + std::to_string(k.alto) + " -> " + std::to_string(k.nuevo_ancho) +
                     "x" + std::to_string(k.nuevo_alto) + (k.con_alfa ? " with alpha" : ""));
        const Imagen r = redimensionar(entradas[i], k.nuevo_ancho, k.nuevo_alto);
        ASSERT_EQ(r.ancho, k.nuevo_ancho);
        ASSERT_EQ(r.alto, k.nuevo_alto);
        const std::string ref = prueba::leer(c / (std::to_string(i) + ".ref"));
        // Straight alpha magnifies a premultiplied difference of one level
        // where alpha is low, so the end result is compared where opaque.
        EXPECT_LE(diferencia_maxima(r.rgba, ref, k.con_alfa), 1);
        if (!k.con_alfa) continue;
        // The premultiplied values themselves, Pillow's RGBa resize against
        // ours on the same premultiplied bytes (an opaque picture is
        // resampled as it is, with no premultiplying of its own).
        Imagen pre = entradas[i];
        const std::string p = prueba::leer(c / (std::to_string(i) + ".pre"));
        pre.rgba.assign(p.begin(), p.end());
        pre.opaca = true;
        const std::string preref = prueba::leer(c / (std::to_string(i) + ".preref"));
        EXPECT_LE(diferencia_maxima(redimensionar(pre, k.nuevo_ancho, k.nuevo_alto).rgba, preref), 1);
        // Both conversions of alpha round exactly as Pillow's.
        std::vector<uint8_t> nuestra(entradas[i].rgba.size());
        nucleos().premultiplicar(entradas[i].rgba.data(), nuestra.data(), k.ancho * k.alto);
        EXPECT_EQ(diferencia_maxima(nuestra, p), 0) << "premultiplying";
        nuestra.assign(preref.begin(), preref.end());
        nucleos().despremultiplicar(nuestra.data(), k.nuevo_ancho * k.nuevo_alto);
        EXPECT_EQ(diferencia_maxima(nuestra, prueba::leer(c / (std::to_string(i) + ".despre"))), 0)
            << "back to straight";
    }
}

TEST(imagen_test, transparent_colour_does_not_fringe_the_edges) {
    // Left half transparent red, right half opaque blue.
    Imagen img;
    img.ancho = 40;
    img.alto = 10;
    img.opaca = false;
    for (int y = 0; y < img.alto; ++y)
        for (int x = 0; x < img.ancho; ++x) {
            const bool azul = x >= img.ancho / 2;
            img.rgba.insert(img.rgba.end(),
                            {uint8_t(azul ? 0 : 255), 0, uint8_t(azul ? 255 : 0), uint8_t(azul ? 255 : 0)});
        }
    for (auto [w, h] : {std::pair{13, 7}, {97, 23}, {23, 3}, {7, 10}}) {
        const Imagen r = redimensionar(img, w, h);
        bool hay_transicion = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto p = pixel(r, x, y);
                if (p[3] > 0) {
                    EXPECT_EQ(p[0], 0) << w << "x" << h << " at " << x << "," << y;
                }
                hay_transicion |= p[3] > 0 && p[3] < 255;
            }
        EXPECT_TRUE(hay_transicion) << w << "x" << h;
        EXPECT_FALSE(r.opaca);
    }
}

TEST(imagen_test, portable_and_vector_kernels_give_the_same_bytes) {
    const auto simd = nucleos_simd();
    if (simd.empty()) GTEST_SKIP() << "no vector kernels for this processor";
    const Nucleos& escalar = nucleos_escalares();
    std::mt19937 azar(3);
    // Every colour with every alpha, for the two alpha conversions.
    std::vector<uint8_t> todos;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            todos.insert(todos.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
    const int pixeles = static_cast<int>(todos.size() / 4);
    for (const Nucleos* vec : simd) {
        std::vector<uint8_t> pa(todos.size()), pb(todos.size());
        escalar.premultiplicar(todos.data(), pa.data(), pixeles);
        vec->premultiplicar(todos.data(), pb.data(), pixeles);
        EXPECT_EQ(pa, pb) << "premultiplied";
        pa = pb = todos;
        escalar.despremultiplicar(pa.data(), pixeles);
        vec->despremultiplicar(pb.data(), pixeles);
        EXPECT_EQ(pa, pb) << "straight";

        for (auto [entrada, salida] : {std::pair{4000, 400}, {512, 300}, {64, 150}, {37, 36}, {24, 2}, {700, 699}}) {
            SCOPED_TRACE(std::to_string(entrada) + " -> " + std::to_string(salida));
            const auto c = calcular_coeficientes(entrada, salida);
            ASSERT_LE(c->taps, entrada);
            // Horizontal: 1 to 4 rows at once.
            std::vector<std::vector<uint8_t>> fuentes(FILAS_HORIZONTAL,
                                                      std::vector<uint8_t>(static_cast<size_t>(entrada) * 4));
            for (auto& f : fuentes)
                for (auto& b : f) b = static_cast<uint8_t>(azar());
            for (int n = 1; n <= FILAS_HORIZONTAL; ++n) {
                std::vector<std::vector<uint8_t>> a(n, std::vector<uint8_t>(static_cast<size_t>(salida) * 4)), b = a;
                const uint8_t* de[FILAS_HORIZONTAL];
                uint8_t *pa[FILAS_HORIZONTAL], *pb[FILAS_HORIZONTAL];
                for (int i = 0; i < n; ++i) de[i] = fuentes[i].data(), pa[i] = a[i].data(), pb[i] = b[i].data();
                escalar.horizontal(de, pa, n, *c);
                vec->horizontal(de, pb, n, *c);
                EXPECT_EQ(a, b) << "horizontal, " << n << " rows";
            }
            // Vertical: the first output's window over rows of 37 pixels.
            std::vector<std::vector<uint8_t>> filas(static_cast<size_t>(c->cuantos[0]), std::vector<uint8_t>(37 * 4));
            std::vector<const uint8_t*> punteros;
            for (auto& f : filas) {
                for (auto& v : f) v = static_cast<uint8_t>(azar());
                punteros.push_back(f.data());
            }
            const int16_t* k = &c->peso[static_cast<size_t>(c->desde[0])];
            std::vector<uint8_t> va(37 * 4), vb(37 * 4);
            escalar.vertical(punteros.data(), k, c->cuantos[0], c->precision, va.data(), 37 * 4);
            vec->vertical(punteros.data(), k, c->cuantos[0], c->precision, vb.data(), 37 * 4);
            EXPECT_EQ(va, vb) << "vertical";
        }
    }
}

TEST(imagen_test, weight_tables_are_built_once_per_size_pair) {
    CacheCoeficientes tablas;
    const auto a = tablas.obtener(1234, 321);
    const auto b = tablas.obtener(1234, 321);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(tablas.obtener(1234, 322).get(), a.get());
}

TEST(imagen_test, every_window_of_weights_adds_up_to_one_on_any_ratio) {
    for (auto [entrada, salida] : {std::pair{97, 40}, {4000, 400}, {64, 150}, {1, 9}, {300, 1}, {200000, 2}}) {
        const auto c = calcular_coeficientes(entrada, salida);
        for (int i = 0; i < salida; ++i) {
            int64_t suma = 0, suma22 = 0;
            for (int x = 0; x < c->taps; ++x) {
                suma += c->peso[static_cast<size_t>(i) * c->taps + x];
                suma22 += c->peso22[static_cast<size_t>(i) * c->taps + x];
            }
            ASSERT_EQ(suma, int64_t{1} << c->precision) << entrada << " -> " << salida << ", window " << i;
            ASSERT_EQ(suma22, int64_t{1} << PRECISION_22) << entrada << " -> " << salida << ", window " << i;
        }
    }
}

TEST(imagen_test, a_shrink_of_100000_to_1_keeps_white_opaque_in_little_memory) {
    // A valid PNG of 9,000,000 x 1 white pixels, fitted into the default
    // window and into a 1 x 1 canvas.
    const Imagen img = decodificar(FALLOS / "png_blanca_9000000x1.png");
    ASSERT_EQ(img.ancho, 9'000'000);
    ASSERT_TRUE(img.opaca);
    const long antes = memoria_maxima_kb();
    for (int ancho : {150, 1}) {
        const Imagen r = redimensionar(img, ancho, 1);
        EXPECT_TRUE(std::all_of(r.rgba.begin(), r.rgba.end(), [](uint8_t b) { return b == 255; })) << ancho;
        EXPECT_TRUE(r.opaca);
    }
    // The picture itself takes 36 MB; weight tables held whole took some
    // 84 bytes per source column, 750 MB here.
    EXPECT_LT(memoria_maxima_kb() - antes, 100 * 1024);
}

TEST(imagen_test, a_translucent_result_never_claims_to_be_opaque) {
    // Opaque white with one transparent column, shrunk far enough that the
    // boxes are averaged first, and a little: alpha drops below 255 near
    // the column, and the flag says so.
    Imagen img;
    img.ancho = 200'000;
    img.alto = 2;
    img.rgba.assign(static_cast<size_t>(img.ancho) * img.alto * 4, 255);
    for (int y = 0; y < img.alto; ++y)
        for (int x = 100'000; x < 100'400; ++x) img.rgba[(static_cast<size_t>(y) * img.ancho + x) * 4 + 3] = 0;
    img.opaca = false;
    for (int ancho : {3, 150, 150'000}) {
        const Imagen r = redimensionar(img, ancho, 1);
        EXPECT_FALSE(r.opaca) << ancho;
        EXPECT_EQ(r.opaca, todo_opaco(r.rgba.data(), static_cast<size_t>(r.ancho) * r.alto)) << ancho;
        EXPECT_LT(pixel(r, ancho / 2, 0)[3], 255) << ancho;
        if (ancho > 3) {
            EXPECT_EQ(pixel(r, 0, 0), (std::array<int, 4>{255, 255, 255, 255})) << ancho;
        }
    }
}

TEST(imagen_test, every_input_that_once_broke_the_picture_path_now_passes) {
    for (const auto& f : fs::directory_iterator(FALLOS))
        EXPECT_EQ(morvane::fuzz::comprobar_logo(f.path()), "") << f.path();
}

TEST(imagen_test, resizing_to_the_same_size_copies_and_bad_sizes_are_refused) {
    const Imagen img = cuadro(9, 7, true, 1);
    const Imagen igual = redimensionar(img, 9, 7);
    EXPECT_EQ(igual.rgba, img.rgba);
    EXPECT_EQ(igual.opaca, img.opaca);
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {20000, 20000}})
        EXPECT_NE(mensaje([&, w = w, h = h] { redimensionar(img, w, h); }), "(no error)") << w << "x" << h;
    EXPECT_NE(mensaje([] { redimensionar(Imagen{}, 3, 3); }), "(no error)");
}

// ---------------------------------------------------------------- Tk

class ImagenTk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new prueba::ServidorX(); }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }
    static prueba::ServidorX* servidor_;
};
prueba::ServidorX* ImagenTk::servidor_ = nullptr;

TEST_F(ImagenTk, a_photo_receives_size_colours_and_alpha_and_is_refilled_in_place) {
    tk::Interprete tk;
    const std::string foto = tk.texto({"image", "create", "photo"});
    Imagen img;
    img.ancho = 3;
    img.alto = 2;
    img.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,  // red green blue
                10,  20, 30, 0,   40, 50,  60, 128, 70, 80, 90,  255};
    img.opaca = false;
    entregar_a_foto(tk.tcl(), foto, img);
    EXPECT_EQ(tk.entero({"image", "width", foto}), 3);
    EXPECT_EQ(tk.entero({"image", "height", foto}), 2);
    EXPECT_EQ(tk.texto({foto, "get", "1", "0"}), "0 255 0");
    EXPECT_EQ(tk.texto({foto, "get", "2", "1"}), "70 80 90");
    EXPECT_EQ(tk.texto({foto, "get", "1", "1"}), "40 50 60");  // half transparent, kept straight
    EXPECT_EQ(tk.entero({foto, "transparency", "get", "0", "1"}), 1);
    EXPECT_EQ(tk.entero({foto, "transparency", "get", "2", "1"}), 0);

    // The same photo takes a smaller picture next: it shrinks to it.
    Imagen chica;
    chica.ancho = chica.alto = 1;
    chica.rgba = {1, 2, 3, 255};
    entregar_a_foto(tk.tcl(), foto, chica);
    EXPECT_EQ(tk.entero({"image", "width", foto}), 1);
    EXPECT_EQ(tk.entero({"image", "height", foto}), 1);
    EXPECT_EQ(tk.texto({foto, "get", "0", "0"}), "1 2 3");
    EXPECT_EQ(tk.entero({foto, "transparency", "get", "0", "0"}), 0);

    EXPECT_THROW(entregar_a_foto(tk.tcl(), "no-such-photo", chica), ErrorImagen);
}

TEST_F(ImagenTk, the_start_up_check_passes_and_leaves_no_image_behind) {
    tk::Interprete tk;
    const std::string antes = tk.texto({"image", "names"});
    EXPECT_TRUE(facilidad_disponible(tk));
    EXPECT_EQ(tk.texto({"image", "names"}), antes);
}

}  // namespace
