#include "imagen/coeficientes.h"

#include <algorithm>
#include <cmath>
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

// The weights of one window in whole units of 2^bits, each rounded as
// Pillow rounds it, and then made to add up to exactly 2^bits: what the
// rounding left over goes, one unit each, to the weights that it moved
// furthest the other way. Without this a window of hundreds of thousands of
// taps (a shrink of 100,000:1) loses or gains whole levels, and white comes
// out grey; in an ordinary window the rounding already adds up, or misses
// by a unit or two.
template <class T>
void en_enteros(const double* k, int n, int bits, T* salida, std::vector<double>& resto, std::vector<int>& orden) {
    const double escala = static_cast<double>(int64_t{1} << bits);
    int64_t suma = 0;
    resto.resize(static_cast<size_t>(n));
    for (int x = 0; x < n; ++x) {
        const double v = k[x] * escala;
        const int r = redondear(v);
        salida[x] = static_cast<T>(r);
        suma += r;
        resto[x] = v - r;
    }
    int64_t falta = (int64_t{1} << bits) - suma;
    if (falta == 0 || n == 0) return;
    const int paso = falta > 0 ? 1 : -1;
    const size_t cuantos = static_cast<size_t>(std::min<int64_t>(falta > 0 ? falta : -falta, n));
    orden.resize(static_cast<size_t>(n));
    for (int x = 0; x < n; ++x) orden[x] = x;
    std::partial_sort(orden.begin(), orden.begin() + static_cast<std::ptrdiff_t>(cuantos), orden.end(),
                      [&](int a, int b) { return paso > 0 ? resto[a] > resto[b] : resto[a] < resto[b]; });
    for (size_t j = 0; j < cuantos; ++j) salida[orden[j]] = static_cast<T>(salida[orden[j]] + paso);
}

}  // namespace

std::shared_ptr<const Coeficientes> calcular_coeficientes(int entrada, int salida, double tramo) {
    auto c = std::make_shared<Coeficientes>();
    c->entrada = entrada;
    c->salida = salida;
    c->tramo = tramo > 0 ? tramo : entrada;

    // Pillow's precompute_coeffs: the window widens with the scale when
    // shrinking, edges are cut off and the rest renormalised.
    const double escala = c->tramo / salida;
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

    // One window at a time in double precision, normalised.
    std::vector<double> k(static_cast<size_t>(max_reales));
    auto ventana = [&](int i) {
        const double centro = (i + 0.5) * escala;
        double suma = 0.0;
        for (int x = 0; x < xcuantos[i]; ++x) {
            k[x] = lanczos((x + xmin[i] - centro + 0.5) * ss);
            suma += k[x];
        }
        if (suma != 0.0)
            for (int x = 0; x < xcuantos[i]; ++x) k[x] /= suma;
    };
    double maximo = 0.0;
    for (int i = 0; i < salida; ++i) {
        ventana(i);
        for (int x = 0; x < xcuantos[i]; ++x) maximo = std::max(maximo, k[x]);
    }

    // As many fraction bits as keep the largest weight inside an int16, with
    // one unit to spare for making the total whole.
    int p = 0;
    while (p < PRECISION_22 && redondear(maximo * static_cast<double>(1 << (p + 1))) < 32767) ++p;
    c->precision = p;

    c->inicio.resize(salida);
    c->desde.resize(salida);
    c->cuantos = xcuantos;
    c->peso.assign(static_cast<size_t>(salida) * taps, 0);
    c->peso22.assign(static_cast<size_t>(salida) * taps, 0);
    std::vector<double> resto;
    std::vector<int> orden;
    for (int i = 0; i < salida; ++i) {
        // Shift the window left where it would run past the input's end, so a
        // kernel reading whole groups of four stays inside the row.
        const int ini = std::max(0, std::min(xmin[i], entrada - taps));
        c->inicio[i] = ini;
        c->desde[i] = xmin[i] - ini;
        const size_t j = static_cast<size_t>(i) * taps + c->desde[i];
        ventana(i);
        en_enteros(k.data(), xcuantos[i], p, &c->peso[j], resto, orden);
        en_enteros(k.data(), xcuantos[i], PRECISION_22, &c->peso22[j], resto, orden);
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

std::shared_ptr<const Coeficientes> CacheCoeficientes::obtener(int entrada, int salida, double tramo) {
    if (tramo <= 0) tramo = entrada;
    Cerrado cerrado(cerrojo_);
    for (auto it = tablas_.begin(); it != tablas_.end(); ++it) {
        if ((*it)->entrada == entrada && (*it)->salida == salida && (*it)->tramo == tramo) {
            tablas_.splice(tablas_.begin(), tablas_, it);
            return tablas_.front();
        }
    }
    tablas_.push_front(calcular_coeficientes(entrada, salida, tramo));
    if (tablas_.size() > ENTRADAS_CACHE) tablas_.pop_back();
    return tablas_.front();
}

}  // namespace morvane::imagen
