// A second start of the program on the settings file of a copy that runs,
// from the same folder however it is reached: no new cover, status 0, the
// file untouched, and the running copy's covers brought into view. A copy
// killed outright leaves no mark behind, a copy in another folder runs
// beside, and a copy that is ending is waited for.
#include "settings/identidad.h"
#include "support/disco_lento.h"
#include "support/programa.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Last: its macros (None, Bool...) clash with GoogleTest's names.
#include <X11/Xlib.h>

using namespace prueba;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

ServidorX& servidor() {
    static ServidorX x;
    return x;
}

class CopiaUnicaE2e : public ::testing::Test {
protected:
    void SetUp() override { servidor(); }
};

const Geometria V1{300, 200, 150, 40};
const Geometria V2{700, 200, 150, 40};

std::string registro(const Geometria& g) {
    return R"({"w": )" + std::to_string(g.w) + R"(, "h": )" + std::to_string(g.h) + R"(, "x": )" +
           std::to_string(g.x) + R"(, "y": )" + std::to_string(g.y) + R"(, "logo": null, "resize": false})";
}

// A file as the program would write it, and a newline it never writes: any
// save would show.
const std::string CONFIG =
    R"({"v1": )" + registro(V1) + R"(, "v2": )" + registro(V2) + R"(, "idioma": "es", "color": "black"})" + "\n";

std::set<std::string> nombres_en(const fs::path& carpeta) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.insert(e.path().filename().string());
    return r;
}

// A plain override-redirect window of another client, mapped over `g`.
class Tapon {
public:
    explicit Tapon(const Geometria& g) : d_(XOpenDisplay(nullptr)) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = WhitePixel(d_, DefaultScreen(d_));
        w_ = XCreateWindow(d_, DefaultRootWindow(d_), g.x, g.y, g.w, g.h, 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d_, w_);
        XSync(d_, False);
    }
    ~Tapon() { XCloseDisplay(d_); }
    // Whether window `id` (decimal, as xdotool gives it) is stacked above this one.
    bool debajo_de(const std::string& id) const {
        Window raiz = 0, padre = 0, *hijos = nullptr;
        unsigned n = 0;
        XQueryTree(d_, DefaultRootWindow(d_), &raiz, &padre, &hijos, &n);
        std::vector<Window> orden(hijos, hijos + n);  // bottom first
        if (hijos) XFree(hijos);
        const auto yo = std::find(orden.begin(), orden.end(), w_);
        const auto otra = std::find(orden.begin(), orden.end(), static_cast<Window>(std::stoul(id)));
        return yo != orden.end() && otra != orden.end() && otra > yo;
    }

private:
    Display* d_;
    Window w_ = 0;
};

size_t tapadoras() { return ventanas_llamadas("v1").size() + ventanas_llamadas("v2").size(); }

// How a second start reaches the first copy's folder.
enum class Camino { misma_ruta, enlace, otro_montaje };

std::string nombre_de(Camino c) {
    switch (c) {
    case Camino::misma_ruta: return "same_path";
    case Camino::enlace: return "through_a_symlink";
    case Camino::otro_montaje: return "through_a_bind_mount";
    }
    return "";
}
void PrintTo(Camino c, std::ostream* os) { *os << nombre_de(c); }

class SegundoArranque : public CopiaUnicaE2e, public ::testing::WithParamInterface<Camino> {};

