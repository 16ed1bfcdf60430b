// The popup menu of the running program, worked with real clicks on a
// private X server, bare and under a window manager.
#include <gtest/gtest.h>

#include "support/carpeta.h"
#include "support/menu_medido.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using prueba::Geometria;

namespace {

using namespace prueba;  // the menu's entry positions

std::optional<Geometria> unica(const std::string& nombre) {
    const std::vector<std::string> ids = prueba::ventanas_llamadas(nombre);
    if (ids.size() != 1) return std::nullopt;
    return prueba::geometria(ids[0]);
}

// The posted menu window: Tk names it after the menu ("menu1", "menu2").
std::optional<Geometria> menu_abierto() { return unica("menu[0-9]+"); }

bool visible(const std::string& nombre) { return !prueba::ventanas_llamadas(nombre).empty(); }

bool negro(uint32_t p) { return p == 0x000000; }
bool blanco(uint32_t p) { return p == 0xFFFFFF; }

class MenuE2E : public ::testing::TestWithParam<bool> {
   protected:
    static prueba::ServidorX& servidor(bool con_gestor) {
        static std::map<bool, std::unique_ptr<prueba::ServidorX>> servidores;
        auto& s = servidores[con_gestor];
        if (!s) s = std::make_unique<prueba::ServidorX>(con_gestor);
        return *s;
    }

    void SetUp() override {
        ::setenv("DISPLAY", servidor(GetParam()).display().c_str(), 1);
        disposicion_ = prueba::medir_menu();
        copia_ = carpeta_ / "morvane";
        std::filesystem::copy_file(MORVANE_EXE, copia_);
        prueba::mover_puntero(5, 5);
    }

    void iniciar(const std::string& config = "") {
        if (!config.empty()) prueba::escribir(archivo(), config);
        programa_ = std::make_unique<prueba::Proceso>(std::vector<std::string>{copia_.string()}, carpeta_.ruta());
        ASSERT_TRUE(prueba::esperar_hasta([] { return visible("v1") && visible("v2"); }));
        prueba::dormir(300ms);  // first drawing
    }

    std::filesystem::path archivo() const { return carpeta_ / "morvane_config.json"; }
    nlohmann::json guardado() const { return nlohmann::json::parse(prueba::leer(archivo())); }

    // Right click at (x, y); the menu that opens.
    Geometria abrir_menu(int x, int y) {
        prueba::mover_puntero(x, y);
        prueba::dormir(50ms);
        prueba::clic(3);
        std::optional<Geometria> m;
        EXPECT_TRUE(prueba::esperar_hasta([&] { return (m = menu_abierto()).has_value(); }, 5s));
        if (!m) throw std::runtime_error("no menu");
        EXPECT_EQ(m->h, disposicion_.alto) << "the menu's entries differ from the ones measured";
        return *m;
    }

    void pulsar_en(int x, int y) {
        prueba::mover_puntero(x, y);
        prueba::dormir(80ms);
        prueba::clic(1);
    }

    void esperar_menu_cerrado() {
        EXPECT_TRUE(
            prueba::esperar_hasta([] { return !menu_abierto() && !visible("color") && !visible("idioma"); }, 5s));
    }

    // The entry at `indice` of the menu opened at (x, y).
    void elegir(int x, int y, int indice) {
        const Geometria m = abrir_menu(x, y);
        pulsar_en(m.x + 30, m.y + disposicion_.medio[indice]);
    }

    // An entry of the color or language submenu of the menu opened at (x, y).
    void elegir_en_submenu(int x, int y, int cascada, int entrada) {
        const Geometria m = abrir_menu(x, y);
        pulsar_en(m.x + 30, m.y + disposicion_.medio[cascada]);
        const std::string nombre = cascada == COLOR ? "color" : "idioma";
        std::optional<Geometria> s;
        ASSERT_TRUE(prueba::esperar_hasta([&] { return (s = unica(nombre)).has_value(); }, 5s));
        pulsar_en(s->x + 20, s->y + disposicion_.medio_sub[entrada]);
        esperar_menu_cerrado();
    }

    prueba::Carpeta carpeta_;
    std::filesystem::path copia_;
    prueba::Disposicion disposicion_;
    std::unique_ptr<prueba::Proceso> programa_;
};

const char* const BLANCO_ES =
    R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false}, )"
    R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, "idioma": "es", "color": "white"})";

}  // namespace

TEST_P(MenuE2E, a_right_click_opens_the_menu_at_the_pointer_and_a_click_outside_only_closes_it) {
    iniciar();
    const Geometria m = abrir_menu(1050, 80);
    EXPECT_EQ(m.x, 1050);
    EXPECT_EQ(m.y, 80);
    EXPECT_EQ(m.w, disposicion_.ancho_es);
    pulsar_en(870, 75);  // on "v1": a press and release there would save its place
    esperar_menu_cerrado();
    prueba::dormir(300ms);
    EXPECT_FALSE(std::filesystem::exists(archivo()));
    EXPECT_EQ(prueba::geometria(prueba::ventanas_llamadas("v1").at(0)), (Geometria{800, 60, 150, 40}));
    EXPECT_TRUE(programa_->vivo());
}

