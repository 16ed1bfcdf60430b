// Lanczos3 resampling, as Pillow does it for RGBA: premultiplied alpha,
// horizontal pass first into 8-bit rows, then the vertical pass. The two
// passes are streamed through a ring of intermediate rows, and large
// pictures are split by output rows over the processor's cores. Extreme
// shrinks first average boxes of whole pixels, as Pillow does with a
// reducing gap, so that the weight tables stay the size of the output.
#include "imagen/coeficientes.h"
#include "imagen/hilos.h"
#include "imagen/imagen.h"
#include "imagen/nucleos.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace morvane::imagen {

namespace {

// Below this many multiply-adds a second thread costs more than it saves.
constexpr double TRABAJO_POR_HILO = 16e6;
constexpr unsigned MAXIMO_HILOS = 4;
// A shrink of more than twice this is first reduced by averaging boxes of
// whole pixels, to a picture still this many times larger than the output:
// the Lanczos windows then span hundreds of boxes, which hides the boxes,
// and a window's weights number at most about 12 times this (with no
// reduction, six per source pixel in all: gigabytes for a picture of 100
// million pixels in one row). Below it the result is Pillow's own.
constexpr double HUECO_REDUCCION = 256.0;

struct Trabajo {
    const Imagen& origen;
    Imagen& destino;
    const Coeficientes* h;  // nullptr: the width stays
    const Coeficientes* v;  // nullptr: the height stays
    const Nucleos& nucleo;
    const Nucleos& nucleo_h;  // the portable one when a row is too narrow for AVX2 windows
    bool premultiplicar;      // the source has straight alpha, to be premultiplied on the way in
    bool despremultiplicar;   // the result is turned back into straight alpha

    const uint8_t* fila_origen(int y) const { return origen.rgba.data() + static_cast<size_t>(y) * origen.ancho * 4; }

    // Source rows y0 .. y0 + n - 1 (n <= FILAS_HORIZONTAL) after premultiplying
    // and the horizontal pass, into salidas[i] (destino.ancho pixels each);
    // listo[i] points at the result, which is the source row itself when
    // neither step applies. `temporal` holds FILAS_HORIZONTAL source rows.
    void intermedias(int y0, int n, uint8_t* const* salidas, const uint8_t** listo, uint8_t* temporal) const {
        const uint8_t* entrada[FILAS_HORIZONTAL];
        for (int i = 0; i < n; ++i) {
            entrada[i] = fila_origen(y0 + i);
            if (premultiplicar) {
                uint8_t* q = h ? temporal + static_cast<size_t>(i) * origen.ancho * 4 : salidas[i];
                nucleo.premultiplicar(entrada[i], q, origen.ancho);
                entrada[i] = q;
            }
            listo[i] = h ? salidas[i] : entrada[i];
        }
        if (h) nucleo_h.horizontal(entrada, salidas, n, *h);
    }

