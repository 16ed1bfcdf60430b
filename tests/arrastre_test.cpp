// The drag handlers inside the process: the resize mode switch, and what
// the handlers do with events that come at odd moments.
#include <gtest/gtest.h>  // before the X headers, which define None and Bool

#include "settings/config.h"
#include "support/servidor_x.h"
#include "support/programa_en_proceso.h"

#include <filesystem>
#include <string>

using namespace morvane;
using prueba::procesar;

namespace {

prueba::ServidorX& servidor() {
    static prueba::ServidorX x;
    return x;
}

Documento con_resize(bool activo) {
    Documento r = documento_por_defecto()["v1"];
    r["resize"] = activo;
    return r;
}

class ArrastreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor(); }
    void SetUp() override { prueba::mover_puntero(10, 10); }

    static std::string geometria(prueba::VentanaEnProceso& p) { return p.tk.texto({"wm", "geometry", p.v->win}); }
    static Documento guardado(prueba::VentanaEnProceso&) {
        return Documento::parse(prueba::leer(CONFIG_PATH));
    }
    // The saved place of "v1", in the form of wm geometry.
    static std::string lugar_guardado(prueba::VentanaEnProceso& p) {
        const Documento v1 = guardado(p)["v1"];
        auto n = [&](const char* k) { return std::to_string(v1[k].get<int>()); };
        return n("w") + "x" + n("h") + "+" + n("x") + "+" + n("y");
    }
    // The menu's resize entry, as the user picks it: Tk flips the variable,
    // then runs the entry's command.
    static void pulsar_entrada_resize(prueba::VentanaEnProceso& p) { p.tk({p.v->menu, "invoke", 0}); }
};

}  // namespace

TEST_F(ArrastreTest, toggling_resize_stores_a_boolean_saves_and_shows_the_move_cursor_when_off) {
    prueba::VentanaEnProceso p(con_resize(true));
    prueba::mover_puntero(945, 80);
    prueba::mover_puntero(946, 80);
    procesar(std::chrono::milliseconds(80));
    ASSERT_EQ(p.cursor(), "sb_h_double_arrow");

    pulsar_entrada_resize(p);
    EXPECT_EQ(p.config["v1"]["resize"], false);
    EXPECT_TRUE(p.config["v1"]["resize"].is_boolean());
    EXPECT_EQ(guardado(p)["v1"]["resize"], false);
    EXPECT_EQ(p.cursor(), "fleur");  // at once, before any motion

    std::filesystem::remove(CONFIG_PATH);
    pulsar_entrada_resize(p);
    EXPECT_EQ(p.config["v1"]["resize"], true);
    EXPECT_EQ(guardado(p)["v1"]["resize"], true);
    EXPECT_EQ(p.cursor(), "fleur");  // unchanged until the pointer moves
    prueba::mover_puntero(945, 80);
    procesar(std::chrono::milliseconds(80));
    EXPECT_EQ(p.cursor(), "sb_h_double_arrow");
}

TEST_F(ArrastreTest, a_drag_event_before_any_press_changes_nothing) {
    prueba::VentanaEnProceso p(con_resize(true));
    const std::string antes = geometria(p);
    p.v->arrastrar(tk::Evento{5, 5, 400, 300});
    procesar(std::chrono::milliseconds(50));
    EXPECT_EQ(geometria(p), antes);
    EXPECT_FALSE(std::filesystem::exists(CONFIG_PATH));
}

TEST_F(ArrastreTest, a_resize_mode_change_during_a_drag_leaves_that_drag_alone) {
    {
        // Pressed on the east edge with the mode on: still a resize after the mode goes off.
        prueba::VentanaEnProceso p(con_resize(true));
        prueba::mover_puntero(946, 80);
        procesar(std::chrono::milliseconds(50));
        prueba::pulsar(1);
        procesar(std::chrono::milliseconds(50));
        pulsar_entrada_resize(p);
        ASSERT_FALSE(p.v->resize_mode.get_bool());
        prueba::mover_puntero(976, 90);
        procesar(std::chrono::milliseconds(100));
        EXPECT_EQ(geometria(p), "180x40+800+60");
        prueba::soltar(1);
        procesar(std::chrono::milliseconds(100));
        EXPECT_EQ(guardado(p)["v1"]["w"], 180);
    }
    {
        // Pressed on the same edge with the mode off: still a move after it goes on.
        prueba::mover_puntero(10, 10);
        prueba::VentanaEnProceso p(con_resize(false));
        prueba::mover_puntero(946, 80);
        procesar(std::chrono::milliseconds(50));
        prueba::pulsar(1);
        procesar(std::chrono::milliseconds(50));
        pulsar_entrada_resize(p);
        ASSERT_TRUE(p.v->resize_mode.get_bool());
        prueba::mover_puntero(976, 90);
        procesar(std::chrono::milliseconds(100));
        EXPECT_EQ(geometria(p), "150x40+830+70");
        prueba::soltar(1);
        procesar(std::chrono::milliseconds(100));
        EXPECT_EQ(guardado(p)["v1"]["x"], 830);
        // The next press follows the new mode.
        prueba::mover_puntero(976, 90);
        procesar(std::chrono::milliseconds(50));
        prueba::pulsar(1);
        procesar(std::chrono::milliseconds(50));
        prueba::mover_puntero(996, 90);
        procesar(std::chrono::milliseconds(100));
        prueba::soltar(1);
        procesar(std::chrono::milliseconds(100));
        EXPECT_EQ(geometria(p), "170x40+830+70");
    }
}

TEST_F(ArrastreTest, a_release_where_the_last_motion_never_came_ends_the_drag_there) {
    // A compositor may skip a drag's last motion; the release, generated here
    // with root coordinates of its own, still says where the button went up.
    // The real release that follows ends no drag any more: it only saves.
    struct Caso {
        const char* nombre;
        bool resize;
        int x0, y0, x1, y1;     // press, then the one real motion
        int xs, ys;             // the release's root position
        std::string tras_paso;  // the window after the motion
        std::string esperada;   // ... and after the release
    };
    const Caso casos[] = {
        {"move", false, 875, 80, 891, 104, 899, 116, "150x40+816+84", "150x40+824+96"},
        {"east edge", true, 946, 80, 958, 80, 970, 84, "162x40+800+60", "174x40+800+60"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::mover_puntero(10, 10);
        prueba::VentanaEnProceso p(con_resize(c.resize));
        prueba::mover_puntero(c.x0, c.y0);
        procesar(std::chrono::milliseconds(50));
        prueba::pulsar(1);
        prueba::mover_puntero(c.x1, c.y1);
        ASSERT_TRUE(prueba::procesar_hasta([&] { return geometria(p) == c.tras_paso; }));
        ASSERT_FALSE(p.archivo_existe());

        p.tk({"event", "generate", p.v->canvas, "<ButtonRelease-1>", "-button", 1, "-x", c.xs - c.x0,
              "-y", c.ys - c.y0, "-rootx", c.xs, "-rooty", c.ys, "-state", tk::boton_izquierdo_pulsado});
        EXPECT_FALSE(p.v->dragging);
        EXPECT_EQ(geometria(p), c.esperada);
        ASSERT_TRUE(p.archivo_existe());
        EXPECT_EQ(lugar_guardado(p), c.esperada);

        std::filesystem::remove(CONFIG_PATH);
        prueba::soltar(1);
        ASSERT_TRUE(prueba::procesar_hasta([&] { return p.archivo_existe(); }));
        EXPECT_EQ(geometria(p), c.esperada);
        EXPECT_EQ(lugar_guardado(p), c.esperada);
    }
}
