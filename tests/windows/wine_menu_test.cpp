// The popup menu of morvane.exe under Wine, worked with real clicks and
// always opened on a cover window, as a user opens it: the menu, the native
// open-file dialog and the error box stay in sight over the cover for as
// long as they are open, and the covers are topmost again once they close;
// the language for both windows, closing and quitting; and drags after the
// menu has closed, which a grab left behind would swallow.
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

constexpr int REDIMENSIONAR = 0, INSERTAR_LOGO = 2, IDIOMA = 6, CERRAR = 8, SALIR = 9;
constexpr int INGLES = 1;
constexpr uint32_t NEGRO = 0x000000;

// Black windows in Spanish: v1 large, over the middle of the 1920 x 1080
// screen where Windows centres a message box and under the corner where
// Wine opens the file dialog; v2 small, lower right.
const Rect V1 = rect(300, 150, 900, 650), V2 = rect(1400, 900, 200, 60);
std::string ajustes_de_prueba() {
    return ajustes({V1.izquierda, V1.arriba, V1.ancho(), V1.alto()}, {V2.izquierda, V2.arriba, V2.ancho(), V2.alto()},
                   "es", "black");
}

// Where the menus are opened: inside each window, so that they hang over it.
constexpr int MENU_V1_X = 500, MENU_V1_Y = 300, MENU_V2_X = 1450, MENU_V2_Y = 910;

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

void tecla(const std::string& nombre) { prueba::estado_de({"xdotool", "key", nombre}); }

bool menus_cerrados() { return prueba::esperar_hasta([] { return menus_abiertos().empty(); }, 5s); }

bool ambas_topmost() {
    const auto v1 = ventana_de_morvane("v1"), v2 = ventana_de_morvane("v2");
    return v1 && v2 && v1->topmost && v2->topmost;
}
bool ninguna_topmost() {
    const auto v1 = ventana_de_morvane("v1"), v2 = ventana_de_morvane("v2");
    return v1 && v2 && !v1->topmost && !v2->topmost;
}
// Asked of Windows until `limite`: pixels show nothing of the stacking order.
bool topmost_de_nuevo(std::chrono::milliseconds limite) { return prueba::esperar_hasta(ambas_topmost, limite); }

// The visible window of the program of class `clase` ("#32770": a dialog
// or a message box), if there is one.
std::optional<VentanaWindows> ventana_de_clase(const std::string& clase) {
    for (auto& v : ventanas_de_morvane())
        if (v.clase == clase) return v;
    return std::nullopt;
}

// Wine hides the dialog at once and destroys it about two seconds later,
// when it hands the answer back; until then the program takes no click.
// Then it passes the activation that the dialog leaves to the other cover,
// which the window manager does not focus, and half a second later to the
// desktop: a menu opened in between is cancelled by that change. The wait
// ends once the activation has settled, as it has by a user's next click.
bool dialogo_destruido() {
    const bool destruido = prueba::esperar_hasta(
        [] {
            for (const auto& v : ventanas_windows())
                if (v.exe == "morvane.exe" && v.clase == "#32770") return false;
            return true;
        },
        5s);
    prueba::esperar_hasta(
        [] {
            const std::string delante = ventana_delante().hwnd;
            for (const auto& v : ventanas_de_morvane())
                if (v.hwnd == delante) return false;
            return true;
        },
        3s);
    return destruido;
}

std::optional<VentanaWindows> esperar_ventana_de_clase(const std::string& clase) {
    std::optional<VentanaWindows> v;
    prueba::esperar_hasta([&] { return (v = ventana_de_clase(clase)).has_value(); }, 10s);
    return v;
}

// A point that lies inside both rectangles: the middle of where they overlap.
std::pair<int, int> dentro_de_ambos(const Rect& a, const Rect& b) {
    const int izquierda = std::max(a.izquierda, b.izquierda), derecha = std::min(a.derecha, b.derecha);
    const int arriba = std::max(a.arriba, b.arriba), abajo = std::min(a.abajo, b.abajo);
    if (izquierda >= derecha || arriba >= abajo) throw std::runtime_error("the rectangles do not overlap");
    return {(izquierda + derecha) / 2, (arriba + abajo) / 2};
}

// What the user sees of a dialog or message box at a point inside both it
// and cover v1: the point shows it, not the black cover, and Windows finds
// it there. The covers stay topmost meanwhile (a click into the DJ software
// must not bring it over them), and the cover that opened it owns it, which
// keeps it above them.
void se_ve_sobre_v1(const VentanaWindows& d, const std::string& momento) {
    SCOPED_TRACE(momento);
    const auto [x, y] = dentro_de_ambos(d.rect, V1);
    EXPECT_NE(prueba::pixel(x, y), NEGRO) << "the cover hides it at (" << x << ", " << y << ")";
    EXPECT_EQ(ventana_en(x, y).raiz, d.hwnd);
    EXPECT_TRUE(ambas_topmost()) << "both covers stay topmost while it is open";
    const auto v1 = ventana_de_morvane("v1");
    ASSERT_TRUE(v1);
    EXPECT_EQ(d.dueno, v1->hwnd) << "owned by the cover that opened it";
}

