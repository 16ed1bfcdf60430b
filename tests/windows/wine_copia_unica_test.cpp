// morvane.exe started a second time from the folder of a copy that runs:
// no new cover, status 0, nothing written; and a copy killed outright
// (as a crash ends it) keeps no later start waiting.
#include "support/programa_wine.h"
#include "support/proceso.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using namespace prueba::wine;
using Reloj = std::chrono::steady_clock;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

const std::string CONFIG = ajustes({300, 200}, {700, 200});

TEST(CopiaUnicaWine, a_second_start_from_the_same_folder_adds_no_cover_and_ends_with_status_0) {
    ProgramaWine primera(CONFIG);
    primera.iniciar();
    const std::string antes = primera.listado();
    const int estado = prueba::estado_de(orden_wine({(primera.carpeta() / "morvane.exe").string()}, 60));
    EXPECT_EQ(estado, 0);
    prueba::dormir(1s);  // a cover the second start made would show by now
    EXPECT_EQ(ventanas_de_morvane().size(), 2u);
    EXPECT_EQ(primera.listado(), antes) << "nothing written";
    EXPECT_TRUE(primera.vivo());
}

// A start that waited for the dead copy's mark would take the end's ten
// seconds longer than a start of its own: measured against a start in a
// folder of its own, which no mark can hold back.
TEST(CopiaUnicaWine, a_start_after_the_first_copy_was_killed_runs_at_once) {
    ProgramaWine otra(CONFIG);
    const auto t0 = Reloj::now();
    otra.iniciar();
    const auto referencia = Reloj::now() - t0;
    otra.matar();
    ProgramaWine p(CONFIG);
    p.iniciar();
    p.matar();
    const auto t1 = Reloj::now();
    p.iniciar();
    const auto segunda = Reloj::now() - t1;
    EXPECT_LT(segunda, referencia + 6s);
    EXPECT_TRUE(p.vivo());
    EXPECT_EQ(ventanas_de_morvane().size(), 2u);
}

}  // namespace
