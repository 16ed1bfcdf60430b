// Moving and resizing the running program's window "v1" with real pointer
// input; after each drag the window's real geometry and the saved settings
// file must agree.
#include "support/carpeta.h"
#include "support/guardados.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

using prueba::Geometria;
using Json = nlohmann::ordered_json;

namespace {

prueba::ServidorX& servidor() {
    static prueba::ServidorX x;
    return x;
}

// Written with a newline and spaces the program never writes, so any save
// of the program shows as a change of the text.
std::string ajustes(bool resize) {
    Json v1 = {{"w", 150}, {"h", 40}, {"x", 800}, {"y", 60}, {"logo", nullptr}, {"resize", resize}};
    Json v2 = {{"w", 150}, {"h", 40}, {"x", 1000}, {"y", 300}, {"logo", nullptr}, {"resize", false}};
    return Json{{"v1", v1}, {"v2", v2}, {"idioma", "es"}, {"color", "black"}}.dump(2) + "\n";
}

// The program copied into a folder of its own, with a settings file beside it.
class Programa {
public:
    explicit Programa(bool resize) {
        std::filesystem::copy_file(MORVANE_EXE, carpeta / "morvane");
        prueba::escribir(archivo(), inicial_ = ajustes(resize));
        proceso_ = std::make_unique<prueba::Proceso>(std::vector<std::string>{(carpeta / "morvane").string()},
                                                     carpeta.ruta());
        prueba::esperar_hasta([] { return prueba::ventanas_llamadas("v1").size() == 1; });
        const auto ids = prueba::ventanas_llamadas("v1");
        if (ids.size() == 1) id = ids[0];
        prueba::esperar_hasta([this] { return geometria() == Geometria{800, 60, 150, 40}; });
    }

    std::filesystem::path archivo() const { return carpeta / "morvane_config.json"; }
    std::optional<Geometria> geometria() const { return id.empty() ? std::nullopt : prueba::geometria(id); }
    bool guardado() const { return prueba::leer(archivo()) != inicial_; }
    // The record of "v1" in the saved file, as a geometry.
    Geometria registro() const {
        const Json v1 = Json::parse(prueba::leer(archivo()))["v1"];
        return {v1["x"].get<int>(), v1["y"].get<int>(), v1["w"].get<int>(), v1["h"].get<int>()};
    }
    bool vivo() { return proceso_->vivo(); }

    prueba::Carpeta carpeta;
    std::string id;

private:
    std::string inicial_;
    std::unique_ptr<prueba::Proceso> proceso_;
};

class ArrastreE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor(); }
    void SetUp() override { prueba::mover_puntero(5, 1000); }

    // Drags, waits for the save, and checks the window and the file against
    // the expected geometry.
    static void arrastrar_y_comprobar(Programa& p, int x0, int y0, int x1, int y1, Geometria esperada) {
        ASSERT_FALSE(p.id.empty());
        prueba::arrastrar_puntero(x0, y0, x1, y1);
        // The file may already hold an earlier drag: this one's save is waited for.
        prueba::esperar_hasta([&] { return p.guardado() && p.registro() == esperada; });
        ASSERT_TRUE(p.guardado());
        prueba::esperar_hasta([&] { return p.geometria() == esperada; });
        ASSERT_EQ(p.geometria(), esperada);
        EXPECT_EQ(p.registro(), esperada);
    }
};

struct Caso {
    const char* nombre;
    int x0, y0, x1, y1;  // pointer on the screen; v1 starts 150 x 40 at (800, 60)
    Geometria esperada;  // x, y, w, h
};

}  // namespace

