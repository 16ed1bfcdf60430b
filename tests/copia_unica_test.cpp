// The rules of a start that meets the mark of another copy, on a clock of
// the test's own, and the name a settings file is known by.
#include <gtest/gtest.h>

// After GoogleTest: Tk brings Xlib, whose macros clash with its names.
#include "app/copia_unica.h"
#include "settings/identidad.h"
#include "support/carpeta.h"

#include <regex>
#include <string>
#include <vector>

using tk::EstadoMarca;
using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

namespace {

constexpr auto LIMITE = 10000ms;

// The holder over time: `tramos` says until which millisecond the mark is
// in which state (the last one for ever); it answers a request from
// `responde_desde` on, never when negative.
struct Caso {
    const char* nombre;
    std::vector<std::pair<int, EstadoMarca>> tramos;
    int responde_desde;
    bool corre;              // the start runs (else it ends)
    bool forzada;            // ...taking the mark from a holder that never let go
    int termina_a_mas_tardar;  // ms of the clock when the decision is made
};

const Caso CASOS[] = {
    {"free", {{0, EstadoMarca::propia}}, -1, true, false, 0},
    {"a running copy answers at once", {{0, EstadoMarca::ocupada}}, 0, false, false, 10},
    {"a copy starting slowly answers at last", {{0, EstadoMarca::ocupada}}, 3000, false, false, 3600},
    {"an ending copy is waited for", {{4000, EstadoMarca::terminando}, {0, EstadoMarca::propia}}, -1, true, false, 4100},
    {"a copy begins to end while asked",
     {{1200, EstadoMarca::ocupada}, {6000, EstadoMarca::terminando}, {0, EstadoMarca::propia}},
     -1, true, false, 6100},
    {"a holder that neither answers nor ends is overruled at the limit", {{0, EstadoMarca::ocupada}}, -1, true, true,
     10600},
    {"an end that never ends is overruled at the limit", {{0, EstadoMarca::terminando}}, -1, true, true, 10100},
};

class ReglasDeArranque : public ::testing::TestWithParam<Caso> {};

TEST_P(ReglasDeArranque, decide) {
    const Caso& c = GetParam();
    int ms = 0;
    bool forzada = false;
    // The state at the clock's time; a tramo that ends at 0 lasts for ever.
    const auto estado = [&] {
        for (const auto& [hasta, e] : c.tramos)
            if (hasta == 0 || ms < hasta) return e;
        return c.tramos.back().second;
    };
    const morvane::PuertosCopia puertos{
        estado,
        [&](morvane::Milisegundos plazo) {
            if (estado() == EstadoMarca::ocupada && c.responde_desde >= 0 && ms + plazo.count() >= c.responde_desde) {
                ms = std::max(ms, c.responde_desde) + 1;
                return true;
            }
            ms += static_cast<int>(plazo.count());
            return false;
        },
        [&] { forzada = true; },
        [&](morvane::Milisegundos t) { ms += static_cast<int>(t.count()); },
        [&] { return Reloj::time_point(std::chrono::milliseconds(ms)); },
    };
    EXPECT_EQ(morvane::arrancar_como_copia(puertos, LIMITE), c.corre);
    EXPECT_EQ(forzada, c.forzada);
    EXPECT_LE(ms, c.termina_a_mas_tardar);
    if (c.forzada) {
        EXPECT_GE(ms, LIMITE.count()) << "overruled before the limit";
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ReglasDeArranque, ::testing::ValuesIn(CASOS), [](const auto& info) {
    return std::regex_replace(std::string(info.param.nombre), std::regex("[^A-Za-z0-9]"), "_");
});

TEST(IdentidadDeArchivo, the_same_file_however_reached_and_another_folder_apart) {
    namespace fs = std::filesystem;
    const prueba::Carpeta una, otra;
    fs::create_directory(una / "sub");
    fs::create_directory_symlink(una / "sub", una / "enlace");
    // The file need not exist: a first start has none yet.
    const std::string id = morvane::identidad_de_archivo(una / "sub" / "morvane_config.json");
    EXPECT_EQ(morvane::identidad_de_archivo(una / "enlace" / "morvane_config.json"), id);
    EXPECT_EQ(morvane::identidad_de_archivo(una / "sub" / ".." / "sub" / "morvane_config.json"), id);
    prueba::escribir(una / "sub" / "morvane_config.json", "{}");
    EXPECT_EQ(morvane::identidad_de_archivo(una / "sub" / "morvane_config.json"), id) << "a file saved meanwhile";
    EXPECT_NE(morvane::identidad_de_archivo(otra / "morvane_config.json"), id);
    EXPECT_NE(morvane::identidad_de_archivo(una / "sub" / "otro.json"), id);
    // It names an X atom and a Windows object: nothing but these.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-z_]{1,80}"))) << id;
}

}  // namespace
