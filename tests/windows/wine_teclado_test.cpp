// The keyboard stays with the DJ software: under Wine, on a desktop with a
// window manager, with pinchadiscos.exe (a plain window that logs the
// characters it receives and whether it is in front) holding the keyboard,
// keys typed after each thing a DJ does to a cover reach it. WM_CLOSE (what
// Alt+F4 and a polite taskkill send) closes a cover through the program's
// own close.
#include "support/menu_nativo.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace prueba::wine;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine(false, true));

std::string ruta_windows(const std::filesystem::path& p) {
    std::string s = "Z:" + p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// v1 to move, v2 in resize mode; the stand-in below both.
const std::string INICIAL = ajustes({300, 100, 200, 60}, {800, 100, 200, 60, true});
constexpr int V1_X = 400, V1_Y = 130, V2_X = 900, V2_Y = 130;
constexpr int PINCHADISCOS_X = 500, PINCHADISCOS_Y = 650;  // a point inside the stand-in

class Pinchadiscos {
public:
    Pinchadiscos()
        : proceso_(orden_wine({PINCHADISCOS_EXE, "100", "400", "900", "500", ruta_windows(carpeta_.ruta() / "informe.txt")},
                              300)) {
        if (!prueba::esperar_hasta([&] { return informe().find("listo") != std::string::npos; }, 30s))
            throw std::runtime_error("pinchadiscos.exe did not start");
    }
    std::string informe() const { return prueba::leer(carpeta_.ruta() / "informe.txt"); }
    // Every character received so far, in order.
    std::string teclas() const {
        std::string r;
        std::istringstream in(informe());
        for (std::string l; std::getline(in, l);)
            if (l.starts_with("tecla ") && l.size() > 6) r += l[6];
        return r;
    }
    bool delante() const {
        const std::string i = informe();
        const auto p = i.rfind("delante ");
        return p != std::string::npos && i.compare(p, 9, "delante 1") == 0;
    }

private:
    prueba::Carpeta carpeta_;
    prueba::Proceso proceso_;
};

void tecla(const std::string& nombre) { prueba::estado_de({"xdotool", "key", nombre}); }

// Types `texto` and tells whether all of it reached the stand-in, and which
// window was in front before it was typed.
bool llegan(const Pinchadiscos& pd, const std::string& accion, const std::string& texto) {
    prueba::dormir(400ms);
    const Delante d = ventana_delante();
    const std::string antes = pd.teclas();
    prueba::estado_de({"xdotool", "type", "--delay", "60", texto});
    const bool bien = prueba::esperar_hasta([&] { return pd.teclas() == antes + texto; }, 3s);
    std::cout << accion << ": in front " << d.titulo << " (" << d.hwnd << "), keys " << (bien ? "reached" : "lost")
              << " the stand-in\n";
    return bien;
}

struct Inicio {
    ProgramaWine p{INICIAL};
    std::unique_ptr<Pinchadiscos> pd;
    Inicio() {
        p.iniciar();
        pd = std::make_unique<Pinchadiscos>();
        // The DJ clicks into the DJ software and types.
        prueba::mover_puntero(PINCHADISCOS_X, PINCHADISCOS_Y);
        prueba::dormir(200ms);
        prueba::clic(1);
        if (!llegan(*pd, "click on the stand-in", "aa")) throw std::runtime_error("the stand-in took no keys");
    }
};

void pulsar_en(int x, int y, int veces = 1) {
    prueba::mover_puntero(x, y);
    prueba::dormir(150ms);
    prueba::clic(1, veces);
}

// Right click at (x, y): the menu that opens, with the middles of its entries.
std::pair<Rect, std::vector<int>> abrir_menu(int x, int y) {
    prueba::mover_puntero(x, y);
    prueba::dormir(150ms);
    prueba::clic(3);
    std::vector<Rect> m;
    if (!prueba::esperar_hasta([&] { return (m = menus_abiertos()).size() == 1; }, 5s))
        throw std::runtime_error("no menu opened");
    std::vector<int> medios;
    if (!prueba::esperar_hasta([&] { return (medios = medios_menu_tapadora(m.front())).size() == 10; }, 5s))
        throw std::runtime_error("the menu's separators were not found");
    return {m.front(), medios};
}

bool menus_cerrados() { return prueba::esperar_hasta([] { return menus_abiertos().empty(); }, 5s); }

}  // namespace

TEST(WineTeclado, keys_typed_after_each_mouse_action_on_a_cover_reach_the_dj_software) {
    Inicio s;
    pulsar_en(V1_X, V1_Y);
    EXPECT_TRUE(llegan(*s.pd, "click on a cover", "bb"));

    prueba::arrastrar_puntero(V1_X, V1_Y, V1_X + 40, V1_Y + 30);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return s.p.ventana("v1").rect == rect(340, 130, 200, 60); }, 5s));
    EXPECT_TRUE(llegan(*s.pd, "drag of a cover", "cc"));

    // v2's right edge, in resize mode.
    prueba::arrastrar_puntero(997, V2_Y, 1037, V2_Y);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return s.p.ventana("v2").rect.ancho() > 200; }, 5s));
    EXPECT_TRUE(llegan(*s.pd, "resize of a cover", "dd"));

    // The menu still takes Escape, then gives the keyboard back.
    abrir_menu(V1_X + 40, V1_Y + 30);
    prueba::dormir(300ms);
    tecla("Escape");
    ASSERT_TRUE(menus_cerrados()) << "Escape did not close the menu";
    EXPECT_TRUE(llegan(*s.pd, "menu closed with Escape", "ee"));

    // An entry chosen (the resize switch of v1, which opens no dialog).
    const auto [m, medios] = abrir_menu(V1_X + 40, V1_Y + 30);
    pulsar_en(m.izquierda + 30, medios[0]);
    ASSERT_TRUE(menus_cerrados());
    EXPECT_TRUE(prueba::esperar_hasta([&] { return s.p.leer_config().find("\"resize\": true") != std::string::npos; }, 5s));
    EXPECT_TRUE(llegan(*s.pd, "menu entry chosen", "ff"));

    // A click outside closes the menu too.
    abrir_menu(V1_X + 40, V1_Y + 30);
    pulsar_en(PINCHADISCOS_X, PINCHADISCOS_Y);
    ASSERT_TRUE(menus_cerrados()) << "a click outside did not close the menu";
    EXPECT_TRUE(llegan(*s.pd, "menu closed by a click outside", "gg"));

    // A double click closes v2; its first click took nothing either.
    pulsar_en(V2_X, V2_Y, 2);
    ASSERT_TRUE(prueba::esperar_hasta([] { return !ventana_de_morvane("v2"); }, 5s));
    EXPECT_TRUE(llegan(*s.pd, "double click on a cover", "hh"));
    EXPECT_TRUE(s.p.vivo());
}

TEST(WineTeclado, wm_close_closes_a_cover_as_the_program_does_and_the_last_ends_it_with_status_0) {
    Inicio s;
    pulsar_en(V1_X, V1_Y);
    pedir_cierre(s.p.ventana("v1").hwnd);
    ASSERT_TRUE(prueba::esperar_hasta([] { return !ventana_de_morvane("v1"); }, 5s));
    prueba::dormir(500ms);
    ASSERT_TRUE(s.p.vivo());
    EXPECT_TRUE(ventana_de_morvane("v2"));
    // The other one with a double click: the last cover gone ends the program.
    pulsar_en(V2_X, V2_Y, 2);
    EXPECT_EQ(s.p.esperar_fin(15s), 0) << "the program ran on without a cover";
}