TEST_F(ArrastreE2e, drags_move_and_resize_the_window_and_save_its_geometry) {
    const std::vector<Caso> casos{
        {"move", 875, 80, 915, 120, {840, 100, 150, 40}},
        {"east edge", 946, 80, 976, 85, {800, 60, 180, 40}},
        {"west edge", 803, 80, 773, 70, {770, 60, 180, 40}},
        {"north-west corner", 802, 62, 782, 42, {780, 40, 170, 60}},
        {"south-east corner", 947, 97, 967, 127, {800, 60, 170, 70}},
        {"east edge past the minimum", 946, 80, 700, 80, {800, 60, 20, 40}},
        {"west edge past the minimum", 803, 80, 1000, 80, {930, 60, 20, 40}},
        {"north edge past the minimum", 875, 63, 875, 400, {800, 85, 150, 15}},
        {"move to negative coordinates", 875, 80, 0, 0, {-75, -20, 150, 40}},
        {"west edge off the screen", 803, 80, 0, 80, {-3, 60, 953, 40}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Programa p(true);
        arrastrar_y_comprobar(p, c.x0, c.y0, c.x1, c.y1, c.esperada);
        prueba::mover_puntero(5, 1000);
    }
}

TEST_F(ArrastreE2e, a_release_right_after_the_last_step_saves_where_the_window_is) {
    // One xdotool run: the release arrives in the same burst as the steps.
    const std::vector<Caso> casos{
        {"move", 875, 80, 905, 101, {830, 81, 150, 40}},
        {"south-east corner", 947, 97, 973, 121, {800, 60, 176, 64}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Programa p(true);
        std::vector<std::string> argv{"xdotool", "mousemove", std::to_string(c.x0), std::to_string(c.y0),
                                      "mousedown", "1"};
        for (int i = 1; i <= 3; ++i)
            argv.insert(argv.end(), {"mousemove", std::to_string(c.x0 + (c.x1 - c.x0) * i / 3),
                                     std::to_string(c.y0 + (c.y1 - c.y0) * i / 3)});
        argv.insert(argv.end(), {"mouseup", "1"});
        ASSERT_EQ(prueba::estado_de(argv), 0);
        ASSERT_TRUE(prueba::esperar_hasta([&] { return p.guardado(); }));
        prueba::esperar_hasta([&] { return p.geometria() == c.esperada; });
        ASSERT_EQ(p.geometria(), c.esperada);
        EXPECT_EQ(p.registro(), c.esperada);
        prueba::mover_puntero(5, 1000);
    }
}

TEST_F(ArrastreE2e, with_resize_mode_off_a_drag_from_an_edge_moves_the_window) {
    Programa p(false);
    arrastrar_y_comprobar(p, 946, 80, 976, 90, {830, 70, 150, 40});
}

TEST_F(ArrastreE2e, a_click_without_motion_saves_the_unchanged_geometry) {
    Programa p(true);
    prueba::mover_puntero(875, 80);
    prueba::clic(1);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.guardado(); }));
    EXPECT_EQ(p.registro(), (Geometria{800, 60, 150, 40}));
    EXPECT_EQ(p.geometria(), (Geometria{800, 60, 150, 40}));
}

TEST_F(ArrastreE2e, a_double_click_saves_once_and_closes_the_window_without_a_second_drag) {
    Programa p(true);
    prueba::Guardados escrituras(p.carpeta.ruta());
    prueba::mover_puntero(875, 80);
    prueba::clic(1, 2);
    ASSERT_TRUE(prueba::esperar_hasta([] { return prueba::ventanas_llamadas("v1", false).empty(); }));
    prueba::dormir(std::chrono::milliseconds(300));
    EXPECT_EQ(escrituras.contar(), 1);
    EXPECT_EQ(p.registro(), (Geometria{800, 60, 150, 40}));
    EXPECT_TRUE(p.vivo());  // "v2" is still open
    EXPECT_EQ(prueba::ventanas_llamadas("v2").size(), 1u);
}

TEST_F(ArrastreE2e, a_drag_whose_release_never_comes_saves_where_the_window_stands_when_the_pointer_is_back) {
    // Unmapping the window mid-drag ends the program's implicit grab, so the
    // release goes elsewhere, as when a compositor takes the pointer away.
    Programa p(true);
    ASSERT_FALSE(p.id.empty());
    prueba::mover_puntero(875, 80);
    prueba::pulsar(1);
    prueba::mover_puntero(895, 100);
    prueba::mover_puntero(915, 120);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.geometria() == Geometria{840, 100, 150, 40}; }));
    ASSERT_EQ(prueba::estado_de({"xdotool", "windowunmap", "--sync", p.id}), 0);
    prueba::soltar(1);
    prueba::mover_puntero(5, 1000);
    ASSERT_EQ(prueba::estado_de({"xdotool", "windowmap", "--sync", p.id}), 0);
    prueba::dormir(std::chrono::milliseconds(200));
    ASSERT_FALSE(p.guardado());  // the release was lost indeed

    prueba::mover_puntero(900, 120);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.guardado(); }));
    EXPECT_EQ(p.registro(), (Geometria{840, 100, 150, 40}));
    EXPECT_EQ(p.geometria(), (Geometria{840, 100, 150, 40}));

    // The next drag works as before.
    arrastrar_y_comprobar(p, 900, 120, 930, 140, {870, 120, 150, 40});
}
