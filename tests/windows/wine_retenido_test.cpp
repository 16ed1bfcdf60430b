// A drag released while another program holds the settings file open, as
// a sync client or a virus scanner does: retenedor.exe holds it with a
// share mode of reading only or of everything, for a moment or for
// seconds. Once it lets go, the file must hold exactly where the cover
// stands, with no temporary file left; quitting meanwhile waits for it.
#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/menu_nativo.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;
using namespace prueba::wine;
using Reloj = std::chrono::steady_clock;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

// The program's folder as Windows names it (Wine's drive Z: is the root).
std::string ruta_windows(const std::filesystem::path& p) {
    std::string s = "Z:" + p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

const std::string INICIAL = ajustes({300, 200, 200, 60}, {700, 240, 160, 46});

// The file a start from INICIAL leaves after v1 was moved to (x, y).
std::string esperado(int x, int y) {
    prueba::Carpeta c;
    prueba::escribir(c / "morvane_config.json", INICIAL);
    morvane::Documento d = morvane::cargar_config(c / "morvane_config.json");
    d["v1"]["x"] = x;
    d["v1"]["y"] = y;
    return morvane::a_texto_json(d);
}

// retenedor.exe holding the settings file, with the times it reported.
class Retencion {
public:
    Retencion(const ProgramaWine& p, int compartir, std::chrono::milliseconds duracion)
        : proceso_(orden_wine({RETENEDOR_EXE, ruta_windows(p.config()), std::to_string(compartir),
                               std::to_string(duracion.count()), ruta_windows(informe_.ruta() / "informe.txt")})) {
        if (!prueba::esperar_hasta([&] { return informe().find('\n') != std::string::npos; }, 30s) ||
            informe() != "held\n")
            throw std::runtime_error("retenedor.exe did not hold the file: " + informe());
    }
    std::string informe() const { return prueba::leer(informe_.ruta() / "informe.txt"); }
    bool suelto() const { return informe().find("free") != std::string::npos; }
    // Waits for the holder to let go and returns when it was seen to.
    Reloj::time_point esperar_suelta() {
        if (!prueba::esperar_hasta([&] { return suelto(); }, 60s))
            throw std::runtime_error("retenedor.exe did not let go");
        return Reloj::now();
    }

private:
    prueba::Carpeta informe_;
    prueba::Proceso proceso_;
};

long long ms(Reloj::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

struct Caso {
    int compartir;
    std::chrono::milliseconds duracion;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << "share " << c.compartir << ", " << c.duracion.count() << " ms"; }

class WineRetenido : public ::testing::TestWithParam<Caso> {};

// Each case: the hold, a real drag of v1 by (60, 40) in the middle of it,
// and the file once the holder lets go.
TEST_P(WineRetenido, a_drag_released_while_the_file_is_held_is_saved_once_it_is_free) {
    const Caso c = GetParam();
    ProgramaWine p(INICIAL);
    p.iniciar();
    Retencion r(p, c.compartir, c.duracion);
    prueba::arrastrar_puntero(400, 230, 460, 270);
    const auto soltado = Reloj::now();
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.ventana("v1").rect == rect(360, 240, 200, 60); }, 5s));
    // While it is held the old file stays, or the hold proved nothing.
    const std::string durante = p.leer_config();
    ASSERT_FALSE(r.suelto()) << "the holder let go before the drag ended: hold longer";
    EXPECT_EQ(durante, INICIAL) << "the file was replaced while another program held it";

    const auto suelta = r.esperar_suelta();
    const std::string movido = esperado(360, 240);
    const bool bien = prueba::esperar_hasta([&] { return p.leer_config() == movido; }, 10s);
    const auto listo = Reloj::now();
    std::cout << "share " << c.compartir << ", hold " << c.duracion.count() << " ms: held " << ms(suelta - soltado)
              << " ms after the release; right " << ms(listo - suelta) << " ms after the holder let go\n";
    EXPECT_TRUE(bien) << p.leer_config();
    // Where the cover stands, as Windows reports it, is what the file holds.
    const auto v1 = p.ventana("v1").rect;
    const auto guardado = nlohmann::json::parse(p.leer_config());
    EXPECT_EQ(rect(guardado["v1"]["x"], guardado["v1"]["y"], guardado["v1"]["w"], guardado["v1"]["h"]), v1);
    // Nothing left beside it: no temporary file, no kept-aside copy.
    std::set<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(p.carpeta())) nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, (std::set<std::string>{"morvane.exe", "morvane_config.json"}));
    EXPECT_TRUE(p.vivo());
}

