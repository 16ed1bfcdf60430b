// The part of the rounded corners that runs on Windows only, run here: this
// binary brings its own platform functions, which record instead of
// shaping, so the library's do-nothing ones are never linked in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/entorno_x.h"
#include "support/programa_en_proceso.h"
#include "support/servidor_x.h"
#include "window/esquinas.h"

using prueba::ProgramaEnProceso;

namespace {

struct Llamada {
    std::uintptr_t ventana;
    int w, h;
    bool operator==(const Llamada&) const = default;
};
std::vector<Llamada> llamadas;

const auto* const entorno = ::testing::AddGlobalTestEnvironment(new prueba::EntornoX);

int de(const std::vector<Llamada>& v, std::uintptr_t ventana) {
    int n = 0;
    for (const Llamada& l : v) n += l.ventana == ventana;
    return n;
}

}  // namespace

namespace morvane {
bool esquinas_nativas() { return true; }
void redondear_ventana_nativa(std::uintptr_t ventana, int w, int h) { llamadas.push_back({ventana, w, h}); }
}  // namespace morvane

TEST(esquinas_portable_test, hands_the_toplevels_frame_and_current_size_to_the_platform) {
    ProgramaEnProceso p;
    p.procesar(std::chrono::milliseconds(100));
    const std::uintptr_t v1 = morvane::leer_manejador(p.s({"wm", "frame", ".v1"}));
    p.tk({"wm", "geometry", ".v1", "20x15"});
    p.tk({"update"});
    llamadas.clear();
    p.v1->redondear_esquinas();
    EXPECT_EQ(llamadas, (std::vector<Llamada>{{v1, 20, 15}}));
}

TEST(esquinas_portable_test, delayed_calls_of_a_closed_window_reach_nothing) {
    llamadas.clear();
    ProgramaEnProceso p;
    const std::uintptr_t v1 = morvane::leer_manejador(p.s({"wm", "frame", ".v1"}));
    const std::uintptr_t v2 = morvane::leer_manejador(p.s({"wm", "frame", ".v2"}));
    EXPECT_GE(de(llamadas, v1), 1) << "the call right after construction";
    int errores = 0;
    p.tk({"interp", "bgerror", "", p.tk.crear_comando("contar_errores", [&](tk::Argumentos) { ++errores; })});
    p.procesar(std::chrono::milliseconds(30));
    p.v1->cerrar_ventana();
    p.tk({"destroy", ".v2"});  // gone without cerrar_ventana: its delayed calls still come, and fail quietly
    llamadas.clear();
    p.procesar(std::chrono::milliseconds(700));
    EXPECT_EQ(de(llamadas, v1), 0);
    EXPECT_EQ(de(llamadas, v2), 0);
    EXPECT_EQ(errores, 0);
    EXPECT_NO_THROW(p.v1->redondear_esquinas());
}

TEST(esquinas_portable_test, both_delayed_calls_come_for_an_open_window) {
    ProgramaEnProceso p;
    const std::uintptr_t v1 = morvane::leer_manejador(p.s({"wm", "frame", ".v1"}));
    p.procesar(std::chrono::milliseconds(50));  // the first drawing and its <Configure>
    llamadas.clear();
    p.procesar(std::chrono::milliseconds(700));
    EXPECT_EQ(de(llamadas, v1), 2) << "at 100 ms and at 500 ms";
}