// A second path to `carpeta` of the kind asked for; empty when this
// machine cannot make it (another mount needs root).
class OtroCamino {
public:
    OtroCamino(Camino c, const fs::path& carpeta) {
        switch (c) {
        case Camino::misma_ruta:
            ruta_ = carpeta;
            break;
        case Camino::enlace:
            ruta_ = dentro_ / "enlace";
            fs::create_directory_symlink(carpeta, ruta_);
            break;
        case Camino::otro_montaje:
            ruta_ = dentro_ / "montaje";
            fs::create_directory(ruta_);
            if (::mount(carpeta.c_str(), ruta_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                ruta_.clear();
            } else {
                montado_ = true;
            }
            break;
        }
    }
    ~OtroCamino() {
        if (montado_) ::umount2(ruta_.c_str(), MNT_DETACH);
    }
    const fs::path& ruta() const { return ruta_; }

private:
    Carpeta dentro_;
    fs::path ruta_;
    bool montado_ = false;
};

TEST_P(SegundoArranque, shows_no_cover_ends_with_status_0_writes_nothing_and_brings_the_first_copys_covers_into_view) {
    Programa primera(CONFIG);
    primera.iniciar();
    const fs::path carpeta = primera.config().parent_path();
    OtroCamino camino(GetParam(), carpeta);
    if (camino.ruta().empty()) GTEST_SKIP() << "no second mount of a folder here (needs root)";

    // One cover pushed where no monitor shows it by another client, the
    // other hidden under another program's window.
    const std::string v1 = primera.ventana("v1"), v2 = primera.ventana("v2");
    ASSERT_EQ(estado_de({"xdotool", "windowmove", v1, "3000", "3000"}), 0);
    ASSERT_TRUE(esperar_hasta([&] { return geometria(v1) == (Geometria{3000, 3000, V1.w, V1.h}); }));
    const Tapon tapon(V2);
    ASSERT_FALSE(tapon.debajo_de(v2));
    const auto hora = fs::last_write_time(primera.config());
    const auto nombres = nombres_en(carpeta);

    Carpeta salida;
    Proceso segunda({(camino.ruta() / "morvane").string()}, camino.ruta(), salida / "salida.txt");
    EXPECT_EQ(segunda.esperar(10s), 0);
    EXPECT_EQ(leer(salida / "salida.txt"), "");
    EXPECT_TRUE(esperar_hasta([&] { return geometria(v1) == V1; })) << "the cover pushed away came back";
    EXPECT_TRUE(esperar_hasta([&] { return tapon.debajo_de(v2); })) << "the covers were raised";
    dormir(500ms);  // a cover the second start made would show by now
    EXPECT_EQ(tapadoras(), 2u);
    EXPECT_EQ(geometria(v2), V2);
    EXPECT_EQ(primera.leer_config(), CONFIG);
    EXPECT_EQ(fs::last_write_time(primera.config()), hora);
    EXPECT_EQ(nombres_en(carpeta), nombres);
    EXPECT_TRUE(primera.proceso().vivo());
}

INSTANTIATE_TEST_SUITE_P(Caminos, SegundoArranque,
                         ::testing::Values(Camino::misma_ruta, Camino::enlace, Camino::otro_montaje),
                         [](const auto& info) { return nombre_de(info.param); });

// Any client of the display may ask the running copy, and be gone before
// the answer: the copy answers into nothing and runs on.
TEST_F(CopiaUnicaE2e, a_request_from_a_client_gone_before_the_answer_leaves_the_copy_running) {
    Programa primera(CONFIG);
    primera.iniciar();
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const std::string nombre = "MORVANE_" + morvane::identidad_de_archivo(primera.config());
    const Atom seleccion = XInternAtom(d, nombre.c_str(), False);
    ASSERT_NE(XGetSelectionOwner(d, seleccion), static_cast<Window>(None)) << "no mark named " << nombre;
    for (const char* objetivo : {"MORVANE_PEDIDO", "TARGETS"}) {
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(d, seleccion, XInternAtom(d, objetivo, False), XInternAtom(d, "P", False), w, CurrentTime);
        XDestroyWindow(d, w);
        XSync(d, False);
    }
    XCloseDisplay(d);
    dormir(500ms);
    EXPECT_TRUE(primera.proceso().vivo());
    EXPECT_EQ(tapadoras(), 2u);
}

// The limit a start waits for a copy that holds the mark without answering
// is ten seconds (the end's own): a start well within it did not wait.
constexpr auto SIN_ESPERA = 5s;

TEST_F(CopiaUnicaE2e, a_start_after_the_first_copy_was_killed_outright_runs_at_once) {
    Programa primera(CONFIG);
    primera.iniciar();
    primera.proceso().matar();
    ASSERT_TRUE(esperar_hasta([] { return tapadoras() == 0; }));
    const fs::path carpeta = primera.config().parent_path();
    const auto inicio = std::chrono::steady_clock::now();
    Proceso segunda({(carpeta / "morvane").string()}, carpeta);
    ASSERT_TRUE(esperar_hasta([] { return tapadoras() == 2; }, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, SIN_ESPERA);
    EXPECT_TRUE(segunda.vivo());
}

TEST_F(CopiaUnicaE2e, copies_in_two_folders_both_run) {
    Programa una(CONFIG), otra(CONFIG);
    una.iniciar();
    otra.iniciar();
    dormir(300ms);
    EXPECT_EQ(ventanas_llamadas("v1").size(), 2u);
    EXPECT_EQ(ventanas_llamadas("v2").size(), 2u);
    EXPECT_TRUE(una.proceso().vivo());
    EXPECT_TRUE(otra.proceso().vivo());
}

// A start while the copy that runs is ending, its last save still on a slow
// disk: it waits for that end and reads what the end saved.
TEST_F(CopiaUnicaE2e, a_start_while_the_copy_ends_waits_for_its_last_save_and_then_runs) {
    std::optional<DiscoLento> disco;
    try {
        disco.emplace();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no slow disk here: " << e.what();
    }
    fs::copy_file(MORVANE_EXE, disco->origen() / "morvane");
    escribir(disco->origen() / "morvane_config.json", CONFIG);
    Proceso primera({(*disco / "morvane").string()}, disco->ruta());
    ASSERT_TRUE(esperar_hasta([] { return tapadoras() == 2; }, 20s));
    dormir(300ms);
    disco->cambiar({.fsync = 1000, .rename = 1000});

    // Moved down by 200 pixels, then both closed: the move's save is still
    // on the disk when the covers are gone.
    arrastrar_puntero(V1.x + 75, V1.y + 20, V1.x + 75, V1.y + 220);
    mover_puntero(V1.x + 75, V1.y + 220);
    clic(1, 2);
    mover_puntero(V2.x + 75, V2.y + 20);
    clic(1, 2);
    ASSERT_TRUE(esperar_hasta([] { return tapadoras() == 0; }));
    ASSERT_TRUE(primera.vivo()) << "the end was quicker than the disk";

    Proceso segunda({(*disco / "morvane").string()}, disco->ruta());
    ASSERT_TRUE(esperar_hasta([] { return tapadoras() == 2; }, 20s));
    EXPECT_FALSE(primera.vivo()) << "the second start ran before the first had ended";
    const Geometria movida{V1.x, V1.y + 200, V1.w, V1.h};
    EXPECT_EQ(geometria(ventanas_llamadas("v1").front()), movida) << "the second start read the file before the end's save";
    EXPECT_EQ(primera.esperar(1s), 0);
}

}  // namespace
