// The running program on a slow disk (our FUSE file system, whose flush
// and rename wait as a cheap USB stick's do), driven with real pointer
// input: the covers answer while a save is under way, quick changes end
// with the file holding the last, and closing both covers during a save
// ends the program only once the file holds the last change.
#include "support/disco_lento.h"
#include "support/guardados.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using prueba::Geometria;
using Json = nlohmann::ordered_json;
using Reloj = std::chrono::steady_clock;

namespace {

prueba::ServidorX& servidor() {
    static prueba::ServidorX x;
    return x;
}

const Geometria V1{800, 60, 150, 40};
const Geometria V2{1000, 300, 150, 40};

Json registro(const Geometria& g) {
    return {{"w", g.w}, {"h", g.h}, {"x", g.x}, {"y", g.y}, {"logo", nullptr}, {"resize", false}};
}

long long ms(Reloj::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// The program started from a folder on the slow disk, with both covers at
// V1 and V2; the disk made slow once the program is up.
class ProgramaLento {
public:
    explicit ProgramaLento(const prueba::Retrasos& retrasos) {
        std::filesystem::copy_file(MORVANE_EXE, disco_.origen() / "morvane");
        inicial_ = texto(V1, V2) + "\n";  // a newline the program never writes: any save shows
        prueba::escribir(archivo(), inicial_);
        proceso_ = std::make_unique<prueba::Proceso>(std::vector<std::string>{(disco_ / "morvane").string()},
                                                     disco_.ruta());
        if (!prueba::esperar_hasta([&] { return geometria("v1") == V1 && geometria("v2") == V2; }, 20s))
            throw std::runtime_error("the covers did not appear");
        prueba::dormir(200ms);
        disco_.cambiar(retrasos);
    }

    // The settings file as the disk holds it, read past the delays.
    std::filesystem::path archivo() const { return disco_.origen() / "morvane_config.json"; }
    std::string leer() const { return prueba::leer(archivo()); }
    bool sin_cambios() const { return leer() == inicial_; }
    std::optional<Geometria> geometria(const std::string& clave) const {
        const auto ids = prueba::ventanas_llamadas(clave);
        return ids.size() == 1 ? prueba::geometria(ids[0]) : std::nullopt;
    }
    bool visible(const std::string& clave) const { return !prueba::ventanas_llamadas(clave).empty(); }
    prueba::Proceso& proceso() { return *proceso_; }
    const prueba::DiscoLento& disco() const { return disco_; }

    static std::string texto(const Geometria& v1, const Geometria& v2) {
        return Json{{"v1", registro(v1)}, {"v2", registro(v2)}, {"idioma", "es"}, {"color", "black"}}.dump();
    }

private:
    prueba::DiscoLento disco_;
    std::string inicial_;
    std::unique_ptr<prueba::Proceso> proceso_;
};

// The program writes ", " and ": " between members; nlohmann's dump() does not.
std::string como_el_programa(const Geometria& v1, const Geometria& v2) {
    std::string s = ProgramaLento::texto(v1, v2), r;
    bool cadena = false;
    for (char c : s) {
        r += c;
        if (c == '"') cadena = !cadena;
        if (!cadena && (c == ',' || c == ':')) r += ' ';
    }
    return r;
}

Geometria movida(Geometria g, int dx, int dy) {
    g.x += dx;
    g.y += dy;
    return g;
}

class GuardadoLentoE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor(); }
    void SetUp() override { prueba::mover_puntero(5, 1000); }
};

TEST_F(GuardadoLentoE2e, the_other_cover_follows_a_drag_while_a_save_is_under_way) {
    ProgramaLento p({.fsync = 600, .rename = 600});
    prueba::arrastrar_puntero(870, 80, 830, 120);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.geometria("v1") == movida(V1, -40, 40); }, 5s));
    const auto soltado = Reloj::now();
    prueba::dormir(50ms);
    // The other cover, grabbed while the disk is still busy with that save.
    prueba::mover_puntero(1070, 320);
    prueba::pulsar(1);
    const auto inicio = Reloj::now();
    for (int i = 1; i <= 4; ++i) prueba::mover_puntero(1070 + 10 * i, 320 + 5 * i);
    const bool siguio = prueba::esperar_hasta([&] { return p.geometria("v2") == movida(V2, 40, 20); }, 10s);
    const auto seguido = Reloj::now();
    // Read at once: the save of the first drag must not have landed yet.
    const bool en_curso = p.sin_cambios();
    prueba::soltar(1);
    std::cout << "the other cover followed " << ms(seguido - inicio) << " ms after its drag began, "
              << ms(seguido - soltado) << " ms after the first drag's release\n";
    ASSERT_TRUE(siguio);
    EXPECT_TRUE(en_curso) << "the other cover moved only once the save had landed: " << p.leer();
    // And both drags reach the file.
    EXPECT_TRUE(prueba::esperar_hasta(
        [&] { return p.leer() == como_el_programa(movida(V1, -40, 40), movida(V2, 40, 20)); }, 15s))
        << p.leer();
}