// A child button of a dialog whose text contains `texto`.
std::optional<Rect> boton(const VentanaWindows& d, const std::string& texto) {
    for (const auto& h : d.hijos)
        if (h.clase == "Button" && h.titulo.find(texto) != std::string::npos) return h.rect;
    return std::nullopt;
}

// The open-file dialog, opened from the menu of v1 as a user opens it.
VentanaWindows abrir_dialogo() {
    const MenuAbierto m = abrir_menu(MENU_V1_X, MENU_V1_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[INSERTAR_LOGO]);
    if (!menus_cerrados()) throw std::runtime_error("the menu stayed open");
    const auto d = esperar_ventana_de_clase("#32770");
    if (!d) throw std::runtime_error("no open-file dialog");
    prueba::dormir(500ms);
    return *d;
}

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

TEST(WineMenu, opened_on_a_large_cover_it_stays_in_sight_and_the_covers_are_topmost_again_once_it_closes) {
    const std::string inicial = ajustes_de_prueba();
    ProgramaWine p(inicial);
    p.iniciar();
    ASSERT_TRUE(ambas_topmost());

    const MenuAbierto m = abrir_menu(MENU_V1_X, MENU_V1_Y);
    const auto [x, y] = dentro_de_ambos(m.rect, V1);
    // Across two runs of the keep-on-top timer.
    for (const auto espera : {500ms, 4500ms}) {
        prueba::dormir(espera);
        const std::string momento = espera == 500ms ? "0.5 s after opening" : "5 s after opening";
        SCOPED_TRACE(momento);
        const auto medios = medios_menu_tapadora(m.rect);
        if (medios.size() != 10) captura("menu_tapado");
        EXPECT_EQ(medios, m.medios) << "the menu's entries are drawn over the cover";
        EXPECT_EQ(ventana_en(x, y).raiz_clase, "#32768");
        EXPECT_TRUE(ninguna_topmost());
    }

    // An entry chosen there works, and the covers are topmost again.
    pulsar_en(m.rect.izquierda + 30, m.medios[REDIMENSIONAR]);
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(topmost_de_nuevo(2s));
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.leer_config() != inicial; }, 5s));
    EXPECT_EQ(guardado(p)["v1"]["resize"], true);

    // Closed by Escape, and by a click elsewhere.
    abrir_menu(MENU_V1_X, MENU_V1_Y);
    EXPECT_TRUE(ninguna_topmost());
    tecla("Escape");
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(topmost_de_nuevo(2s)) << "after Escape";
    abrir_menu(MENU_V2_X, MENU_V2_Y);
    pulsar_en(100, 1000);
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(topmost_de_nuevo(2s)) << "after a click elsewhere";
    EXPECT_TRUE(p.vivo());
}

TEST(WineMenu, the_other_language_relabels_both_windows_and_no_grab_is_left_behind) {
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
    pulsar_en(100, 1000);
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(arrastre_mueve(p, "v2"));
    EXPECT_TRUE(arrastre_mueve(p, "v1"));
}

TEST(WineMenu, the_open_file_dialog_stays_over_the_cover_it_overlaps_and_the_covers_stay_topmost_through_escape_and_cancel) {
    const std::string inicial = ajustes_de_prueba();
    ProgramaWine p(inicial);
    p.iniciar();

    VentanaWindows d = abrir_dialogo();
    se_ve_sobre_v1(d, "at once");
    prueba::dormir(4500ms);
    se_ve_sobre_v1(d, "5 s later");
    // The keyboard follows the pointer.
    prueba::mover_puntero(d.rect.izquierda + d.rect.ancho() / 2, d.rect.arriba + d.rect.alto() / 2);
    prueba::dormir(150ms);
    tecla("Escape");
    EXPECT_TRUE(prueba::esperar_hasta([] { return !ventana_de_clase("#32770"); }, 5s));
    EXPECT_TRUE(ambas_topmost()) << "after Escape";
    ASSERT_TRUE(dialogo_destruido());

    d = abrir_dialogo();
    const std::optional<Rect> cancelar = boton(d, "Cancel");
    ASSERT_TRUE(cancelar) << "the dialog's Cancel button";
    pulsar_en(cancelar->izquierda + cancelar->ancho() / 2, cancelar->arriba + cancelar->alto() / 2);
    EXPECT_TRUE(prueba::esperar_hasta([] { return !ventana_de_clase("#32770"); }, 5s));
    EXPECT_TRUE(ambas_topmost()) << "after Cancel";
    EXPECT_TRUE(dialogo_destruido());
    EXPECT_EQ(p.leer_config(), inicial);
    EXPECT_TRUE(p.vivo());
}

