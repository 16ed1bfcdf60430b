// The program as a user starts it: windows from the settings file, nothing
// written at start, double clicks closing windows and ending the process.
#include "support/programa.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace prueba;
using namespace std::chrono_literals;

namespace {

class ArranqueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new ServidorX(); }
    static void TearDownTestSuite() { delete servidor_; }
    static ServidorX* servidor_;
};
ServidorX* ArranqueTest::servidor_ = nullptr;

// The middle of the window's top-left corner area, away from the caption.
uint32_t color_de_fondo(const Geometria& g) { return pixel(g.x + 2, g.y + 2); }

TEST_F(ArranqueTest, first_start_shows_default_windows_and_writes_nothing) {
    Programa p;
    p.iniciar();
    const std::string v1 = p.ventana("v1"), v2 = p.ventana("v2");
    EXPECT_EQ(geometria(v1), (Geometria{800, 60, 150, 40}));
    EXPECT_EQ(geometria(v2), (Geometria{1000, 60, 150, 40}));
    EXPECT_TRUE(override_redirect(v1));
    EXPECT_TRUE(override_redirect(v2));
    EXPECT_EQ(color_de_fondo(*geometria(v1)), 0x000000u);
    dormir(500ms);
    EXPECT_FALSE(p.hay_config());
    EXPECT_TRUE(p.proceso().vivo());
}

TEST_F(ArranqueTest, stored_geometries_and_color_are_shown) {
    const std::string config =
        R"({"v2": {"w": 300, "h": 100, "x": 20, "y": 500, "logo": null, "resize": false}, )"
        R"("v1": {"w": 60, "h": 30, "x": -20, "y": 900, "logo": null, "resize": true}, "color": "white"})";
    Programa p(config);
    p.iniciar();
    EXPECT_EQ(geometria(p.ventana("v1")), (Geometria{-20, 900, 60, 30}));
    EXPECT_EQ(geometria(p.ventana("v2")), (Geometria{20, 500, 300, 100}));
    EXPECT_EQ(color_de_fondo(Geometria{20, 500, 300, 100}), 0xFFFFFFu);
    dormir(300ms);
    EXPECT_EQ(p.leer_config(), config) << "start-up writes nothing";
}

TEST_F(ArranqueTest, unusable_settings_values_still_start) {
    const std::string config =
        R"({"v1": {"w": "wide", "h": 0, "x": 1e9, "y": null, "logo": 5, "resize": "on"}, )"
        R"("idioma": 7, "color": "no such color ] [exit 3]"})";
    Programa p(config);
    p.iniciar();
    const auto g = geometria(p.ventana("v1"));
    EXPECT_EQ(g, (Geometria{800, 60, 150, 40}));
    EXPECT_EQ(color_de_fondo(*g), 0x000000u) << "an unknown color shows as black";
    EXPECT_TRUE(p.proceso().vivo());
    EXPECT_EQ(p.leer_config(), config);
}

TEST_F(ArranqueTest, double_clicks_close_each_window_and_the_last_ends_the_program) {
    Programa p;
    p.iniciar();
    mover_puntero(870, 70);
    clic(1, 2);
    ASSERT_TRUE(esperar_hasta([&] { return p.ventana("v1").empty(); }));
    // The release of the first click saved the unchanged geometry; the close saved nothing.
    const std::string guardado =
        R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false}, )"
        R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, )"
        R"("idioma": "es", "color": "black"})";
    EXPECT_TRUE(esperar_hasta([&] { return p.leer_config() == guardado; })) << p.leer_config();
    EXPECT_FALSE(p.ventana("v2").empty());
    EXPECT_TRUE(p.proceso().vivo());

    mover_puntero(1070, 70);
    clic(1, 2);
    EXPECT_EQ(p.proceso().esperar(10s), 0);
    EXPECT_EQ(p.salida(), "") << "the program prints nothing";
}

// How many times each window was set topmost again: Tk sends a
// _NET_WM_STATE client message to the root for every run on a shown window.
int reafirmaciones(const std::string& registro, const std::string& id_decimal) {
    std::ostringstream hex;
    hex << "window 0x" << std::hex << std::stoul(id_decimal) << ",";
    int n = 0;
    std::istringstream in(registro);
    for (std::string l; std::getline(in, l);) {
        if (l.starts_with("ClientMessage") && l.find(hex.str()) != std::string::npos) ++n;
    }
    return n;
}

TEST_F(ArranqueTest, open_windows_are_set_topmost_again_every_two_seconds) {
    Carpeta registro;
    Proceso xev({"xev", "-root", "-event", "substructure"}, {}, registro / "xev.txt");
    dormir(300ms);
    const auto inicio = std::chrono::steady_clock::now();
    Programa p;
    p.iniciar();
    const std::string v1 = p.ventana("v1"), v2 = p.ventana("v2");
    const auto cuenta = [&](const std::string& v) { return reafirmaciones(leer(registro / "xev.txt"), v); };
    // A busy machine may hold a run back, never bring one forward: the runs
    // are waited for, and checked against one at start and one every 2 s since.
    const auto a_lo_sumo = [&] { return 1 + int((std::chrono::steady_clock::now() - inicio) / 2000ms); };
    ASSERT_TRUE(esperar_hasta([&] { return cuenta(v1) >= 2 && cuenta(v2) >= 2; }));
    EXPECT_LE(cuenta(v1), a_lo_sumo());
    EXPECT_LE(cuenta(v2), a_lo_sumo());

    mover_puntero(870, 70);
    clic(1, 2);
    ASSERT_TRUE(esperar_hasta([&] { return p.ventana("v1").empty(); }));
    dormir(300ms);  // what the server sent before the close has reached xev's file
    const int de_v1 = cuenta(v1), de_v2 = cuenta(v2);
    ASSERT_TRUE(esperar_hasta([&] { return cuenta(v2) >= de_v2 + 2; })) << "\"v2\" alone goes on";
    EXPECT_LE(cuenta(v2), a_lo_sumo());
    EXPECT_EQ(cuenta(v1), de_v1) << "a closed window is never set topmost again";
}

}  // namespace
