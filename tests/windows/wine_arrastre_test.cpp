// Real drags on morvane.exe under Wine: a move and an edge resize, the
// settings file they leave beside the .exe, and the rounded corners that the
// user sees before and after the resize.
#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/programa_wine.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace prueba::wine;

namespace {

const auto* const sesion = ::testing::AddGlobalTestEnvironment(new SesionWine);

constexpr uint32_t BLANCO = 0xFFFFFF;

// Waits until Windows reports window `clave` at `esperado`.
Rect rect_tras_arrastre(ProgramaWine& p, const std::string& clave, const Rect& esperado) {
    Rect r;
    prueba::esperar_hasta([&] { return (r = p.ventana(clave).rect) == esperado; }, 5s);
    return r;
}

// The window region as the user sees it: the four corner pixels show the
// screen below, the middle of each edge and points inside show the window.
void comprobar_esquinas(const Rect& r) {
    const int x0 = r.izquierda, y0 = r.arriba, x1 = r.derecha - 1, y1 = r.abajo - 1;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, {x0 + 1, y0 + 1}, {x1 - 1, y1 - 1}})
        EXPECT_EQ(prueba::pixel(x, y), FONDO) << "corner pixel " << x - x0 << "," << y - y0;
    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    for (const auto& [x, y] : {std::pair{mx, y0}, {mx, y1}, {x0, my}, {x1, my}, {x0 + 8, my}, {mx, y0 + 3}})
        EXPECT_EQ(prueba::pixel(x, y), BLANCO) << "inner pixel " << x - x0 << "," << y - y0;
}

// The region that Windows holds for the window: on the top-level window or,
// if Tk gave it there, on its inner child. Exactly one of them carries it.
void comprobar_region(const VentanaWindows& v) {
    std::vector<const VentanaWindows*> con_region;
    if (v.region) con_region.push_back(&v);
    for (const auto& h : v.hijos)
        if (h.region) con_region.push_back(&h);
    ASSERT_EQ(con_region.size(), 1u);
    const VentanaWindows& r = *con_region.front();
    EXPECT_EQ(r.rect, v.rect);
    EXPECT_EQ(r.forma, "redonda");  // CreateRoundRectRgn(0, 0, w + 1, h + 1, 14, 14)
    // The box of that region stops at w and h: the last row and column are
    // outside a Windows region.
    EXPECT_EQ(r.region, rect(0, 0, v.rect.ancho(), v.rect.alto()));
}

}  // namespace

TEST(WineArrastre, a_move_and_an_edge_resize_are_saved_in_the_exact_form_of_the_linux_build) {
    // Members the program does not use, and text beyond ASCII, must come back as the Linux writer writes them.
    const nlohmann::ordered_json mas{{"nota", "Canci\u00f3n \U0001F3B5 \"a\\b\""}, {"lista", {1, 2.5, nullptr}}};
    const std::string inicial = ajustes({300, 200, 200, 60, true}, {700, 240, 160, 46}, "es", "white", mas);
    ProgramaWine p(inicial);
    p.iniciar();

    prueba::arrastrar_puntero(400, 230, 460, 270);  // the middle: a move by (60, 40)
    EXPECT_EQ(rect_tras_arrastre(p, "v1", rect(360, 240, 200, 60)), rect(360, 240, 200, 60));
    prueba::arrastrar_puntero(557, 270, 607, 275);  // 3 pixels inside the right edge: 50 wider
    EXPECT_EQ(rect_tras_arrastre(p, "v1", rect(360, 240, 250, 60)), rect(360, 240, 250, 60));

    // What the Linux build holds after the same start and the same drags.
    prueba::Carpeta linux;
    prueba::escribir(linux / "morvane_config.json", inicial);
    morvane::Documento esperado = morvane::cargar_config(linux / "morvane_config.json");
    esperado["v1"]["x"] = 360;
    esperado["v1"]["y"] = 240;
    esperado["v1"]["w"] = 250;
    esperado["v1"]["h"] = 60;
    // The first drag's save may land before the second's.
    prueba::esperar_hasta([&] { return p.leer_config() == morvane::a_texto_json(esperado); }, 5s);
    const std::string guardado = p.leer_config();
    EXPECT_EQ(guardado, morvane::a_texto_json(esperado));
    // The file written on Windows, read back by the Linux library, writes the same bytes.
    EXPECT_EQ(morvane::a_texto_json(morvane::cargar_config(p.config())), guardado);
}

TEST(WineArrastre, corners_are_rounded_as_seen_and_as_windows_holds_them_before_and_after_a_resize) {
    ProgramaWine p(ajustes({300, 200, 200, 60, true}, {700, 240, 160, 46}));
    p.iniciar();
    {
        SCOPED_TRACE("as started, 200 x 60");
        const VentanaWindows v = p.ventana("v1");
        ASSERT_EQ(v.rect, rect(300, 200, 200, 60));
        comprobar_esquinas(v.rect);
        comprobar_region(v);
    }
    prueba::arrastrar_puntero(497, 257, 537, 287);  // the south-east corner: 40 wider, 30 higher
    ASSERT_EQ(rect_tras_arrastre(p, "v1", rect(300, 200, 240, 90)), rect(300, 200, 240, 90));
    prueba::dormir(300ms);
    {
        SCOPED_TRACE("after the resize, 240 x 90");
        const VentanaWindows v = p.ventana("v1");
        comprobar_esquinas(v.rect);
        comprobar_region(v);
    }
}