TEST(WineMenu, the_error_box_of_a_file_that_is_no_picture_stays_over_the_cover_until_dismissed) {
    prueba::Carpeta fijos;
    const std::filesystem::path nota = fijos.ruta() / "nota.txt";
    prueba::escribir(nota, "no es una imagen\n");
    const std::string inicial = ajustes_de_prueba();
    ProgramaWine p(inicial);
    p.iniciar();
    const auto antes = imagen(V1);

    const VentanaWindows d = abrir_dialogo();
    prueba::mover_puntero(d.rect.izquierda + d.rect.ancho() / 2, d.rect.arriba + d.rect.alto() / 2);
    // A file of another kind, which the "*.*" file type lets a user pick.
    std::string escrito = "Z:" + nota.string();
    std::replace(escrito.begin(), escrito.end(), '/', '\\');
    teclear(escrito);
    prueba::dormir(200ms);
    tecla("Return");

    std::optional<VentanaWindows> caja;
    ASSERT_TRUE(prueba::esperar_hasta(
        [&] {
            caja = ventana_de_clase("#32770");
            return caja && caja->titulo == "Error al cargar la imagen";
        },
        10s))
        << "no error box" << (captura("sin_caja"), "");
    se_ve_sobre_v1(*caja, "at once");
    prueba::dormir(5s);
    captura("caja_de_error");
    se_ve_sobre_v1(*caja, "5 s later");

    const std::optional<Rect> ok = boton(*caja, "OK");
    ASSERT_TRUE(ok) << "the box's OK button";
    pulsar_en(ok->izquierda + ok->ancho() / 2, ok->arriba + ok->alto() / 2);
    EXPECT_TRUE(prueba::esperar_hasta([] { return !ventana_de_clase("#32770"); }, 5s));
    EXPECT_TRUE(topmost_de_nuevo(2s));
    // Nothing changed: the caption is shown, nothing was saved.
    prueba::mover_puntero(5, 1000);
    EXPECT_TRUE(prueba::esperar_hasta([&] { return imagen(V1) == antes; }, 5s));
    EXPECT_EQ(p.leer_config(), inicial);
}

TEST(WineMenu, insert_logo_opens_the_native_dialog_and_a_typed_path_beyond_ascii_is_shown_and_saved) {
    prueba::Carpeta fijos;
    const std::filesystem::path logo = fijos.ruta() / "Imágenes Ñandú" / "logo rojo.png";
    std::filesystem::create_directories(logo.parent_path());
    ASSERT_TRUE(prueba::imagen_solida(logo, 120, 120, "#ff0000"));
    ProgramaWine p(ajustes_de_prueba());
    p.iniciar();

    const VentanaWindows d = abrir_dialogo();
    // The keyboard follows the pointer; the file name box has the focus inside the dialog.
    prueba::mover_puntero(d.rect.izquierda + d.rect.ancho() / 2, d.rect.arriba + d.rect.alto() / 2);

    // The Windows form of the path, as a user types it.
    std::string escrito = "Z:" + logo.string();
    std::replace(escrito.begin(), escrito.end(), '/', '\\');
    teclear(escrito);
    prueba::dormir(200ms);
    captura("logo_escrito");
    tecla("Return");

    const bool guardado_el_logo =
        prueba::esperar_hasta([&] { return p.leer_config().find("logo rojo") != std::string::npos; }, 10s);
    captura("logo_elegido");
    ASSERT_TRUE(guardado_el_logo);
    // As the dialog returned it: Tk gives Windows paths with forward slashes.
    EXPECT_EQ(guardado(p)["v1"]["logo"], "Z:" + logo.generic_string());
    EXPECT_TRUE(prueba::esperar_hasta(
        [] { return prueba::pixel(V1.izquierda + V1.ancho() / 2, V1.arriba + V1.alto() / 2) == 0xFF0000; }, 5s))
        << "the logo is shown in v1";
    EXPECT_TRUE(topmost_de_nuevo(5s));
}

TEST(WineMenu, closing_a_window_from_its_menu_leaves_the_other_one_topmost_and_running) {
    ProgramaWine p(ajustes_de_prueba());
    p.iniciar();
    const std::string antes = p.listado();
    const MenuAbierto m = abrir_menu(MENU_V1_X, MENU_V1_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[CERRAR]);
    ASSERT_TRUE(prueba::esperar_hasta([] { return !ventana_de_morvane("v1"); }, 5s));
    prueba::dormir(2500ms);  // a run of the keep-on-top timer, too
    const auto v2 = ventana_de_morvane("v2");
    ASSERT_TRUE(v2);
    EXPECT_TRUE(v2->topmost);
    EXPECT_TRUE(p.vivo());
    EXPECT_EQ(p.listado(), antes);
}

TEST(WineMenu, quit_ends_the_program_with_status_0_and_writes_nothing) {
    ProgramaWine p(ajustes_de_prueba());
    p.iniciar();
    const std::string antes = p.listado();
    const MenuAbierto m = abrir_menu(MENU_V2_X, MENU_V2_Y);
    pulsar_en(m.rect.izquierda + 30, m.medios[SALIR]);
    EXPECT_EQ(p.esperar_fin(30s), 0);  // Wine's exit is slow on a busy machine
    EXPECT_EQ(p.listado(), antes);
}
