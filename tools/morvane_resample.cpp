// Developer tool: decodes a picture with the image facility, resamples it to
// an exact size several times and reports the median times; optionally
// writes the result as PNG.
//   morvane-resample INPUT WIDTH HEIGHT [OUTPUT.png]
#include "imagen/coeficientes.h"
#include "imagen/imagen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using Reloj = std::chrono::steady_clock;

double ms_desde(Reloj::time_point t0) { return std::chrono::duration<double, std::milli>(Reloj::now() - t0).count(); }

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int entero(const char* s) {
    char* fin = nullptr;
    long v = std::strtol(s, &fin, 10);
    return (*s && !*fin && v > 0 && v <= 1'000'000) ? static_cast<int>(v) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace morvane::imagen;
    const int ancho = argc >= 4 ? entero(argv[2]) : 0;
    const int alto = argc >= 4 ? entero(argv[3]) : 0;
    if (argc < 4 || argc > 5 || !ancho || !alto) {
        std::fprintf(stderr, "usage: %s INPUT WIDTH HEIGHT [OUTPUT.png]\n", argv[0]);
        return 2;
    }
    try {
        auto t0 = Reloj::now();
        Imagen img = decodificar(argv[1]);
        const double decodificacion = ms_desde(t0);

        // Repeat for about a second (at least 5, at most 200 runs); the first
        // run also builds the weight tables, as the program's first redraw
        // does, and the others find them in the cache, as a cover's do.
        CacheCoeficientes tablas;
        std::vector<double> tiempos;
        Imagen r;
        const auto inicio = Reloj::now();
        while (tiempos.size() < 5 || (tiempos.size() < 200 && ms_desde(inicio) < 1000)) {
            t0 = Reloj::now();
            r = redimensionar(img, ancho, alto, &tablas);
            tiempos.push_back(ms_desde(t0));
        }
        std::printf("decode_ms: %.3f\nresample_ms: %.3f\n", decodificacion, mediana(tiempos));
        if (argc == 5 && !stbi_write_png(argv[4], r.ancho, r.alto, 4, r.rgba.data(), r.ancho * 4)) {
            std::fprintf(stderr, "cannot write %s\n", argv[4]);
            return 1;
        }
    } catch (const ErrorImagen& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