TEST_P(MenuE2E, black_and_english_chosen_in_one_menu_reach_both_windows_and_the_file) {
    iniciar(BLANCO_ES);
    ASSERT_TRUE(blanco(prueba::pixel(803, 63)) && blanco(prueba::pixel(1003, 63)));
    elegir_en_submenu(875, 80, COLOR, NEGRO);
    EXPECT_TRUE(prueba::esperar_hasta([] { return negro(prueba::pixel(803, 63)) && negro(prueba::pixel(1003, 63)); }));
    // The file is written beside the event loop, a moment after the windows change.
    EXPECT_TRUE(prueba::esperar_hasta([&] { return guardado()["color"] == "black"; })) << guardado().dump();

    prueba::dormir(200ms);
    const auto antes1 = prueba::pixeles(800, 60, 150, 40), antes2 = prueba::pixeles(1000, 60, 150, 40);
    elegir_en_submenu(1075, 80, IDIOMA, INGLES);
    EXPECT_TRUE(prueba::esperar_hasta([&] {
        return prueba::pixeles(800, 60, 150, 40) != antes1 && prueba::pixeles(1000, 60, 150, 40) != antes2;
    })) << "both captions redrawn in English";
    EXPECT_TRUE(prueba::esperar_hasta([&] { return guardado()["idioma"] == "en"; })) << guardado().dump();
    EXPECT_EQ(guardado()["color"], "black");
    EXPECT_TRUE(negro(prueba::pixel(803, 63)) && negro(prueba::pixel(1003, 63)));

    // Each window's next menu is the rebuilt one, in English.
    ASSERT_NE(disposicion_.ancho_es, disposicion_.ancho_en);
    for (int x : {875, 1075}) {
        EXPECT_EQ(abrir_menu(x, 80).w, disposicion_.ancho_en) << x;
        pulsar_en(300, 500);  // outside: closes it
        esperar_menu_cerrado();
    }
}

TEST_P(MenuE2E, the_resize_entry_switches_only_its_own_window) {
    iniciar();
    elegir(875, 80, REDIMENSIONAR);
    esperar_menu_cerrado();
    ASSERT_TRUE(prueba::esperar_hasta([&] { return std::filesystem::exists(archivo()); }));
    EXPECT_EQ(guardado()["v1"]["resize"], true);
    EXPECT_EQ(guardado()["v2"]["resize"], false);

    prueba::arrastrar_puntero(800 + 147, 80, 800 + 187, 80);
    prueba::arrastrar_puntero(1000 + 147, 80, 1000 + 187, 80);
    EXPECT_TRUE(prueba::esperar_hasta([&] {
        return guardado()["v1"] ==
                   nlohmann::json::parse(R"({"w": 190, "h": 40, "x": 800, "y": 60, "logo": null, "resize": true})") &&
               guardado()["v2"] ==
                   nlohmann::json::parse(R"({"w": 150, "h": 40, "x": 1040, "y": 60, "logo": null, "resize": false})");
    })) << guardado().dump();
}

TEST_P(MenuE2E, close_this_window_closes_that_one_alone) {
    iniciar();
    elegir(875, 80, CERRAR);
    EXPECT_TRUE(prueba::esperar_hasta([] { return !visible("v1"); }));
    prueba::dormir(300ms);
    EXPECT_TRUE(visible("v2"));
    EXPECT_TRUE(programa_->vivo());
    EXPECT_FALSE(std::filesystem::exists(archivo()));
}

TEST_P(MenuE2E, quit_ends_the_program_with_status_0_and_writes_nothing) {
    iniciar();
    elegir(1075, 80, SALIR);
    EXPECT_EQ(programa_->esperar(5s), 0);
    EXPECT_FALSE(std::filesystem::exists(archivo()));
}

TEST_P(MenuE2E, insert_logo_opens_the_file_dialog) {
    iniciar();
    elegir(875, 80, INSERTAR_LOGO);
    std::optional<Geometria> d;
    ASSERT_TRUE(prueba::esperar_hasta([&] { return (d = unica("Elige una imagen para el logo")).has_value(); }));
    prueba::mover_puntero(d->x + d->w / 2, d->y + 10);
    prueba::dormir(100ms);
    prueba::estado_de({"xdotool", "key", "Escape"});
    EXPECT_TRUE(prueba::esperar_hasta([] { return !visible("Elige una imagen para el logo"); }));
    EXPECT_TRUE(programa_->vivo());
    EXPECT_FALSE(std::filesystem::exists(archivo())) << "a cancelled dialog saves nothing";
}

// The keep-on-top timer runs twice while the menu is open over its own
// large cover: the menu stays on top and keeps the pointer.
TEST_P(MenuE2E, a_menu_open_for_5_s_over_its_cover_stays_in_sight_and_works) {
    iniciar(R"({"v1": {"w": 600, "h": 400, "x": 300, "y": 200, "logo": null, "resize": false}, )"
            R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, "idioma": "es", )"
            R"("color": "black"})");
    const Geometria m = abrir_menu(400, 300);
    // The menu as drawn: a busy machine may still be painting it at 500 ms.
    std::vector<uint32_t> pronto;
    prueba::dormir(500ms);
    prueba::esperar_hasta([&] {
        auto antes = std::exchange(pronto, prueba::pixeles(m.x, m.y, m.w, m.h));
        prueba::dormir(100ms);
        return !pronto.empty() && pronto == antes;
    });
    ASSERT_FALSE(pronto.empty());
    // Tk's menu is light grey with dark text: mostly not the cover's black.
    EXPECT_LT(std::count_if(pronto.begin(), pronto.end(), negro), static_cast<long>(pronto.size() / 4));
    prueba::dormir(4500ms);
    EXPECT_EQ(prueba::pixeles(m.x, m.y, m.w, m.h), pronto) << "the menu 5 s after opening";
    EXPECT_EQ(menu_abierto(), m);

    pulsar_en(m.x + 30, m.y + disposicion_.medio[REDIMENSIONAR]);
    esperar_menu_cerrado();
    // The file was there from the start: the save itself is waited for.
    EXPECT_TRUE(prueba::esperar_hasta([&] { return guardado()["v1"]["resize"] == true; })) << guardado().dump();
}

INSTANTIATE_TEST_SUITE_P(, MenuE2E, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "con_openbox" : "sin_gestor"; });
