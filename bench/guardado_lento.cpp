// How long Tcl's event loop (the one Tk's windows share) stalls around a
// save on a slow disk, and how long after the change the file holds it:
// the program's own settings files (src/settings) save the document with
// guardar_config, as a handler does, beside a 5 ms timer tick that measures
// its own lateness, as `after` would. First 2 s without a save (what the
// machine alone costs), then one save, then a run of five changes 100 ms
// apart. Prints one line. Built on Linux and for Windows (under Wine);
// the save runs on the event loop or on a writer of its own, whichever the
// sources at hand do.
//   guardado_lento FOLDER [BEHIND] [LABEL]
// FOLDER is where the settings file goes (on the slow disk); BEHIND, when
// given, the same folder reached without the disk's delays, where the file
// is watched.
#include "settings/config.h"
#include "settings/formato_json.h"

#include "tcl_bucle.h"

#include <tcl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if __has_include("settings/guardados.h")
#include "settings/guardados.h"
#define CON_GUARDADOS 1
#elif __has_include("settings/escritor.h")
#define CON_ESCRITOR 1
#endif

using namespace morvane;
using banco::Reloj;
using banco::leer;
using banco::ms;
using banco::programar_tcl;

namespace {

constexpr auto TIC = std::chrono::milliseconds(5);
Reloj::duration peor{0};
#ifdef CON_GUARDADOS
// The application's saves, as the program holds them.
std::unique_ptr<Guardados> guardados;
#endif

void tic(Reloj::time_point debido) {
    const auto ahora = Reloj::now();
    if (ahora - debido > peor) peor = ahora - debido;
    programar_tcl(TIC, [d = ahora + TIC] { tic(d); });
}

void girar(Reloj::duration t) {
    const auto fin = Reloj::now() + t;
    while (Reloj::now() < fin) Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) || Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

struct Tramo {
    double tic_ms = 0;
    double tenia_ms = -1;  // how long after the last change the file held it; -1: never (in 30 s)
};

// Saves `cambios` documents `entre` apart, then runs the loop until the
// file holds the last one (and 100 ms beyond, for a stall that follows).
Tramo guardar(Documento& doc, int& x, int cambios, std::chrono::milliseconds entre,
              const std::filesystem::path& ruta, const std::filesystem::path& vigilada) {
    peor = Reloj::duration{0};
    Reloj::time_point ultimo{};
    std::string esperado;
    for (int i = 0; i < cambios; ++i) {
        if (i > 0) girar(entre);
        doc["v1"]["x"] = ++x;
        esperado = a_texto_json(doc);
        ultimo = Reloj::now();
#ifdef CON_GUARDADOS
        (void)ruta;  // the application's saves know their file
        guardados->guardar(doc);
#else
        guardar_config(doc, ruta);
#endif
    }
    Tramo t;
    // Watched between events, and so at least every 5 ms (the tick).
    while (Reloj::now() - ultimo < std::chrono::seconds(30)) {
        if (leer(vigilada) == esperado) {
            t.tenia_ms = ms(Reloj::now() - ultimo);
            break;
        }
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
    }
    girar(std::chrono::milliseconds(100));
    t.tic_ms = ms(peor);
    return t;
}

int principal(const std::filesystem::path& carpeta, const std::filesystem::path& detras, const std::string& etiqueta) {
    const auto ruta = carpeta / "morvane_config.json";
    const auto vigilada = detras / "morvane_config.json";
    std::filesystem::remove(vigilada);
    Tcl_FindExecutable(nullptr);
#if defined(CON_GUARDADOS)
    guardados = std::make_unique<Guardados>(ruta);
#elif defined(CON_ESCRITOR)
    iniciar_guardados();
#else
    programar_reintentos(programar_tcl);
#endif
    Documento doc = documento_por_defecto();
    int x = 0;
    programar_tcl(TIC, [d = Reloj::now() + TIC] { tic(d); });
    girar(std::chrono::seconds(2));
    const double sin_guardar = ms(peor);
    const Tramo uno = guardar(doc, x, 1, {}, ruta, vigilada);
    const Tramo cinco = guardar(doc, x, 5, std::chrono::milliseconds(100), ruta, vigilada);
#ifdef CON_GUARDADOS
    guardados->terminar(std::chrono::milliseconds(10000));
#else
    terminar_guardados(std::chrono::milliseconds(10000));
#endif
    std::printf("%s: one save: a 5 ms tick at most %.0f ms late, the file held it %.0f ms after; "
                "5 changes 100 ms apart: at most %.0f ms late, the last held %.0f ms after it "
                "(%.0f ms late in 2 s without a save)\n",
                etiqueta.c_str(), uno.tic_ms, uno.tenia_ms, cinco.tic_ms, cinco.tenia_ms, sin_guardar);
    return uno.tenia_ms < 0 || cinco.tenia_ms < 0 ? 3 : 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    std::string etiqueta;
    if (argc > 3) etiqueta = std::filesystem::path(argv[3]).string();
    return principal(argv[1], argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path(argv[1]), etiqueta);
}
#else
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    return principal(argv[1], argc > 2 ? argv[2] : argv[1], argc > 3 ? argv[3] : "");
}
#endif