TEST_F(GuardadoLentoE2e, a_run_of_quick_changes_ends_with_the_file_holding_the_last_and_skips_the_states_between) {
    // The first save's flush outlasts all six drags, even on a busy machine
    // where each drag takes a while: the changes meanwhile must wait together.
    ProgramaLento p({.fsync = 3000, .rename = 300});
    prueba::Guardados guardados(p.disco().origen());
    constexpr int CAMBIOS = 6;
    Geometria v1 = V1;
    for (int i = 0; i < CAMBIOS; ++i) {
        // Alternately right and down, grabbed at the cover's middle.
        const int dx = i % 2 ? 0 : 30, dy = i % 2 ? 20 : 0;
        const int x = v1.x + 75, y = v1.y + 20;
        prueba::arrastrar_puntero(x, y, x + dx, y + dy, 4);
        v1 = movida(v1, dx, dy);
        ASSERT_TRUE(prueba::esperar_hasta([&] { return p.geometria("v1") == v1; }, 10s)) << i;
    }
    const std::string ultimo = como_el_programa(v1, V2);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.leer() == ultimo; }, 20s)) << p.leer();
    // Longer than a save, for one still queued behind it to land over it.
    prueba::dormir(4000ms);
    EXPECT_EQ(p.leer(), ultimo);
    // The changes made while a save was under way were saved together.
    EXPECT_LT(guardados.contar(), CAMBIOS);
    EXPECT_TRUE(p.proceso().vivo());
}

TEST_F(GuardadoLentoE2e, closing_both_covers_during_a_slow_save_ends_the_program_only_once_the_file_holds_the_last_change) {
    ProgramaLento p({.fsync = 800, .rename = 800});
    prueba::arrastrar_puntero(870, 80, 910, 100);
    const Geometria v1 = movida(V1, 40, 20);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.geometria("v1") == v1; }, 5s));
    // A double click on each: the release of each first click saves again.
    prueba::mover_puntero(v1.x + 75, v1.y + 20);
    prueba::clic(1, 2);
    prueba::mover_puntero(V2.x + 75, V2.y + 20);
    prueba::clic(1, 2);
    const auto cerrado = Reloj::now();
    const bool sin_ventanas = prueba::esperar_hasta([&] { return !p.visible("v1") && !p.visible("v2"); }, 10s);
    const auto sin_ventanas_en = Reloj::now();
    // The windows are gone while the disk is still writing.
    const bool guardando = p.sin_cambios() && p.proceso().vivo();
    const auto estado = p.proceso().esperar(20s);
    const auto fin = Reloj::now();
    std::cout << "the covers were gone " << ms(sin_ventanas_en - cerrado) << " ms after the double clicks; "
              << "the program ended " << ms(fin - cerrado) << " ms after them\n";
    ASSERT_TRUE(sin_ventanas);
    EXPECT_TRUE(guardando) << "the covers closed only once the save had landed";
    ASSERT_TRUE(estado.has_value()) << "the program did not end";
    EXPECT_EQ(*estado, 0);
    EXPECT_EQ(p.leer(), como_el_programa(v1, V2));
    // Nothing left beside it.
    std::vector<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(p.disco().origen()))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    EXPECT_EQ(nombres, (std::vector<std::string>{"morvane", "morvane_config.json"}));
}

// Whether a process's main thread has ended. A thread still inside a call
// to the disk holds the whole process back until the disk answers: the
// kernel does not end a process while one of its calls waits on a FUSE
// file system (nor on a device).
bool principal_terminado(pid_t pid) {
    const std::string stat = prueba::leer("/proc/" + std::to_string(pid) + "/stat");
    const auto fin = stat.rfind(')');
    return fin == std::string::npos || stat.compare(fin, 3, ") Z") == 0;
}

// A disk that does not come back from a save within the end's ten
// seconds: the program waits, then gives up and ends with status 0 once
// the disk lets its writer go, and the file keeps its old text whole.
TEST_F(GuardadoLentoE2e, a_save_stuck_past_the_limit_is_given_up_at_the_end_with_the_old_file_whole) {
    ProgramaLento p({.fsync = 20000});
    prueba::arrastrar_puntero(870, 80, 910, 100);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return p.geometria("v1") == movida(V1, 40, 20); }, 5s));
    for (const Geometria& g : {movida(V1, 40, 20), V2}) {
        prueba::mover_puntero(g.x + 75, g.y + 20);
        prueba::clic(1, 2);
    }
    ASSERT_TRUE(prueba::esperar_hasta([&] { return !p.visible("v1") && !p.visible("v2"); }, 10s));
    prueba::dormir(2s);
    EXPECT_FALSE(principal_terminado(p.proceso().pid())) << "the end did not wait for the save";
    // Given up at ten seconds, long before the disk answers.
    EXPECT_TRUE(prueba::esperar_hasta([&] { return principal_terminado(p.proceso().pid()); }, 12s))
        << "the program did not give up at its limit";
    const auto estado = p.proceso().esperar(20s);
    ASSERT_TRUE(estado.has_value());
    EXPECT_EQ(*estado, 0);
    EXPECT_TRUE(p.sin_cambios()) << p.leer();
}

}  // namespace
