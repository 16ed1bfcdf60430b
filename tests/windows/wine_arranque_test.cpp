// morvane.exe started under Wine from a folder whose name has spaces and
// letters beyond ASCII, the way a double click in the file manager starts
// it: what Windows shows, at each display scale too, what it writes, and
// how it ends.
#include "support/menu_nativo.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"
#include "support/tinta.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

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

// Windows' display scale for the programs started while it lives (150 % is
// 144, 200 % is 192); its end gives the prefix back its own, 96.
class Escala {
public:
    explicit Escala(int dpi) {
        prueba::estado_de(orden_wine({"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/t",
                                      "REG_DWORD", "/d", std::to_string(dpi), "/f"}, 60));
    }
    ~Escala() {
        prueba::estado_de(orden_wine({"reg", "delete", R"(HKCU\Control Panel\Desktop)", "/v", "LogPixels", "/f"}, 60));
    }
    Escala(const Escala&) = delete;
    Escala& operator=(const Escala&) = delete;
};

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

// Window sizes are pixels, so the caption is sized in pixels too: the same
// picture at 100 %, 150 % and 200 % scaling, inside its window. The native
// menu still follows the scale.
TEST(WineArranque, the_caption_has_the_same_pixels_at_every_scale_and_the_menu_grows) {
    const Registro v1{100, 100, 300, 100}, v2{100, 300, 150, 40};  // v2: the default size
    std::map<std::string, prueba::Caja> a_96;
    int menu_a_96 = 0;
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(testing::Message() << "LogPixels " << dpi);
        const Escala escala(dpi);
        ProgramaWine p(ajustes(v1, v2));
        p.iniciar();
        for (const auto& [clave, r] : {std::pair{"v1", v1}, {"v2", v2}}) {
            SCOPED_TRACE(clave);
            ASSERT_EQ(p.ventana(clave).rect, rect(r.x, r.y, r.w, r.h));
            // The bare screen shows at its rounded corners.
            const auto c = prueba::tinta(r.x, r.y, r.w, r.h, {BLANCO, FONDO});
            ASSERT_TRUE(c);
            // Clear of all four edges: the whole caption shows.
            EXPECT_GT(c->izquierda, 0);
            EXPECT_GT(c->arriba, 0);
            EXPECT_LT(c->derecha, r.w);
            EXPECT_LT(c->abajo, r.h);
            if (dpi == 96) {
                a_96[clave] = *c;
            } else {
                EXPECT_EQ(*c, a_96[clave]);
            }
        }
        captura("cartel_" + std::to_string(dpi));
        prueba::mover_puntero(250, 150);
        prueba::dormir(100ms);
        prueba::clic(3);
        std::vector<Rect> menus;
        ASSERT_TRUE(prueba::esperar_hasta([&] { return (menus = menus_abiertos()).size() == 1; }, 5s));
        if (dpi == 96) {
            menu_a_96 = menus[0].alto();
        } else {
            // Its separators and borders grow less than its text: half the
            // scale's growth at least.
            EXPECT_GT(menus[0].alto(), menu_a_96 * (dpi + 96) / (2 * 96)) << menu_a_96 << " high at 96";
        }
    }
}
