// The layer over Tcl/Tk: values stay values, exceptions stop at the fence,
// errors in callbacks end silently, timers and idle tasks run or cancel.
// gtest first: the X11 headers under tk.h define None.
#include <gtest/gtest.h>

#include "support/eventos.h"
#include "support/servidor_x.h"
#include "tk/interprete.h"
#include "tk/variable.h"

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class TkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new prueba::ServidorX(); }
    static void TearDownTestSuite() { delete servidor_; }
    static prueba::ServidorX* servidor_;

    static void procesar(std::chrono::milliseconds t = 50ms) { prueba::procesar(t); }
    tk::Interprete tk;
};
prueba::ServidorX* TkTest::servidor_ = nullptr;

TEST_F(TkTest, values_are_never_evaluated_as_script) {
    tk::Variable v(tk, "::prueba");
    const std::string hostil = "[set ::tocado 1] $::env(HOME) {\" ;exit 3";
    v.set(hostil);
    EXPECT_EQ(v.get(), hostil);
    EXPECT_EQ(tk.texto({"string", "length", hostil}), std::to_string(hostil.size()));
    EXPECT_EQ(tk.entero({"info", "exists", "::tocado"}), 0);
}

TEST_F(TkTest, exception_in_a_command_becomes_that_command_error) {
    const std::string cmd = tk.crear_comando("falla", [](tk::Argumentos) { throw 42; });
    const std::string cmd2 = tk.crear_comando("falla", [](tk::Argumentos) { throw std::runtime_error("motivo"); });
    EXPECT_NE(cmd, cmd2);
    EXPECT_THROW(tk({cmd}), tk::ErrorTcl);
    try {
        tk({cmd2});
        ADD_FAILURE() << "the exception did not become an error of the command";
    } catch (const tk::ErrorTcl& e) {
        EXPECT_STREQ(e.what(), "motivo");
    }
    EXPECT_EQ(tk.entero({"expr", "1 + 1"}), 2) << "the interpreter goes on";
}

TEST_F(TkTest, errors_in_bindings_timers_and_idle_tasks_end_silently) {
    int enlace = 0, temporizador = 0, inactivo = 0, despues = 0;
    tk({"toplevel", ".t"});
    tk({"wm", "geometry", ".t", "50x50+10+10"});
    tk.enlazar(".t", "<Configure>", [&](const tk::Evento&) {
        ++enlace;
        throw std::runtime_error("en un evento");
    });
    tk.despues(1, [&] {
        ++temporizador;
        throw std::runtime_error("en un temporizador");
    });
    tk.cuando_inactivo([&] {
        ++inactivo;
        throw 1;
    });
    tk.despues(5, [&] { ++despues; });
    // Each of the three runs (the binding once the window shows), and throws.
    prueba::procesar_hasta([&] { return enlace >= 1 && temporizador == 1 && inactivo == 1 && despues == 1; }, 10s);
    procesar(200ms);
    EXPECT_GE(enlace, 1);
    EXPECT_EQ(temporizador, 1);
    EXPECT_EQ(inactivo, 1);
    EXPECT_EQ(despues, 1);
    // Tk's own error dialog would be a toplevel named .bgerrorDialog.
    EXPECT_EQ(tk.entero({"winfo", "exists", ".bgerrorDialog"}), 0);
}

TEST_F(TkTest, binding_gets_the_pointer_fields) {
    tk::Evento visto{-1, -1, -1, -1};
    tk({"frame", ".f", "-width", 50, "-height", 50});
    tk({"pack", ".f"});
    tk({"update"});
    tk.enlazar(".f", "<ButtonPress-1>", [&](const tk::Evento& e) { visto = e; });
    tk({"event", "generate", ".f", "<ButtonPress-1>", "-x", 3, "-y", 4, "-rootx", 30, "-rooty", 40});
    EXPECT_EQ(visto.x, 3);
    EXPECT_EQ(visto.y, 4);
    EXPECT_EQ(visto.x_root, 30);
    EXPECT_EQ(visto.y_root, 40);
}

TEST_F(TkTest, cancelled_timer_never_runs) {
    int corridas = 0;
    tk::Temporizador t = tk.despues(20, [&] { ++corridas; });
    EXPECT_TRUE(t.pendiente());
    t.cancelar();
    t.cancelar();
    EXPECT_FALSE(t.pendiente());
    procesar(100ms);
    EXPECT_EQ(corridas, 0);
}

TEST_F(TkTest, loop_ends_when_stopped_from_a_handler) {
    int paradas = 0, despues = 0;
    tk.despues(10, [&] {
        ++paradas;
        tk.detener();
        // Due at once, yet a loop that ends when stopped never gets to it.
        tk.despues(0, [&] { ++despues; });
    });
    // A loop that never ends is killed here rather than at the test's time limit.
    ::alarm(60);
    tk.bucle();
    ::alarm(0);
    EXPECT_EQ(paradas, 1);
    EXPECT_EQ(despues, 0);
}

}  // namespace
