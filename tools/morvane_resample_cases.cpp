// Developer tool: runs the picture path on a fixed table of cases and writes
// each result's bytes, so that two builds (x86's vector kernels, another
// processor's portable ones) can be compared byte for byte:
//   morvane-resample-cases OUTPUT_FOLDER FIXTURES_FOLDER
// writes, into OUTPUT_FOLDER, one file per case (NAME.rgba) and list.txt
// (one NAME WIDTH HEIGHT per line). The pictures are made here from integer
// arithmetic alone, or decoded from the fixture files, so every build starts
// from the same bytes.
#include "imagen/imagen.h"
#include "imagen/nucleos.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace morvane::imagen;
namespace fs = std::filesystem;

// A photo-like picture: gradients plus noise from a fixed integer sequence,
// with a soft round alpha when asked.
Imagen cuadro(int ancho, int alto, bool con_alfa, uint32_t semilla) {
    Imagen img;
    img.ancho = ancho;
    img.alto = alto;
    img.opaca = !con_alfa;
    img.rgba.resize(static_cast<size_t>(ancho) * alto * 4);
    uint32_t x32 = semilla * 2654435761u + 1;
    auto ruido = [&x32] {
        x32 ^= x32 << 13;
        x32 ^= x32 >> 17;
        x32 ^= x32 << 5;
        return static_cast<int>(x32 % 61) - 30;
    };
    auto limitar = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * ancho + x) * 4];
            p[0] = limitar(255 * x / ancho + ruido());
            p[1] = limitar(255 * y / alto + ruido());
            p[2] = limitar(128 + ruido() * 3);
            if (!con_alfa) {
                p[3] = 255;
                continue;
            }
            // Opaque in the middle, fading to clear at the edges.
            const int64_t dx = 2 * x - ancho, dy = 2 * y - alto;
            const int64_t r = dx * dx * alto * alto + dy * dy * ancho * ancho;
            const int64_t borde = int64_t{ancho} * ancho * alto * alto;
            p[3] = limitar(static_cast<int>(255 * 2 - 255 * 2 * r / (borde ? borde : 1)));
        }
    return img;
}

struct Salida {
    fs::path carpeta;
    std::ofstream lista;

    void escribir(const std::string& nombre, int ancho, int alto, const std::vector<uint8_t>& bytes) {
        std::ofstream(carpeta / (nombre + ".rgba"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        lista << nombre << ' ' << ancho << ' ' << alto << '\n';
    }
    void escribir(const std::string& nombre, const Imagen& img) { escribir(nombre, img.ancho, img.alto, img.rgba); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER FIXTURES_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        Salida s{argv[1], {}};
        fs::create_directories(s.carpeta);
        s.lista.open(s.carpeta / "list.txt");

        // Shrinks and enlargements, opaque and translucent; large enough to
        // be split over threads; a window wider than the row; boxes first.
        struct Caso {
            int ancho, alto, nuevo_ancho, nuevo_alto;
            bool con_alfa;
        };
        const Caso casos[] = {
            {97, 61, 40, 25, false}, {97, 61, 40, 25, true},      {64, 48, 150, 90, false},
            {64, 48, 150, 90, true}, {97, 61, 33, 61, true},      {5, 3, 40, 17, true},
            {300, 7, 1, 1, true},    {1200, 900, 300, 225, true}, {1000, 3, 7, 2, false},
            {40000, 3, 60, 1, true}, {4032, 3024, 150, 40, false}, {4032, 3024, 113, 30, true},
        };
        uint32_t semilla = 1;
        for (const Caso& c : casos) {
            const Imagen img = cuadro(c.ancho, c.alto, c.con_alfa, semilla++);
            s.escribir("cuadro-" + std::to_string(c.ancho) + "x" + std::to_string(c.alto) + (c.con_alfa ? "a" : "") +
                           "-" + std::to_string(c.nuevo_ancho) + "x" + std::to_string(c.nuevo_alto),
                       redimensionar(img, c.nuevo_ancho, c.nuevo_alto));
        }

        // Every colour with every alpha, through both alpha conversions.
        std::vector<uint8_t> todos;
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                todos.insert(todos.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
        std::vector<uint8_t> pre(todos.size());
        nucleos().premultiplicar(todos.data(), pre.data(), 65536);
        s.escribir("premultiplicado", 256, 256, pre);
        nucleos().despremultiplicar(todos.data(), 65536);
        s.escribir("despremultiplicado", 256, 256, todos);

        // The fixture files decoded, and each enlarged as a logo is.
        std::vector<fs::path> fixturas;
        for (const auto& e : fs::directory_iterator(argv[2]))
            if (e.path().extension() != ".py") fixturas.push_back(e.path());
        std::sort(fixturas.begin(), fixturas.end());
        for (const auto& f : fixturas) {
            const Imagen img = decodificar(f);
            const std::string nombre = f.filename().string();
            s.escribir("archivo-" + nombre, img);
            s.escribir("archivo-" + nombre + "-150x40", redimensionar(img, 150, 40));
        }
        s.lista.close();
        return s.lista ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
