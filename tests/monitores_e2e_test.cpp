// The covers and their menu on several monitors of a real X server (Xorg
// with the dummy driver): each cover comes up, and comes back after a monitor
// goes away, where a monitor shows it; nothing of that is saved. A monitor
// plugged in after the start gets whole menus, and a cover that a change of
// the monitors caught in a drag is placed again once the drag ends.
#include "support/programa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace prueba;
using namespace std::chrono_literals;

namespace {

const Geometria GRANDE{0, 0, 1920, 1080};
// Right of the larger one, with a 56-pixel hole under it.
const Geometria PEQUENO{1920, 0, 1280, 1024};

std::string registro(int x, int y) {
    return R"({"w": 150, "h": 40, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(, "logo": null, "resize": false})";
}
std::string ajustes(int x1, int y1, int x2, int y2) {
    return R"({"v1": )" + registro(x1, y1) + R"(, "v2": )" + registro(x2, y2) + R"(, "idioma": "es", "color": "black"})";
}

Geometria tapa(int x, int y) { return Geometria{x, y, 150, 40}; }

bool se_solapan(const Geometria& a, const Geometria& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool dentro(const Geometria& g, const Geometria& m) {
    return g.x >= m.x && g.y >= m.y && g.x + g.w <= m.x + m.w && g.y + g.h <= m.y + m.h;
}

class MonitoresE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (hay_xorg_de_prueba()) servidor_ = new ServidorMonitores();
    }
    static void TearDownTestSuite() { delete servidor_; }
    void SetUp() override {
        if (!servidor_) GTEST_SKIP() << "Xorg with the dummy driver needs root and xserver-xorg-video-dummy";
    }
    static ServidorMonitores* servidor_;
};
ServidorMonitores* MonitoresE2E::servidor_ = nullptr;

TEST_F(MonitoresE2E, first_start_on_small_screens_shows_both_default_covers_whole_and_apart) {
    for (const Geometria& pantalla : {Geometria{0, 0, 800, 480}, Geometria{0, 0, 1024, 600}}) {
        SCOPED_TRACE(std::to_string(pantalla.w) + "x" + std::to_string(pantalla.h));
        servidor_->disponer({pantalla});
        Programa p;
        p.iniciar();
        const auto v1 = geometria(p.ventana("v1")), v2 = geometria(p.ventana("v2"));
        ASSERT_TRUE(v1 && v2);
        EXPECT_TRUE(dentro(*v1, pantalla)) << v1->x << "," << v1->y;
        EXPECT_TRUE(dentro(*v2, pantalla)) << v2->x << "," << v2->y;
        EXPECT_FALSE(se_solapan(*v1, *v2));
        std::printf("%dx%d: v1 at (%d, %d), v2 at (%d, %d)\n", pantalla.w, pantalla.h, v1->x, v1->y, v2->x, v2->y);
        EXPECT_EQ(v1->w, 150);
        EXPECT_EQ(v2->h, 40);
        dormir(2500ms);  // a keep-on-top run or more
        EXPECT_EQ(geometria(p.ventana("v1")), v1);
        EXPECT_FALSE(p.hay_config()) << "start-up writes nothing";
    }
}

