// The popup menu of morvane.exe under Wine, worked with real clicks: the
// language for both windows, the native open-file dialog, quitting; and
// drags after the menu has closed, which a grab left behind would swallow.
#include "support/imagen_solida.h"
#include "support/menu_nativo.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace prueba::wine;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

constexpr int INSERTAR_LOGO = 2, IDIOMA = 6, SALIR = 9;
constexpr int INGLES = 1;

// Both windows 200 x 60, white, in Spanish; v1 at (300, 200), v2 at (700, 240).
std::string ajustes_de_prueba() { return ajustes({300, 200, 200, 60}, {700, 240, 200, 60}, "es", "white"); }

// Menus are opened near a window's lower right corner, so that they hang
// beside it: the keep-on-top timer lifts the window over an open menu
// under Wine, and would hide the menu's entries.
constexpr int MENU_V1_X = 490, MENU_V1_Y = 255, MENU_V2_X = 890, MENU_V2_Y = 295;

std::vector<uint32_t> imagen(const Rect& r) { return prueba::pixeles(r.izquierda, r.arriba, r.ancho(), r.alto()); }

// Right click at (x, y): the menu that opens, and the middles of its entries.
struct MenuAbierto {
    Rect rect;
    std::vector<int> medios;
};

MenuAbierto abrir_menu(int x, int y) {
    prueba::mover_puntero(x, y);
    prueba::dormir(100ms);
    prueba::clic(3);
    std::vector<Rect> m;
    if (!prueba::esperar_hasta([&] { return (m = menus_abiertos()).size() == 1; }, 5s))
        throw std::runtime_error("no menu opened");
    // Read once Tk has drawn the entries: the first menu of a run takes a while.
    MenuAbierto r{m.front(), {}};
    if (!prueba::esperar_hasta([&] { return (r.medios = medios_menu_tapadora(r.rect)).size() == 10; }, 5s)) {
        captura("menu_sin_separadores");
        throw std::runtime_error("the menu's separators were not found");
    }
    return r;
}

void pulsar_en(int x, int y) {
    prueba::mover_puntero(x, y);
    prueba::dormir(150ms);
    prueba::clic(1);
}

bool menus_cerrados() { return prueba::esperar_hasta([] { return menus_abiertos().empty(); }, 5s); }

// A move drag in the window's middle by (30, 20); true when Windows then
// reports the window there.
bool arrastre_mueve(ProgramaWine& p, const std::string& clave) {
    const Rect r = p.ventana(clave).rect;
    const int x = r.izquierda + r.ancho() / 2, y = r.arriba + r.alto() / 2;
    prueba::arrastrar_puntero(x, y, x + 30, y + 20);
    const Rect esperado = rect(r.izquierda + 30, r.arriba + 20, r.ancho(), r.alto());
    return prueba::esperar_hasta([&] { return p.ventana(clave).rect == esperado; }, 5s);
}

nlohmann::json guardado(const ProgramaWine& p) { return nlohmann::json::parse(p.leer_config()); }

}  // namespace

