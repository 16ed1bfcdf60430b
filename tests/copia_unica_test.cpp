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

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

namespace {

constexpr auto LIMITE = 10000ms;

// The holder over time: it holds the mark until `suelta` ms of the clock
// (never when negative) and answers a request from `responde_desde` on
// (never when negative); an ending holder answers nothing.
struct Caso {
    const char* nombre;
    int suelta;
    int responde_desde;
    bool corre;              // the start runs (else it ends)
    bool forzada;            // ...taking the mark from a holder that never let go
    int termina_a_mas_tardar;  // ms of the clock when the decision is made
};

const Caso CASOS[] = {
    {"free", 0, -1, true, false, 0},
    {"a running copy answers at once", -1, 0, false, false, 10},
    {"a copy starting slowly answers at last", -1, 3000, false, false, 3600},
    {"an ending copy is waited for", 4000, -1, true, false, 4600},
    {"a holder that neither answers nor ends is overruled at the limit", -1, -1, true, true, 10600},
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class ReglasDeArranque : public ::testing::TestWithParam<Caso> {};

TEST_P(ReglasDeArranque, decide) {
    const Caso& c = GetParam();
    int ms = 0;
    bool forzada = false;
    const auto libre = [&] { return c.suelta >= 0 && ms >= c.suelta; };
    const morvane::PuertosCopia puertos{
        libre,
        [&](morvane::Milisegundos plazo) {
            if (!libre() && c.responde_desde >= 0 && ms + plazo.count() >= c.responde_desde) {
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