TEST_F(MonitoresE2E, covers_any_monitor_shows_stay_and_one_in_the_hole_comes_whole_onto_the_nearest) {
    servidor_->disponer({GRANDE, PEQUENO});
    struct Caso {
        const char* nombre;
        int x1, y1, x2, y2;
        Geometria v1, v2;
    };
    const Caso casos[] = {
        {"one on each monitor", 300, 200, 2500, 500, tapa(300, 200), tapa(2500, 500)},
        {"in the hole under the smaller one", 300, 200, 2500, 1040, tapa(300, 200), tapa(2500, 984)},
        {"half over edges, on purpose", -75, 500, 3125, 300, tapa(-75, 500), tapa(3125, 300)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string config = ajustes(c.x1, c.y1, c.x2, c.y2);
        Programa p(config);
        p.iniciar();
        EXPECT_EQ(geometria(p.ventana("v1")), c.v1);
        EXPECT_EQ(geometria(p.ventana("v2")), c.v2);
        dormir(2500ms);
        EXPECT_EQ(geometria(p.ventana("v2")), c.v2) << "the keep-on-top run keeps it there";
        EXPECT_EQ(p.leer_config(), config) << "start-up writes nothing";
    }
}

TEST_F(MonitoresE2E, a_monitor_switched_off_takes_no_cover_and_a_drag_saves_only_the_dragged_place) {
    servidor_->disponer({GRANDE, PEQUENO});
    const std::string config = ajustes(2100, 60, 2500, 60);
    Programa p(config);
    p.iniciar();
    EXPECT_EQ(geometria(p.ventana("v1")), tapa(2100, 60));
    EXPECT_EQ(geometria(p.ventana("v2")), tapa(2500, 60));

    servidor_->disponer({GRANDE});
    const auto apagado = std::chrono::steady_clock::now();
    ASSERT_TRUE(esperar_hasta(
        [&] { return geometria(p.ventana("v1")) == tapa(1770, 60) && geometria(p.ventana("v2")) == tapa(1770, 110); },
        5s))
        << "v1 at " << geometria(p.ventana("v1"))->x << ", v2 at " << geometria(p.ventana("v2"))->x;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - apagado).count();
    std::printf("covers back %lld ms after the monitor went off\n", static_cast<long long>(ms));
    EXPECT_EQ(p.leer_config(), config) << "a monitor change writes nothing";

    // Back at the next gig: what the DJ never touched returns to its place.
    servidor_->disponer({GRANDE, PEQUENO});
    EXPECT_TRUE(esperar_hasta([&] { return geometria(p.ventana("v1")) == tapa(2100, 60); }, 5s));
    servidor_->disponer({GRANDE});
    ASSERT_TRUE(esperar_hasta([&] { return geometria(p.ventana("v2")) == tapa(1770, 110); }, 5s));

    arrastrar_puntero(1845, 130, 1545, 330);
    ASSERT_TRUE(esperar_hasta([&] { return p.leer_config() != config; }, 5s));
    EXPECT_EQ(p.leer_config(), ajustes(2100, 60, 1470, 310)) << "v1 keeps the place the DJ gave it";
    dormir(2500ms);
    EXPECT_EQ(geometria(p.ventana("v2")), tapa(1470, 310)) << "the dragged cover stays where it was let go";
}

TEST_F(MonitoresE2E, the_menu_near_the_bottom_of_the_smaller_monitor_shows_whole_on_it) {
    servidor_->disponer({GRANDE, PEQUENO});
    Programa p(ajustes(300, 200, 2500, 975));
    p.iniciar();
    mover_puntero(2575, 1000);
    clic(3);
    std::optional<Geometria> menu;
    ASSERT_TRUE(esperar_hasta(
        [&] {
            const auto ids = ventanas_llamadas("menu[0-9]+");
            return ids.size() == 1 && (menu = geometria(ids[0])).has_value();
        },
        5s));
    EXPECT_TRUE(dentro(*menu, PEQUENO)) << "menu at " << menu->x << "," << menu->y << ", " << menu->h << " high";
    EXPECT_EQ(menu->x, 2575);
    EXPECT_EQ(menu->y + menu->h, PEQUENO.h) << "moved up no more than it needs";
    estado_de({"xdotool", "key", "Escape"});
}

TEST_F(MonitoresE2E, the_file_dialog_shows_whole_on_a_monitor_where_the_screen_centre_is_a_hole) {
    // The smaller monitor below and right of the larger one: the middle of
    // the whole screen is the corner where they meet.
    const Geometria abajo{1920, 1080, 1280, 1024};
    servidor_->disponer({GRANDE, abajo});
    Programa p(ajustes(300, 200, 2500, 1500));
    p.iniciar();
    mover_puntero(375, 220);
    clic(3);
    ASSERT_TRUE(esperar_hasta([] { return ventanas_llamadas("menu[0-9]+").size() == 1; }, 5s));
    // The third entry, "Insertar logo...", from the keyboard.
    estado_de({"xdotool", "key", "--delay", "100", "Down", "Down", "Return"});
    std::optional<Geometria> dialogo;
    ASSERT_TRUE(esperar_hasta(
        [&] {
            const auto ids = ventanas_llamadas("Elige una imagen para el logo");
            return ids.size() == 1 && (dialogo = geometria(ids[0])).has_value() &&
                   (dentro(*dialogo, GRANDE) || dentro(*dialogo, abajo));
        },
        5s))
        << "dialog at " << ::testing::PrintToString(dialogo);
    estado_de({"xdotool", "key", "Escape"});
}

