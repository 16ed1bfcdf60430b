// A cover closed by a road other than its own double click: the window
// manager's close (WM_DELETE_WINDOW), or its toplevel destroyed by anything
// but the program's close. Each takes the cover out of the registry, and the
// last cover gone ends the program (with status 0, for the process).
// GoogleTest before anything that brings Xlib, whose None macro would
// replace GoogleTest's own.
#include <gtest/gtest.h>

#include "support/programa.h"
#include "support/programa_en_proceso.h"

#include <X11/Xlib.h>

#include <string>

using namespace prueba;
using namespace std::chrono_literals;

namespace {

class CierreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new ServidorX(); }
    static void TearDownTestSuite() { delete servidor_; }
    static ServidorX* servidor_;
};
ServidorX* CierreTest::servidor_ = nullptr;

enum class Via { protocolo, doble_clic };

// Closes the cover shown as X window `id` (decimal) by `via`; (x, y) is a
// point inside it, for the double click.
void cerrar(Via via, const std::string& id, int x, int y) {
    if (via == Via::doble_clic) {
        mover_puntero(x, y);
        clic(1, 2);
        return;
    }
    // As a window manager asks a client to close one of its windows.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = std::stoul(id);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XCloseDisplay(d);
}

struct Caso {
    const char* nombre;
    Via primera, segunda;
};

class CierreVias : public CierreTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(CierreVias, each_road_closes_its_cover_and_the_last_ends_the_program) {
    const Caso c = GetParam();
    Programa p;
    p.iniciar();
    cerrar(c.primera, p.ventana("v1"), 870, 70);
    ASSERT_TRUE(esperar_hasta([&] { return p.ventana("v1").empty(); }));
    dormir(300ms);
    EXPECT_FALSE(p.ventana("v2").empty());
    ASSERT_TRUE(p.proceso().vivo()) << p.salida();

    cerrar(c.segunda, p.ventana("v2"), 1070, 70);
    EXPECT_EQ(p.proceso().esperar(15s), 0) << "the process ran on without a cover";
    EXPECT_EQ(p.salida(), "");
}

INSTANTIATE_TEST_SUITE_P(, CierreVias,
                         ::testing::Values(Caso{"wm_close_twice", Via::protocolo, Via::protocolo},
                                           Caso{"wm_close_then_double_click", Via::protocolo, Via::doble_clic},
                                           Caso{"double_click_then_wm_close", Via::doble_clic, Via::protocolo}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// A toplevel destroyed by anything but the program's close (here the
// toolkit's own destroy) leaves the registry all the same; the last one
// gone ends the program, which takes the root away.
TEST_F(CierreTest, a_toplevel_destroyed_by_another_road_leaves_the_registry_and_the_last_ends_the_program) {
    ProgramaEnProceso p;
    p.procesar();
    p.tk({"destroy", ".v1"});
    EXPECT_EQ(morvane::VENTANAS_ACTIVAS, std::vector<morvane::VentanaTapadora*>{&*p.v2});
    ASSERT_NE(p.tk.principal(), nullptr);
    p.tk({"destroy", ".v2"});
    EXPECT_TRUE(morvane::VENTANAS_ACTIVAS.empty());
    EXPECT_EQ(p.tk.principal(), nullptr) << "the program goes on with no cover";
}

}  // namespace
