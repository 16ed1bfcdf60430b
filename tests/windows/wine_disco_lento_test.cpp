// morvane.exe started from a folder on a slow disk, as many DJs keep it on
// a cheap USB stick: our FUSE file system makes each flush and each rename
// wait 600 ms, and Wine's drive Z: sees it as any other folder. Tk on
// Windows stamps a press with the time it takes it from the message queue
// and takes two presses more than 500 ms apart for two clicks; the release
// of the first click saves, so a save that held up the event loop would
// turn every double click into two clicks, however often the user tried.
#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/disco_lento.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace std::chrono_literals;
using namespace prueba::wine;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

const std::string INICIAL = ajustes({320, 200, 180, 50}, {700, 240, 160, 46});

// What the file holds once the program saved INICIAL unchanged (a click
// saves where the cover already stands).
std::string guardado() {
    prueba::Carpeta c;
    prueba::escribir(c / "morvane_config.json", INICIAL);
    return morvane::a_texto_json(morvane::cargar_config(c / "morvane_config.json"));
}

// A double click as a user makes it, 120 ms between the clicks, tried up to
// three times as a user would; the try that closed the cover, 0 for none.
// Between tries, time for the saves the clicks made to land.
constexpr int INTENTOS = 3;
int cerrar_con_doble_clic(int x, int y, const std::string& titulo) {
    for (int intento = 1; intento <= INTENTOS; ++intento) {
        prueba::mover_puntero(x, y);
        prueba::estado_de({"xdotool", "click", "--repeat", "2", "--delay", "120", "1"});
        if (prueba::esperar_hasta([&] { return !ventana_de_morvane(titulo); }, 6s)) {
            std::printf("double click: %s on the slow disk closed at try %d of %d\n", titulo.c_str(), intento,
                        INTENTOS);
            std::fflush(stdout);
            return intento;
        }
    }
    std::printf("double click: %s on the slow disk still open after %d tries\n", titulo.c_str(), INTENTOS);
    std::fflush(stdout);
    return 0;
}

// The file's inode: a save renames a new file in, so it changes once a
// save has landed.
ino_t inodo(const std::filesystem::path& ruta) {
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(WineDiscoLento, a_double_click_closes_a_cover_at_the_first_try_and_the_end_waits_for_the_file) {
    prueba::DiscoLento disco({.fsync = 600, .rename = 600});
    ProgramaWine p(INICIAL, disco.ruta());
    p.iniciar();
    const ino_t antes = inodo(p.config());

    EXPECT_EQ(cerrar_con_doble_clic(410, 225, "v1"), 1);
    EXPECT_TRUE(p.vivo());
    ASSERT_TRUE(ventana_de_morvane("v2"));
    // Wine's server makes the rename itself, and every window of the session
    // waits for it meanwhile (on Windows only the writer's thread does): the
    // next double click waits for the first click's save to land, or a rename
    // could fall between its two presses.
    ASSERT_TRUE(prueba::esperar_hasta([&] { return inodo(p.config()) != antes; }, 10s));

    // The last cover closed while its click's save is still under way: the
    // program ends, and by then the file holds it.
    EXPECT_EQ(cerrar_con_doble_clic(780, 263, "v2"), 1);
    EXPECT_EQ(p.esperar_fin(30s), 0);
    EXPECT_EQ(p.leer_config(), guardado());
}