// The menu posted on `clic(3)`, once it shows; empty after 5 s.
std::optional<Geometria> menu_mostrado() {
    std::optional<Geometria> menu;
    esperar_hasta(
        [&] {
            const auto ids = ventanas_llamadas("menu[0-9]+");
            return ids.size() == 1 && (menu = geometria(ids[0])).has_value();
        },
        5s);
    return menu;
}

TEST_F(MonitoresE2E, a_monitor_plugged_in_after_the_start_gets_whole_menus_at_the_pointer_and_placed_dialogs) {
    servidor_->disponer({GRANDE});
    Programa p(ajustes(300, 200, 600, 200));
    p.iniciar();
    servidor_->disponer({GRANDE, PEQUENO});
    dormir(500ms);
    // Dragged with the pointer onto the new monitor, to (2400, 480).
    arrastrar_puntero(375, 220, 2475, 500, 20);
    ASSERT_TRUE(esperar_hasta([&] { return geometria(p.ventana("v1")) == tapa(2400, 480); }, 5s))
        << ::testing::PrintToString(geometria(p.ventana("v1")));
    mover_puntero(2450, 500);
    clic(3);
    const std::optional<Geometria> menu = menu_mostrado();
    ASSERT_TRUE(menu);
    std::printf("menu for a right-click at (2450, 500) came up at (%d, %d)\n", menu->x, menu->y);
    EXPECT_TRUE(dentro(*menu, PEQUENO)) << ::testing::PrintToString(*menu);
    EXPECT_EQ(menu->x, 2450);
    EXPECT_EQ(menu->y, 500);

    // "Insertar logo...": Tk centres the dialog on the whole screen as it is
    // now, 3200 wide, not on the 1920 pixels of the start; one that would
    // then cross the edge between the monitors is moved whole onto the
    // larger one, which shows most of it.
    estado_de({"xdotool", "key", "--delay", "100", "Down", "Down", "Return"});
    std::optional<Geometria> dialogo;
    ASSERT_TRUE(esperar_hasta(
        [&] {
            const auto ids = ventanas_llamadas("Elige una imagen para el logo");
            return ids.size() == 1 && (dialogo = geometria(ids[0])).has_value() && dentro(*dialogo, GRANDE);
        },
        5s))
        << "dialog at " << ::testing::PrintToString(dialogo);
    std::printf("file dialog at (%d, %d), %dx%d\n", dialogo->x, dialogo->y, dialogo->w, dialogo->h);
    const int centrado = (PEQUENO.x + PEQUENO.w - dialogo->w) / 2;
    EXPECT_EQ(dialogo->x, std::min(centrado, GRANDE.w - dialogo->w)) << "placed against the screen of the start";
    estado_de({"xdotool", "key", "Escape"});
}

TEST_F(MonitoresE2E, a_cover_whose_monitor_goes_away_during_its_drag_is_placed_again_after_the_release) {
    servidor_->disponer({GRANDE, PEQUENO});
    Programa p(ajustes(300, 200, 2500, 60));
    p.iniciar();
    // Taken near its left edge, so that the pointer, which the server keeps
    // on the screen when the smaller monitor goes, leaves it mostly beyond.
    mover_puntero(2510, 80);
    dormir(50ms);
    pulsar(1);
    for (int x = 2520; x <= 2560; x += 10) {
        mover_puntero(x, 80);
        dormir(20ms);
    }
    servidor_->disponer({GRANDE});
    dormir(2500ms);  // a keep-on-top run or more, the drag still held
    mover_puntero(1915, 100);
    dormir(50ms);
    soltar(1);
    ASSERT_TRUE(esperar_hasta([&] { return p.hay_config(); }, 5s));
    const std::string soltada = ajustes(300, 200, 1905, 80);
    ASSERT_TRUE(esperar_hasta([&] { return p.leer_config() == soltada; }, 5s))
        << "the release saves where it let go: " << p.leer_config();
    EXPECT_TRUE(esperar_hasta([&] { return geometria(p.ventana("v2")) == tapa(1770, 80); }, 5s))
        << ::testing::PrintToString(geometria(p.ventana("v2")));
    dormir(2500ms);
    EXPECT_EQ(geometria(p.ventana("v2")), tapa(1770, 80));
    EXPECT_EQ(p.leer_config(), soltada) << "placing it again writes nothing";
}

}  // namespace
