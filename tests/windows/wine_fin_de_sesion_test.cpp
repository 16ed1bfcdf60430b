// Windows ending the session (a logoff, a shutdown) right after a drag, with
// morvane.exe on a slow disk: Windows asks every top-level window
// (WM_QUERYENDSESSION), tells it (WM_ENDSESSION), and may end the process
// at any moment after. `wineboot --end-session` does both, as Windows does,
// and leaves the process running: by the time it returns, the file must
// already hold the drag.
#include "support/disco_lento.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <string>

using namespace std::chrono_literals;
using namespace prueba::wine;
using Reloj = std::chrono::steady_clock;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

const std::string INICIAL = ajustes({320, 200, 180, 50}, {700, 240, 160, 46});

long long ms(Reloj::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

}  // namespace

TEST(WineFinDeSesion, the_end_of_the_session_right_after_a_drag_is_answered_once_the_file_holds_it) {
    // A save that takes some 2.4 s: still under way when the session ends.
    prueba::DiscoLento disco({.fsync = 1200, .rename = 1200});
    ProgramaWine p(INICIAL, disco.ruta());
    p.iniciar();
    // The middle of v1: a move by (60, 40).
    prueba::arrastrar_puntero(410, 225, 470, 265);
    const auto soltado = Reloj::now();
    prueba::dormir(300ms);
    const auto inicio = Reloj::now();
    const int estado = prueba::estado_de(orden_wine({"wineboot", "--end-session"}, 60));
    const auto fin = Reloj::now();
    // Read at once: Windows may end the process from here on.
    const std::string texto = p.leer_config();
    std::printf("session end %lld ms after the drag: answered in %lld ms\n", ms(inicio - soltado), ms(fin - inicio));
    std::fflush(stdout);
    EXPECT_EQ(estado, 0);
    const auto j = nlohmann::json::parse(texto, nullptr, false);
    ASSERT_TRUE(j.is_object()) << texto;
    EXPECT_EQ(j["v1"]["x"], 380) << texto;
    EXPECT_EQ(j["v1"]["y"], 240) << texto;
}