INSTANTIATE_TEST_SUITE_P(, WineRetenido,
                         ::testing::Values(Caso{1, 2500ms}, Caso{7, 2500ms}, Caso{1, 8000ms}, Caso{7, 8000ms}),
                         [](const auto& i) {
                             return std::string(i.param.compartir == 1 ? "reading_only" : "all_shared") + "_" +
                                    std::to_string(i.param.duracion.count()) + "_ms";
                         });

// The quit entry while the drag's save still waits: the windows go at
// once, the program ends only after the save has landed.
TEST(WineRetenidoAlSalir, quitting_waits_for_the_held_save_and_then_ends_with_status_0) {
    ProgramaWine p(INICIAL);
    p.iniciar();
    Retencion r(p, 1, 5000ms);
    prueba::arrastrar_puntero(400, 230, 460, 270);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.ventana("v1").rect == rect(360, 240, 200, 60); }, 5s));
    prueba::mover_puntero(760, 262);
    prueba::dormir(100ms);
    prueba::clic(3);
    std::vector<Rect> m;
    ASSERT_TRUE(prueba::esperar_hasta([&] { return (m = menus_abiertos()).size() == 1; }, 5s));
    std::vector<int> medios;
    ASSERT_TRUE(prueba::esperar_hasta([&] { return (medios = medios_menu_tapadora(m.front())).size() == 10; }, 5s));
    prueba::mover_puntero(m.front().izquierda + 30, medios[9]);  // "Salir del programa"
    prueba::dormir(150ms);
    prueba::clic(1);
    ASSERT_TRUE(prueba::esperar_hasta([] { return ventanas_de_morvane().empty(); }, 5s));
    ASSERT_FALSE(r.suelto()) << "the holder let go before the quit: hold longer";
    EXPECT_TRUE(p.vivo()) << "the program ended with its last change unsaved";
    r.esperar_suelta();
    EXPECT_EQ(p.esperar_fin(30s), 0);
    EXPECT_EQ(p.leer_config(), esperado(360, 240));
}

}  // namespace

// A settings file that another program holds (no sharing at all) from
// before the start until 1.5 s later: the start waits for it, the covers
// come up where it says, and the first drag saves over it with nothing
// kept aside as an unusable file.
TEST(WineRetenidoAlIniciar, a_file_held_at_start_is_waited_for_and_read) {
    ProgramaWine p(INICIAL);
    const auto inicio = Reloj::now();
    Retencion r(p, 0, 1500ms);
    p.iniciar();
    const auto mostradas = Reloj::now();
    EXPECT_TRUE(r.suelto()) << "the covers came up before the file was let go";
    EXPECT_EQ(p.ventana("v1").rect, rect(300, 200, 200, 60));
    EXPECT_EQ(p.ventana("v2").rect, rect(700, 240, 160, 46));
    std::cout << "held 1.5 s at start: covers shown " << ms(mostradas - inicio) << " ms after the hold began, v1 at ("
              << p.ventana("v1").rect.izquierda << ", " << p.ventana("v1").rect.arriba << ")\n";
    r.esperar_suelta();
    prueba::arrastrar_puntero(400, 230, 460, 270);
    EXPECT_TRUE(prueba::esperar_hasta([&] { return p.leer_config() == esperado(360, 240); }, 10s)) << p.leer_config();
    std::set<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(p.carpeta())) nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, (std::set<std::string>{"morvane.exe", "morvane_config.json"})) << "no .bak";
}
