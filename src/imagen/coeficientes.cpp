#include "imagen/coeficientes.h"
#include "imagen/hilos.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>

namespace morvane::imagen {

namespace {

constexpr double SOPORTE = 3.0;                   // Lanczos3
constexpr size_t MAXIMO_AVX2 = size_t{64} << 20;  // bytes of the expanded table
constexpr size_t ENTRADAS_CACHE = 8;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos(double x) { return (-SOPORTE <= x && x < SOPORTE) ? sinc(x) * sinc(x / SOPORTE) : 0.0; }

int redondear(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

std::shared_ptr<const Coeficientes> calcular_coeficientes(int entrada, int salida) {
    auto c = std::make_shared<Coeficientes>();
    c->entrada = entrada;
    c->salida = salida;

    // Pillow's precompute_coeffs: the window widens with the scale when
    // shrinking, edges are cut off and the rest renormalised.
    const double escala = static_cast<double>(entrada) / salida;
    const double escala_filtro = std::max(escala, 1.0);
    const double soporte = SOPORTE * escala_filtro;
    const double ss = 1.0 / escala_filtro;

    std::vector<int> xmin(salida), xcuantos(salida);
    int max_reales = 0;
    for (int i = 0; i < salida; ++i) {
        const double centro = (i + 0.5) * escala;
        int a = static_cast<int>(centro - soporte + 0.5);
        int b = static_cast<int>(centro + soporte + 0.5);
        a = std::max(a, 0);
        b = std::min(b, entrada);
        xmin[i] = a;
        xcuantos[i] = std::max(b - a, 0);
        max_reales = std::max(max_reales, xcuantos[i]);
    }
    c->maximo_reales = max_reales;
    c->taps = (max_reales + 3) / 4 * 4;
    const int taps = c->taps;

    std::vector<double> w(static_cast<size_t>(salida) * taps, 0.0);
    double maximo = 0.0;
    for (int i = 0; i < salida; ++i) {
        const double centro = (i + 0.5) * escala;
        double* k = &w[static_cast<size_t>(i) * taps];
        double suma = 0.0;
        for (int x = 0; x < xcuantos[i]; ++x) {
            k[x] = lanczos((x + xmin[i] - centro + 0.5) * ss);
            suma += k[x];
        }
        for (int x = 0; x < xcuantos[i]; ++x) {
            if (suma != 0.0) k[x] /= suma;
            maximo = std::max(maximo, k[x]);
        }
    }

    // As many fraction bits as keep the largest weight inside an int16.
    int p = 0;
    while (p < PRECISION_22 && redondear(maximo * static_cast<double>(1 << (p + 1))) < 32768) ++p;
    c->precision = p;

    c->inicio.resize(salida);
    c->desde.resize(salida);
    c->cuantos = xcuantos;
    c->peso.assign(static_cast<size_t>(salida) * taps, 0);
    c->peso22.assign(static_cast<size_t>(salida) * taps, 0);
    for (int i = 0; i < salida; ++i) {
        // Shift the window left where it would run past the input's end, so a
        // kernel reading whole groups of four stays inside the row.
        const int ini = std::max(0, std::min(xmin[i], entrada - taps));
        c->inicio[i] = ini;
        c->desde[i] = xmin[i] - ini;
        for (int x = 0; x < xcuantos[i]; ++x) {
            const double k = w[static_cast<size_t>(i) * taps + x];
            const size_t j = static_cast<size_t>(i) * taps + c->desde[i] + x;
            c->peso[j] = static_cast<int16_t>(redondear(k * static_cast<double>(1 << p)));
            c->peso22[j] = redondear(k * static_cast<double>(1 << PRECISION_22));
        }
    }

    if (static_cast<size_t>(salida) * taps * 8 * sizeof(int16_t) <= MAXIMO_AVX2) {
        c->peso_avx2.resize(static_cast<size_t>(salida) * taps * 8);
        int16_t* d = c->peso_avx2.data();
        auto alto = [](int32_t k) { return static_cast<int16_t>(k >> BITS_BAJOS); };
        auto bajo = [](int32_t k) { return static_cast<int16_t>(k & ((1 << BITS_BAJOS) - 1)); };
        for (int i = 0; i < salida; ++i) {
            const int32_t* k = &c->peso22[static_cast<size_t>(i) * taps];
            for (int g = 0; g < taps; g += 4) {
                for (auto parte : {+alto, +bajo}) {
                    for (int r = 0; r < 4; ++r) *d++ = parte(k[g]), *d++ = parte(k[g + 1]);
                    for (int r = 0; r < 4; ++r) *d++ = parte(k[g + 2]), *d++ = parte(k[g + 3]);
                }
            }
        }
    }
    return c;
}

std::shared_ptr<const Coeficientes> coeficientes(int entrada, int salida) {
    static Cerrojo cerrojo;
    static std::list<std::shared_ptr<const Coeficientes>> cache;  // most recent first
    Cerrado cerrado(cerrojo);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if ((*it)->entrada == entrada && (*it)->salida == salida) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    }
    cache.push_front(calcular_coeficientes(entrada, salida));
    if (cache.size() > ENTRADAS_CACHE) cache.pop_back();
    return cache.front();
}

}  // namespace morvane::imagen