TEST(WineMenu, opens_at_the_pointer_the_other_language_relabels_both_windows_and_no_grab_is_left_behind) {
    const std::string inicial = ajustes_de_prueba();
    ProgramaWine p(inicial);
    p.iniciar();
    const Rect r1 = p.ventana("v1").rect, r2 = p.ventana("v2").rect;
    const auto antes1 = imagen(r1), antes2 = imagen(r2);

    const MenuAbierto m = abrir_menu(MENU_V1_X, MENU_V1_Y);
    EXPECT_EQ(m.rect.izquierda, MENU_V1_X);
    EXPECT_EQ(m.rect.arriba, MENU_V1_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[IDIOMA]);
    std::vector<Rect> menus;
    ASSERT_TRUE(prueba::esperar_hasta([&] { return (menus = menus_abiertos()).size() == 2; }, 5s));
    const Rect sub = menus[0] == m.rect ? menus[1] : menus[0];
    std::vector<int> idiomas;
    ASSERT_TRUE(prueba::esperar_hasta([&] { return (idiomas = medios_de_entradas(sub, {2})).size() == 2; }, 5s));
    pulsar_en(sub.izquierda + 30, idiomas[INGLES]);
    ASSERT_TRUE(menus_cerrados());

    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.leer_config() != inicial; }, 5s));
    EXPECT_EQ(guardado(p)["idioma"], "en");
    EXPECT_TRUE(prueba::esperar_hasta([&] { return imagen(r1) != antes1 && imagen(r2) != antes2; }, 5s))
        << "both captions are redrawn in English";
    prueba::mover_puntero(5, 1000);
    prueba::dormir(200ms);

    // Closed by a choice: the next drag moves the window.
    EXPECT_TRUE(arrastre_mueve(p, "v1"));

    // Closed by a click elsewhere: the next drag moves the window too.
    const MenuAbierto en = abrir_menu(MENU_V2_X, MENU_V2_Y);
    // Rebuilt in English, whose labels are shorter.
    EXPECT_LT(en.rect.ancho(), m.rect.ancho()) << "the menu of v2 is relabelled in English";
    pulsar_en(100, 900);
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(arrastre_mueve(p, "v2"));
    EXPECT_TRUE(arrastre_mueve(p, "v1"));
}

TEST(WineMenu, insert_logo_opens_the_native_dialog_and_a_typed_path_beyond_ascii_is_shown_and_saved) {
    prueba::Carpeta fijos;
    const std::filesystem::path logo = fijos.ruta() / "Imágenes Ñandú" / "logo rojo.png";
    std::filesystem::create_directories(logo.parent_path());
    ASSERT_TRUE(prueba::imagen_solida(logo, 120, 120, "#ff0000"));
    ProgramaWine p(ajustes_de_prueba());
    p.iniciar();

    const MenuAbierto m = abrir_menu(MENU_V1_X, MENU_V1_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[INSERTAR_LOGO]);
    ASSERT_TRUE(menus_cerrados());
    std::optional<Rect> dialogo;
    ASSERT_TRUE(prueba::esperar_hasta(
        [&] {
            for (const auto& v : ventanas_de_morvane())
                if (v.clase == "#32770") dialogo = v.rect;
            return dialogo.has_value();
        },
        10s))
        << "no open-file dialog";
    prueba::dormir(500ms);
    // The keyboard follows the pointer; the file name box has the focus inside the dialog.
    prueba::mover_puntero(dialogo->izquierda + dialogo->ancho() / 2, dialogo->arriba + dialogo->alto() / 2);

    // The Windows form of the path, as a user types it.
    std::string escrito = "Z:" + logo.string();
    std::replace(escrito.begin(), escrito.end(), '/', '\\');
    teclear(escrito);
    prueba::dormir(200ms);
    captura("logo_escrito");
    prueba::estado_de({"xdotool", "key", "Return"});

    const bool guardado_el_logo =
        prueba::esperar_hasta([&] { return p.leer_config().find("logo rojo") != std::string::npos; }, 10s);
    captura("logo_elegido");
    ASSERT_TRUE(guardado_el_logo);
    // As the dialog returned it: Tk gives Windows paths with forward slashes.
    EXPECT_EQ(guardado(p)["v1"]["logo"], "Z:" + logo.generic_string());
    EXPECT_TRUE(prueba::esperar_hasta([] { return prueba::pixel(400, 230) == 0xFF0000; }, 5s))
        << "the logo is shown in v1";
}

TEST(WineMenu, quit_ends_the_program_with_status_0_and_writes_nothing) {
    ProgramaWine p(ajustes_de_prueba());
    p.iniciar();
    const std::string antes = p.listado();
    const MenuAbierto m = abrir_menu(MENU_V2_X, MENU_V2_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[SALIR]);
    EXPECT_EQ(p.esperar_fin(10s), 0);
    EXPECT_EQ(p.listado(), antes);
}
