// morvane.exe started under Wine from a folder whose name has spaces and
// letters beyond ASCII, the way a double click in the file manager starts
// it: what Windows shows, what it writes, and how it ends.
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

using namespace std::chrono_literals;
using namespace prueba::wine;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

// The PE header's subsystem field: 2 for a windowed program, which Windows
// starts without a console; 3 for a console program.
int subsistema(const std::filesystem::path& exe) {
    std::ifstream in(exe, std::ios::binary);
    auto leer = [&](std::streamoff en, int bytes) {
        uint32_t v = 0;
        in.seekg(en);
        in.read(reinterpret_cast<char*>(&v), bytes);
        return v;
    };
    const uint32_t pe = leer(0x3C, 4);
    if (leer(pe, 4) != 0x4550) return -1;  // "PE\0\0"
    return static_cast<int>(leer(pe + 24 + 68, 2));
}

constexpr uint32_t BLANCO = 0xFFFFFF;

// Where a double click is lost: Tk on Windows stamps each press with the
// time it takes the press from the message queue, not the time of the
// click, and takes two presses more than 500 ms apart for two single
// clicks. Between the two, the program handles the first press and release
// (the release saves the settings) and Wine turns the server's events into
// messages; here the second press is taken 60 to 300 ms after the first
// with clicks 60 ms apart, and on a starved machine past 500 ms (with three
// busy loops beside the test, v2 once stayed open for 30 s). A user clicks
// again, and so does this, up to three times; a window that never closes
// still fails. Each close says how many tries it took, so that a rise shows
// in the stage's summary. Each look at the windows runs a Windows program,
// seconds there too.
constexpr int INTENTOS = 3;
int cerrar_con_doble_clic(int x, int y, const std::string& titulo) {
    for (int intento = 1; intento <= INTENTOS; ++intento) {
        prueba::mover_puntero(x, y);
        prueba::clic(1, 2);
        if (prueba::esperar_hasta([&] { return !ventana_de_morvane(titulo); }, 10s)) {
            std::printf("double click: %s closed at try %d of %d\n", titulo.c_str(), intento, INTENTOS);
            std::fflush(stdout);
            return intento;
        }
    }
    std::printf("double click: %s still open after %d tries\n", titulo.c_str(), INTENTOS);
    std::fflush(stdout);
    return 0;
}

}  // namespace

TEST(WineArranque, shows_both_windows_where_stored_topmost_without_a_console_and_writes_nothing) {
    ProgramaWine p(ajustes({320, 200, 180, 50}, {700, 240, 160, 46}));
    EXPECT_EQ(subsistema(p.carpeta() / "morvane.exe"), 2);
    const std::string antes = p.listado();

    p.iniciar(true);
    for (const auto& [clave, esperado] : {std::pair{"v1", rect(320, 200, 180, 50)}, {"v2", rect(700, 240, 160, 46)}}) {
        SCOPED_TRACE(clave);
        const VentanaWindows v = p.ventana(clave);
        EXPECT_EQ(v.rect, esperado);
        EXPECT_TRUE(v.topmost);
        // No taskbar button: a tool window that does not ask for one.
        EXPECT_TRUE(v.toolwindow);
        EXPECT_FALSE(v.appwindow);
        // Windows finds the cover window itself at its middle.
        const EnPunto e = ventana_en(esperado.izquierda + esperado.ancho() / 2, esperado.arriba + 3);
        EXPECT_EQ(e.raiz, v.hwnd);
        // And the user sees it, in the stored color.
        EXPECT_EQ(prueba::pixel(esperado.izquierda + 8, esperado.arriba + esperado.alto() / 2), BLANCO);
    }
    // Nothing else is shown: no console, no main window, no other window of any program.
    for (const VentanaWindows& v : ventanas_windows()) {
        if (!v.visible) continue;
        EXPECT_TRUE(v.exe == "morvane.exe" && v.clase == "TkTopLevel" && (v.titulo == "v1" || v.titulo == "v2"))
            << v.exe << " " << v.clase << " \"" << v.titulo << "\"";
    }

    prueba::dormir(2500ms);  // one keep-on-top run, too
    EXPECT_EQ(p.listado(), antes);
    EXPECT_TRUE(p.vivo());
}

TEST(WineArranque, a_double_click_closes_a_window_and_closing_the_last_one_ends_with_status_0) {
    ProgramaWine p(ajustes({320, 200, 180, 50}, {700, 240, 160, 46}));
    p.iniciar();

    ASSERT_GT(cerrar_con_doble_clic(410, 225, "v1"), 0) << "v1 is still open";
    prueba::dormir(500ms);
    EXPECT_TRUE(p.vivo());
    EXPECT_TRUE(ventana_de_morvane("v2"));

    ASSERT_GT(cerrar_con_doble_clic(780, 263, "v2"), 0) << "v2 is still open";
    // Wine's process exit takes its time on a busy machine; a hang still fails.
    EXPECT_EQ(p.esperar_fin(30s), 0);
}
