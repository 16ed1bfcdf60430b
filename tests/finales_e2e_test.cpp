// Ends the program did not choose, on a slow disk (tests/disco_lento, whose
// flush and rename wait as a cheap USB stick's do), right after a drag:
// a signal from the session or the system, and the X server going away.
// Each time the file ends holding the drag, whole, with nothing left beside
// it, and the process ends within the end's limit. And moving an unusable
// file aside, killed between its steps, never leaves the folder without a
// settings file.
#include "support/disco_lento.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using prueba::Geometria;
using Json = nlohmann::json;
using Reloj = std::chrono::steady_clock;

namespace {

// Where the covers start without a settings file, and the drag's end.
const Geometria V1{800, 60, 150, 40};
const Geometria V1_MOVIDA{840, 80, 150, 40};

long long ms(Reloj::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

std::vector<std::string> nombres(const std::filesystem::path& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

// The program started on a display of its own from a folder on the slow
// disk (with `inicial` as its settings file, or none), the disk made slow
// once both covers show.
class Programa {
public:
    Programa(const prueba::Retrasos& retrasos, const std::optional<std::string>& inicial = std::nullopt) {
        std::filesystem::copy_file(MORVANE_EXE, disco_.origen() / "morvane");
        if (inicial) prueba::escribir(archivo(), *inicial);
        proceso_ = std::make_unique<prueba::Proceso>(std::vector<std::string>{(disco_ / "morvane").string()},
                                                     disco_.ruta());
        if (!prueba::esperar_hasta([&] { return cubierta("v1") == V1 && cubierta("v2").has_value(); }, 20s))
            throw std::runtime_error("the covers did not appear");
        prueba::dormir(200ms);
        disco_.cambiar(retrasos);
    }

    std::filesystem::path archivo() const { return disco_.origen() / "morvane_config.json"; }
    std::optional<Geometria> cubierta(const std::string& clave) const {
        const auto ids = prueba::ventanas_llamadas(clave);
        return ids.size() == 1 ? prueba::geometria(ids[0]) : std::nullopt;
    }
    // The first cover dragged by 40, 20; returns the release's time.
    Reloj::time_point arrastrar() {
        prueba::arrastrar_puntero(V1.x + 75, V1.y + 20, V1.x + 115, V1.y + 40);
        const auto soltado = Reloj::now();
        if (!prueba::esperar_hasta([&] { return cubierta("v1") == V1_MOVIDA; }, 5s))
            throw std::runtime_error("the cover did not follow the drag");
        return soltado;
    }
    // The first cover's record as the file holds it, or null where the
    // file is missing or not whole.
    Json registro() const {
        if (!std::filesystem::exists(archivo())) return nullptr;
        const Json j = Json::parse(prueba::leer(archivo()), nullptr, false);
        return j.is_object() && j.contains("v1") ? j["v1"] : Json(nullptr);
    }
    prueba::Proceso& proceso() { return *proceso_; }
    const prueba::DiscoLento& disco() const { return disco_; }

private:
    prueba::DiscoLento disco_;
    std::unique_ptr<prueba::Proceso> proceso_;
};

bool tiene_el_arrastre(const Json& r) {
    return r.is_object() && r.value("x", 0) == V1_MOVIDA.x && r.value("y", 0) == V1_MOVIDA.y;
}

TEST(finales_e2e_test, a_signal_right_after_a_drag_ends_the_program_as_its_quit_once_the_file_holds_the_drag) {
    for (const int senal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(senal));
        prueba::ServidorX x;
        prueba::mover_puntero(5, 1000);
        // The first change of a fresh folder, on a disk a second and more
        // away from holding it.
        Programa p({.fsync = 600, .rename = 600});
        const auto soltado = p.arrastrar();
        std::this_thread::sleep_until(soltado + 150ms);
        const auto enviada = Reloj::now();
        ::kill(p.proceso().pid(), senal);
        const auto estado = p.proceso().esperar(15s);
        const auto fin = Reloj::now();
        std::cout << strsignal(senal) << " 150 ms after the drag: the program ended " << ms(fin - enviada)
                  << " ms after it, status " << (estado ? std::to_string(*estado) : "none") << "\n";
        ASSERT_TRUE(estado.has_value()) << "the program did not end";
        EXPECT_EQ(*estado, 0);
        EXPECT_LT(fin - enviada, 10s + 2s);
        EXPECT_TRUE(tiene_el_arrastre(p.registro())) << p.registro();
        EXPECT_EQ(nombres(p.disco().origen()), (std::vector<std::string>{"morvane", "morvane_config.json"}));
    }
}

// Whether a process's main thread has ended: a thread still inside a call
// to the slow disk holds the rest of the process back until the disk
// answers, whatever ended it.
bool principal_terminado(pid_t pid) {
    const std::string stat = prueba::leer("/proc/" + std::to_string(pid) + "/stat");
    const auto fin = stat.rfind(')');
    return fin == std::string::npos || stat.compare(fin, 3, ") Z") == 0;
}

TEST(finales_e2e_test, a_second_signal_while_the_end_waits_for_the_disk_ends_the_program_at_once) {
    prueba::ServidorX x;
    prueba::mover_puntero(5, 1000);
    Programa p({.fsync = 8000});
    p.arrastrar();
    prueba::dormir(300ms);
    ::kill(p.proceso().pid(), SIGTERM);
    // The covers close and the end waits for the disk.
    ASSERT_TRUE(prueba::esperar_hasta([&] { return !p.cubierta("v1") && !p.cubierta("v2"); }, 5s));
    prueba::dormir(500ms);
    ASSERT_FALSE(principal_terminado(p.proceso().pid())) << "the end did not wait for the disk";
    const auto enviada = Reloj::now();
    ::kill(p.proceso().pid(), SIGTERM);
    const bool terminado = prueba::esperar_hasta([&] { return principal_terminado(p.proceso().pid()); }, 2s);
    std::cout << "a second SIGTERM during the end's wait: the program's main thread ended "
              << ms(Reloj::now() - enviada) << " ms after it\n";
    EXPECT_TRUE(terminado) << "the second signal did not end the program";
    EXPECT_TRUE(p.proceso().esperar(15s).has_value());
}

TEST(finales_e2e_test, the_x_server_gone_right_after_a_drag_ends_the_program_once_the_file_holds_the_drag) {
    auto x = std::make_unique<prueba::ServidorX>();
    prueba::mover_puntero(5, 1000);
    Programa p({.fsync = 600, .rename = 600});
    const auto soltado = p.arrastrar();
    std::this_thread::sleep_until(soltado + 150ms);
    const auto perdido = Reloj::now();
    x.reset();
    const auto estado = p.proceso().esperar(15s);
    const auto fin = Reloj::now();
    std::cout << "the X server killed 150 ms after the drag: the program ended " << ms(fin - perdido)
              << " ms after it, status " << (estado ? std::to_string(*estado) : "none") << "\n";
    ASSERT_TRUE(estado.has_value()) << "the program did not end";
    // The program could not go on, as Xlib's own handler says.
    EXPECT_EQ(*estado, 1);
    EXPECT_LT(fin - perdido, 10s + 2s);
    EXPECT_TRUE(tiene_el_arrastre(p.registro())) << p.registro();
    EXPECT_EQ(nombres(p.disco().origen()), (std::vector<std::string>{"morvane", "morvane_config.json"}));
}

// An unusable settings file is moved aside by the first save. The disk
// delays only renames, and the program is killed while the first of them
// is under way; once the disk has finished what it was doing, the folder
// holds a settings file (old or new) and the kept-aside copy.
TEST(finales_e2e_test, killed_while_an_unusable_file_is_moved_aside_the_folder_still_holds_a_settings_file) {
    prueba::ServidorX x;
    prueba::mover_puntero(5, 1000);
    const std::string roto = "{\"v1\": {\"x\": 1";
    Programa p({.rename = 1500}, roto);
    const auto soltado = p.arrastrar();
    std::this_thread::sleep_until(soltado + 700ms);
    ::kill(p.proceso().pid(), SIGKILL);
    ASSERT_TRUE(p.proceso().esperar(10s).has_value());
    // Whatever rename the disk had begun has ended by now.
    prueba::dormir(2000ms);
    const auto hay = nombres(p.disco().origen());
    std::cout << "killed while moving the unusable file aside, the folder held:";
    for (const auto& n : hay) std::cout << " " << n;
    std::cout << "\n";
    EXPECT_TRUE(std::filesystem::exists(p.archivo())) << "no settings file";
    EXPECT_EQ(prueba::leer(p.disco().origen() / "morvane_config.json.bak"), roto);
    if (std::filesystem::exists(p.archivo())) {
        const std::string ahora = prueba::leer(p.archivo());
        EXPECT_TRUE(ahora == roto || tiene_el_arrastre(p.registro())) << ahora;
    }
}

}  // namespace
