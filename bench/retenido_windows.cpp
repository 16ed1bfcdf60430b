// How long the event loop stalls while a held settings file is retried,
// under Wine: the program's own save and retry policy (on the writer's
// thread where the sources have one, else on Tcl's timer) beside Tcl's
// event loop (the one Tk's windows share), where a 5 ms timer tick
// measures its own lateness, as `after` would. The
// file is held by a handle of this process (Windows applies share modes
// between handles, not processes) with the share mode given, for the time
// given; the loop runs until the save has landed. Prints one line.
//   retenido_windows.exe FOLDER SHARE MS
#include "settings/escritura_atomica.h"
#if __has_include("settings/escritor.h")
#include "settings/escritor.h"
#define CON_ESCRITOR 1
#else
#include "settings/reintentos.h"
#endif

#include "tcl_bucle.h"

#include <tcl.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

using namespace morvane;
using banco::Reloj;
using banco::leer;
using banco::ms;
using banco::programar_tcl;

namespace {

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 1;
    const std::filesystem::path ruta = std::filesystem::path(argv[1]) / L"morvane_config.json";
    const DWORD compartir = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    const auto retencion = std::chrono::milliseconds(std::wcstoul(argv[3], nullptr, 10));
    std::ofstream(ruta, std::ios::binary) << "old";

    Tcl_FindExecutable(nullptr);
    // Counted on the thread that tries; read once nothing waits any more.
    std::atomic<int> intentos = 0;
    std::atomic<Reloj::rep> mas_largo = 0;
    auto escribir = [&](const std::filesystem::path& r, const std::string& t) {
        ++intentos;
        const auto antes = Reloj::now();
        const Escritura e = escribir_atomico(r, t);
        const Reloj::rep d = (Reloj::now() - antes).count();
        if (d > mas_largo) mas_largo = d;
        return e;
    };
#ifdef CON_ESCRITOR
    Escritor::Puertos puertos;
    puertos.escribir = escribir;
    Escritor reintentos(puertos);
#else
    Reintentos::Puertos puertos;
    puertos.escribir = escribir;
    puertos.ahora = [] { return Reloj::now(); };
    puertos.programar = programar_tcl;
    puertos.dormir = [](Milisegundos t) { std::this_thread::sleep_for(t); };
    Reintentos reintentos(puertos);
#endif

    constexpr auto TIC = std::chrono::milliseconds(5);
    Reloj::duration peor{0};
    std::function<void(Reloj::time_point)> tic = [&](Reloj::time_point debido) {
        const auto ahora = Reloj::now();
        if (ahora - debido > peor) peor = ahora - debido;
        programar_tcl(TIC, [&, d = ahora + TIC] { tic(d); });
    };
    programar_tcl(TIC, [&, d = Reloj::now() + TIC] { tic(d); });

    // The same tick with no save at all first: what the machine alone costs.
    const auto calma = Reloj::now();
    while (Reloj::now() - calma < std::chrono::seconds(2)) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    const Reloj::duration sin_guardar = peor;
    peor = Reloj::duration{0};

    HANDLE h = ::CreateFileW(ruta.c_str(), GENERIC_READ, compartir, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    const auto inicio = Reloj::now();
    Reloj::time_point suelto{}, listo{};
    programar_tcl(retencion, [&] {
        ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
        suelto = Reloj::now();
    });
    reintentos.guardar(ruta, "new");
    while (listo == Reloj::time_point{} && Reloj::now() - inicio < std::chrono::seconds(90)) {
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
        if (h == INVALID_HANDLE_VALUE && !reintentos.pendiente() && leer(ruta) == "new") listo = Reloj::now();
    }
#ifdef CON_ESCRITOR
    reintentos.terminar(Milisegundos(1000));
#endif
    int restos = 0;
    for (const auto& e : std::filesystem::directory_iterator(ruta.parent_path()))
        restos += e.path().filename() != L"morvane_config.json";
    std::printf("share %lu, held %.0f ms: %d tries, the longest %.1f ms; saved %.0f ms after the release; "
                "a 5 ms tick at most %.1f ms late (%.1f ms in 2 s without a save); %d files left beside it\n",
                static_cast<unsigned long>(compartir), ms(retencion), intentos.load(), ms(Reloj::duration(mas_largo.load())),
                listo == Reloj::time_point{} ? -1.0 : ms(listo - suelto), ms(peor), ms(sin_guardar), restos);
    return listo == Reloj::time_point{} ? 3 : 0;
}
