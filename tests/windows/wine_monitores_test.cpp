// morvane.exe under Wine on several monitors (Xorg with the dummy driver,
// whose RandR monitors Wine reports to Windows programs): each cover comes
// up, and comes back after a monitor goes away, where a monitor shows it;
// nothing of that is saved.
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;
using namespace prueba::wine;
using prueba::Geometria;

namespace {

auto* const sesion = static_cast<SesionWine*>(::testing::AddGlobalTestEnvironment(new SesionWine(true)));

const Geometria GRANDE{0, 0, 1920, 1080};
// Right of the larger one, with a 56-pixel hole under it.
const Geometria PEQUENO{1920, 0, 1280, 1024};

bool dentro(const Rect& r, const Geometria& m) {
    return r.izquierda >= m.x && r.arriba >= m.y && r.derecha <= m.x + m.w && r.abajo <= m.y + m.h;
}
bool se_solapan(const Rect& a, const Rect& b) {
    return a.izquierda < b.derecha && b.izquierda < a.derecha && a.arriba < b.abajo && b.arriba < a.abajo;
}

// Lays the monitors out and waits until Windows reports them: Wine's desktop
// takes a few seconds to follow the X server.
void disponer(const std::vector<Geometria>& monitores) {
    sesion->monitores()->disponer(monitores);
    std::vector<Rect> esperados;
    for (const Geometria& m : monitores) esperados.push_back(rect(m.x, m.y, m.w, m.h));
    ASSERT_TRUE(prueba::esperar_hasta([&] { return monitores_windows() == esperados; }, 30s))
        << prueba::salida_de({"xrandr", "--listmonitors"}) << ::testing::PrintToString(monitores_windows());
}

class WineMonitores : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sesion->monitores()) GTEST_SKIP() << "Xorg with the dummy driver needs root and xserver-xorg-video-dummy";
    }
};

TEST_F(WineMonitores, first_start_on_800x480_shows_both_default_covers_whole_and_apart) {
    const Geometria pantalla{0, 0, 800, 480};
    disponer({pantalla});
    ProgramaWine p;
    p.iniciar();
    const Rect v1 = p.ventana("v1").rect, v2 = p.ventana("v2").rect;
    std::printf("800x480: v1 at (%d, %d), v2 at (%d, %d)\n", v1.izquierda, v1.arriba, v2.izquierda, v2.arriba);
    EXPECT_TRUE(dentro(v1, pantalla));
    EXPECT_TRUE(dentro(v2, pantalla));
    EXPECT_FALSE(se_solapan(v1, v2));
    EXPECT_EQ(v1.ancho(), 150);
    prueba::dormir(2500ms);
    EXPECT_FALSE(std::filesystem::exists(p.config())) << "start-up writes nothing";
}

TEST_F(WineMonitores, a_cover_in_the_hole_comes_whole_onto_the_smaller_monitor_and_one_half_over_an_edge_stays) {
    disponer({GRANDE, PEQUENO});
    const std::string config = ajustes({-75, 500}, {2500, 1040});
    ProgramaWine p(config);
    p.iniciar();
    EXPECT_EQ(p.ventana("v1").rect, rect(-75, 500, 150, 40));
    EXPECT_EQ(p.ventana("v2").rect, rect(2500, 984, 150, 40));
    prueba::dormir(2500ms);
    EXPECT_EQ(p.leer_config(), config) << "start-up writes nothing";
}

TEST_F(WineMonitores, a_monitor_switched_off_takes_no_cover_and_a_drag_saves_only_the_dragged_place) {
    disponer({GRANDE, PEQUENO});
    const std::string config = ajustes({2100, 60}, {2500, 60});
    ProgramaWine p(config);
    p.iniciar();
    EXPECT_EQ(p.ventana("v1").rect, rect(2100, 60, 150, 40));
    EXPECT_EQ(p.ventana("v2").rect, rect(2500, 60, 150, 40));

    const auto apagado = std::chrono::steady_clock::now();
    disponer({GRANDE});
    ASSERT_TRUE(prueba::esperar_hasta(
        [&] {
            return p.ventana("v1").rect == rect(1770, 60, 150, 40) && p.ventana("v2").rect == rect(1770, 110, 150, 40);
        },
        30s))
        << "v1 at " << p.ventana("v1").rect.izquierda << ", v2 at " << p.ventana("v2").rect.izquierda;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - apagado).count();
    // Wine's own lag included: its desktop follows the X server seconds late.
    std::printf("covers back %lld ms after the monitor went off\n",
                static_cast<long long>(ms));
    EXPECT_EQ(p.leer_config(), config) << "a monitor change writes nothing";

    // In 10-pixel steps: under Wine, steps of 37 pixels lost the drag's end.
    prueba::arrastrar_puntero(1845, 130, 1545, 330, 30);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.leer_config() != config; }, 10s));
    const auto guardado = nlohmann::json::parse(p.leer_config());
    EXPECT_EQ(guardado["v1"]["x"], 2100) << "v1 keeps the place the DJ gave it";
    EXPECT_EQ(guardado["v1"]["y"], 60);
    EXPECT_EQ(guardado["v2"]["x"], 1470);
    EXPECT_EQ(guardado["v2"]["y"], 310);
}

}  // namespace
