// Lanczos3 resampling, as Pillow does it for RGBA: premultiplied alpha,
// horizontal pass first into 8-bit rows, then the vertical pass. The two
// passes are streamed through a ring of intermediate rows, and large
// pictures are split by output rows over the processor's cores.
#include "imagen/coeficientes.h"
#include "imagen/hilos.h"
#include "imagen/imagen.h"
#include "imagen/nucleos.h"

#include <algorithm>
#include <exception>
#include <string>

namespace morvane::imagen {

namespace {

// Below this many multiply-adds a second thread costs more than it saves.
constexpr double TRABAJO_POR_HILO = 16e6;
constexpr unsigned MAXIMO_HILOS = 4;

struct Trabajo {
    const Imagen& origen;
    Imagen& destino;
    const Coeficientes* h;  // nullptr: the width stays
    const Coeficientes* v;  // nullptr: the height stays
    const Nucleos& nucleo;
    const Nucleos& nucleo_h;  // the portable one when a row is too narrow for AVX2 windows
    bool premultiplicada;

    const uint8_t* fila_origen(int y) const { return origen.rgba.data() + static_cast<size_t>(y) * origen.ancho * 4; }

    // Source rows y0 .. y0 + n - 1 (n <= FILAS_HORIZONTAL) after premultiplying
    // and the horizontal pass, into salidas[i] (destino.ancho pixels each);
    // listo[i] points at the result, which is the source row itself when
    // neither step applies. `temporal` holds FILAS_HORIZONTAL source rows.
    void intermedias(int y0, int n, uint8_t* const* salidas, const uint8_t** listo, uint8_t* temporal) const {
        const uint8_t* entrada[FILAS_HORIZONTAL];
        for (int i = 0; i < n; ++i) {
            entrada[i] = fila_origen(y0 + i);
            if (premultiplicada) {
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
        std::vector<uint8_t> temporal(premultiplicada && h ? FILAS_HORIZONTAL * static_cast<size_t>(origen.ancho) * 4
                                                           : 0);
        uint8_t* salidas[FILAS_HORIZONTAL];
        const uint8_t* listo[FILAS_HORIZONTAL];
        if (!v) {
            for (int y = y0; y < y1; y += FILAS_HORIZONTAL) {
                const int n = std::min(FILAS_HORIZONTAL, y1 - y);
                for (int i = 0; i < n; ++i) salidas[i] = destino.rgba.data() + (y + i) * bytes_salida;
                intermedias(y, n, salidas, listo, temporal.data());
                if (premultiplicada)
                    for (int i = 0; i < n; ++i) nucleo.despremultiplicar(salidas[i], destino.ancho);
            }
            return;
        }
        // Ring of intermediate rows: source row r lives in slot r % tam while
        // the windows of the coming output rows still need it. Rows are made
        // FILAS_HORIZONTAL at a time, some ahead of need when enlarging.
        const int tam = v->maximo_reales + FILAS_HORIZONTAL - 1;
        const int ultima = v->inicio[y1 - 1] + v->desde[y1 - 1] + v->cuantos[y1 - 1];  // past the last row needed
        const bool copia = h || premultiplicada;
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
            if (premultiplicada) nucleo.despremultiplicar(o, destino.ancho);
        }
    }
};

unsigned hilos_para(double trabajo, int filas) {
    const unsigned hay = std::max(1u, std::min(nucleos_disponibles(), MAXIMO_HILOS));
    const unsigned utiles = static_cast<unsigned>(std::max(1.0, trabajo / TRABAJO_POR_HILO));
    return std::min({hay, utiles, static_cast<unsigned>(filas)});
}

}  // namespace

Imagen redimensionar(const Imagen& origen, int ancho, int alto) {
    if (origen.vacia() || origen.rgba.size() != static_cast<size_t>(origen.ancho) * origen.alto * 4)
        throw ErrorImagen("There is no picture to resize");
    if (ancho < 1 || alto < 1 || int64_t{ancho} * alto > MAXIMO_PIXELES)
        throw ErrorImagen("Cannot resize a picture to " + std::to_string(ancho) + " x " + std::to_string(alto) +
                          " pixels");
    if (ancho == origen.ancho && alto == origen.alto) return origen;

    std::shared_ptr<const Coeficientes> ch, cv;
    if (ancho != origen.ancho) ch = coeficientes(origen.ancho, ancho);
    if (alto != origen.alto) cv = coeficientes(origen.alto, alto);

    Imagen destino;
    destino.ancho = ancho;
    destino.alto = alto;
    destino.rgba.resize(static_cast<size_t>(ancho) * alto * 4);

    const Nucleos& n = nucleos();
    const bool avx2_h = ch && !ch->peso_avx2.empty() && ch->taps <= origen.ancho;
    Trabajo t{origen, destino, ch.get(), cv.get(), n, avx2_h ? n : nucleos_escalares(), !origen.opaca};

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
    destino.opaca = origen.opaca || todo_opaco(destino.rgba.data(), static_cast<size_t>(ancho) * alto);
    return destino;
}

}  // namespace morvane::imagen