    void filas(int y0, int y1) const {
        const size_t bytes_salida = static_cast<size_t>(destino.ancho) * 4;
        std::vector<uint8_t> temporal(premultiplicar && h ? FILAS_HORIZONTAL * static_cast<size_t>(origen.ancho) * 4
                                                           : 0);
        uint8_t* salidas[FILAS_HORIZONTAL];
        const uint8_t* listo[FILAS_HORIZONTAL];
        if (!v) {
            for (int y = y0; y < y1; y += FILAS_HORIZONTAL) {
                const int n = std::min(FILAS_HORIZONTAL, y1 - y);
                for (int i = 0; i < n; ++i) salidas[i] = destino.rgba.data() + (y + i) * bytes_salida;
                intermedias(y, n, salidas, listo, temporal.data());
                for (int i = 0; i < n; ++i) {
                    if (listo[i] != salidas[i]) std::memcpy(salidas[i], listo[i], bytes_salida);
                    if (despremultiplicar) nucleo.despremultiplicar(salidas[i], destino.ancho);
                }
            }
            return;
        }
        // Ring of intermediate rows: source row r lives in slot r % tam while
        // the windows of the coming output rows still need it. Rows are made
        // FILAS_HORIZONTAL at a time, some ahead of need when enlarging.
        const int tam = v->maximo_reales + FILAS_HORIZONTAL - 1;
        const int ultima = v->inicio[y1 - 1] + v->desde[y1 - 1] + v->cuantos[y1 - 1];  // past the last row needed
        const bool copia = h || premultiplicar;
        std::vector<uint8_t> anillo(copia ? tam * bytes_salida : 0);
        std::vector<const uint8_t*> ranura(tam), ventana(tam);
        int siguiente = -1;  // first source row not yet in the ring
        for (int y = y0; y < y1; ++y) {
            const int ymin = v->inicio[y] + v->desde[y];
            const int n = v->cuantos[y];
            if (siguiente < ymin) siguiente = ymin;
            while (siguiente < ymin + n) {
                const int m = std::min(FILAS_HORIZONTAL, ultima - siguiente);
                for (int i = 0; i < m; ++i)
                    salidas[i] = copia ? anillo.data() + ((siguiente + i) % tam) * bytes_salida : nullptr;
                intermedias(siguiente, m, salidas, listo, temporal.data());
                for (int i = 0; i < m; ++i) ranura[(siguiente + i) % tam] = listo[i];
                siguiente += m;
            }
            for (int j = 0; j < n; ++j) ventana[j] = ranura[(ymin + j) % tam];
            uint8_t* o = destino.rgba.data() + y * bytes_salida;
            const int16_t* k = &v->peso[static_cast<size_t>(y) * v->taps + v->desde[y]];
            nucleo.vertical(ventana.data(), k, n, v->precision, o, static_cast<int>(bytes_salida));
            if (despremultiplicar) nucleo.despremultiplicar(o, destino.ancho);
        }
    }
};

unsigned hilos_para(double trabajo, int filas) {
    const unsigned hay = std::max(1u, std::min(nucleos_disponibles(), MAXIMO_HILOS));
    const unsigned utiles = static_cast<unsigned>(std::max(1.0, trabajo / TRABAJO_POR_HILO));
    return std::min({hay, utiles, static_cast<unsigned>(filas)});
}

// The box width for one axis: Pillow's reduce factor, 1 for no reduction.
int factor_reduccion(int entrada, int salida) {
    return std::max(1, static_cast<int>(static_cast<double>(entrada) / salida / HUECO_REDUCCION));
}

// Each fx x fy box of the source (the last ones in a row or a column cut
// short) averaged into one pixel, premultiplied first when the source has
// alpha, as Pillow reduces an RGBA picture. Every box keeps its total, so
// white stays white and opaque stays opaque.
Imagen reducir(const Imagen& o, int fx, int fy, bool premultiplicar, const Nucleos& nucleo) {
    Imagen r;
    r.ancho = (o.ancho + fx - 1) / fx;
    r.alto = (o.alto + fy - 1) / fy;
    r.rgba.resize(static_cast<size_t>(r.ancho) * r.alto * 4);
    std::vector<uint32_t> suma(static_cast<size_t>(r.ancho) * 4);
    std::vector<uint8_t> pre(premultiplicar ? static_cast<size_t>(o.ancho) * 4 : 0);
    for (int yr = 0; yr < r.alto; ++yr) {
        std::fill(suma.begin(), suma.end(), 0u);
        const int y0 = yr * fy, y1 = std::min(o.alto, y0 + fy);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* fila = o.rgba.data() + static_cast<size_t>(y) * o.ancho * 4;
            if (premultiplicar) {
                nucleo.premultiplicar(fila, pre.data(), o.ancho);
                fila = pre.data();
            }
            for (int xr = 0; xr < r.ancho; ++xr) {
                uint32_t* s = &suma[static_cast<size_t>(xr) * 4];
                const int x1 = std::min(o.ancho, (xr + 1) * fx);
                for (int x = xr * fx; x < x1; ++x) {
                    const uint8_t* p = fila + static_cast<size_t>(x) * 4;
                    s[0] += p[0], s[1] += p[1], s[2] += p[2], s[3] += p[3];
                }
            }
        }
        uint8_t* salida = r.rgba.data() + static_cast<size_t>(yr) * r.ancho * 4;
        for (int xr = 0; xr < r.ancho; ++xr) {
            const uint32_t n = static_cast<uint32_t>((std::min(o.ancho, (xr + 1) * fx) - xr * fx) * (y1 - y0));
            for (int c = 0; c < 4; ++c) salida[xr * 4 + c] = static_cast<uint8_t>((suma[xr * 4 + c] + n / 2) / n);
        }
    }
    return r;
}

// The table of one axis, from `tablas` where there is one.
std::shared_ptr<const Coeficientes> tabla(CacheCoeficientes* tablas, int entrada, int salida, double tramo) {
    return tablas != nullptr ? tablas->obtener(entrada, salida, tramo) : calcular_coeficientes(entrada, salida, tramo);
}

// Lanczos from `origen` to ancho x alto, where the output spans tramo_x x
// tramo_y source pixels.
Imagen remuestrear(const Imagen& origen, int ancho, int alto, double tramo_x, double tramo_y, bool premultiplicar,
                   bool despremultiplicar, CacheCoeficientes* tablas) {
    std::shared_ptr<const Coeficientes> ch, cv;
    if (ancho != origen.ancho || tramo_x != origen.ancho) ch = tabla(tablas, origen.ancho, ancho, tramo_x);
    if (alto != origen.alto || tramo_y != origen.alto) cv = tabla(tablas, origen.alto, alto, tramo_y);

    Imagen destino;
    destino.ancho = ancho;
    destino.alto = alto;
    destino.rgba.resize(static_cast<size_t>(ancho) * alto * 4);

    const Nucleos& n = nucleos();
    const bool avx2_h = ch && !ch->peso_avx2.empty() && ch->taps <= origen.ancho;
    Trabajo t{origen, destino, ch.get(), cv.get(), n, avx2_h ? n : nucleos_escalares(), premultiplicar,
              despremultiplicar};

    // Work in multiply-adds, to decide whether more threads pay.
    const double filas_h = cv ? std::min<double>(origen.alto, cv->maximo_reales * static_cast<double>(alto)) : alto;
    const double trabajo =
        (ch ? filas_h * ancho * ch->taps : 0.0) + (cv ? double(alto) * ancho * cv->maximo_reales : 0.0);
    const unsigned hilos = hilos_para(trabajo * 4, alto);

    if (hilos == 1) {
        t.filas(0, alto);
    } else {
        std::vector<std::exception_ptr> fallos(hilos);
        en_paralelo(hilos, [&](unsigned i) {
            try {
                t.filas(static_cast<int>(int64_t{alto} * i / hilos), static_cast<int>(int64_t{alto} * (i + 1) / hilos));
            } catch (...) {
                fallos[i] = std::current_exception();
            }
        });
        for (auto& f : fallos)
            if (f) std::rethrow_exception(f);
    }
    // Measured, never inherited: the flag lets later resamplings skip the
    // premultiplying, which would be wrong for a picture that is not opaque.
    destino.opaca = todo_opaco(destino.rgba.data(), static_cast<size_t>(ancho) * alto);
    return destino;
}

}  // namespace

Imagen redimensionar(const Imagen& origen, int ancho, int alto, CacheCoeficientes* tablas) {
    if (origen.vacia() || origen.rgba.size() != static_cast<size_t>(origen.ancho) * origen.alto * 4)
        throw ErrorImagen("There is no picture to resize");
    if (ancho < 1 || alto < 1 || int64_t{ancho} * alto > MAXIMO_PIXELES)
        throw ErrorImagen("Cannot resize a picture to " + std::to_string(ancho) + " x " + std::to_string(alto) +
                          " pixels");
    if (ancho == origen.ancho && alto == origen.alto) return origen;

    const bool alfa = !origen.opaca;
    const int fx = factor_reduccion(origen.ancho, ancho), fy = factor_reduccion(origen.alto, alto);
    if (fx == 1 && fy == 1) return remuestrear(origen, ancho, alto, origen.ancho, origen.alto, alfa, alfa, tablas);
    // The boxes are averaged premultiplied; the Lanczos pass takes them as
    // they are and turns its result back into straight alpha.
    const Imagen reducida = reducir(origen, fx, fy, alfa, nucleos());
    return remuestrear(reducida, ancho, alto, static_cast<double>(origen.ancho) / fx,
                       static_cast<double>(origen.alto) / fy, false, alfa, tablas);
}

}  // namespace morvane::imagen
