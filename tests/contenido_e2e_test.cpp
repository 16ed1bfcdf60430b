// Caption and logo as the running program shows them on a private X server.
#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/entorno_x.h"
#include "support/carpeta.h"
#include "support/imagen_solida.h"
#include "support/servidor_x.h"
#include "support/tinta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

using namespace morvane;
using namespace std::chrono_literals;

namespace {

[[maybe_unused]] auto* const entorno = ::testing::AddGlobalTestEnvironment(new prueba::EntornoX);

const std::string TITULO_ERROR = "Error al cargar la imagen";

// The program copied into a folder of its own, so that its settings file
// lands there.
struct Programa {
    prueba::Carpeta carpeta;
    std::filesystem::path exe = carpeta / "morvane";
    std::filesystem::path config = carpeta / "morvane_config.json";
    std::unique_ptr<prueba::Proceso> proceso;

    Programa() { std::filesystem::copy_file(MORVANE_EXE, exe); }
    void iniciar() { proceso = std::make_unique<prueba::Proceso>(std::vector<std::string>{exe.string()}); }
    // Writes the settings file in the program's own form; returns its text.
    std::string configurar(const Documento& doc) {
        const std::string texto = a_texto_json(doc);
        prueba::escribir(config, texto);
        return texto;
    }
};

std::optional<prueba::Geometria> ventana(const std::string& nombre) {
    std::optional<prueba::Geometria> g;
    prueba::esperar_hasta([&] {
        const auto ids = prueba::ventanas_llamadas(nombre);
        if (!ids.empty()) g = prueba::geometria(ids.front());
        return g.has_value();
    });
    return g;
}

uint32_t centro(const prueba::Geometria& g) { return prueba::pixel(g.x + g.w / 2, g.y + g.h / 2); }

// Pixels of the caption's colour around the centre, on the window's colour
// at its corner.
bool cartel_visible(const prueba::Geometria& g, uint32_t fondo, uint32_t tinta) {
    if (prueba::pixel(g.x + 2, g.y + 2) != fondo) return false;
    int de_tinta = 0;
    for (int y = g.y + g.h / 2 - 6; y <= g.y + g.h / 2 + 6; y += 2)
        for (int x = g.x + g.w / 2 - 40; x <= g.x + g.w / 2 + 40; x += 2) de_tinta += prueba::pixel(x, y) == tinta;
    return de_tinta >= 5;
}

// Waits for the error box, then dismisses it with the pointer over it.
bool cerrar_caja_de_error() {
    const auto g = ventana(TITULO_ERROR);
    if (!g) return false;
    prueba::mover_puntero(g->x + g->w / 2, g->y + g->h / 2);
    prueba::dormir(300ms);
    prueba::estado_de({"xdotool", "key", "Return"});
    return prueba::esperar_hasta([] { return prueba::ventanas_llamadas(TITULO_ERROR).empty(); });
}

}  // namespace

TEST(contenido_e2e_test, the_caption_is_drawn_silently_and_nothing_is_written) {
    struct Caso {
        const char* nombre;
        const char* color;  // nullptr: no settings file at all
        const char* logo;
        uint32_t fondo, tinta;
    };
    for (const Caso& c : std::vector<Caso>{
             {"first start", nullptr, nullptr, 0x000000, 0xFFFFFF},
             {"white windows", "white", nullptr, 0xFFFFFF, 0x000000},
             {"stored logo gone", "black", "/nonexistent/morvane/logo.png", 0x000000, 0xFFFFFF},
         }) {
        SCOPED_TRACE(c.nombre);
        Programa p;
        std::string texto;
        if (c.color) {
            Documento doc = documento_por_defecto();
            doc["color"] = c.color;
            if (c.logo) doc["v1"]["logo"] = c.logo;
            texto = p.configurar(doc);
        }
        p.iniciar();
        for (const char* nombre : {"v1", "v2"}) {
            const auto g = ventana(nombre);
            ASSERT_TRUE(g) << nombre;
            EXPECT_TRUE(prueba::esperar_hasta([&] { return cartel_visible(*g, c.fondo, c.tinta); })) << nombre;
        }
        prueba::dormir(500ms);
        EXPECT_TRUE(prueba::ventanas_llamadas(TITULO_ERROR).empty());
        if (c.color) {
            EXPECT_EQ(prueba::leer(p.config), texto);
        } else {
            EXPECT_FALSE(std::filesystem::exists(p.config));
        }
    }
}

TEST(contenido_e2e_test, a_stored_logo_is_shown_at_start_without_writing_the_file) {
    Programa p;
    ASSERT_TRUE(prueba::imagen_solida(p.carpeta / "rojo.png", 400, 100, "#ff0000"));
    ASSERT_TRUE(prueba::imagen_solida(p.carpeta / "azul.jpg", 50, 50, "#0000ff"));
    Documento doc = documento_por_defecto();
    doc["v1"]["logo"] = (p.carpeta / "rojo.png").string();
    doc["v2"]["logo"] = (p.carpeta / "azul.jpg").string();
    const std::string texto = p.configurar(doc);
    const auto antes = std::filesystem::last_write_time(p.config);
    p.iniciar();

    const auto v1 = ventana("v1"), v2 = ventana("v2");
    ASSERT_TRUE(v1 && v2);
    EXPECT_TRUE(prueba::esperar_hasta([&] { return centro(*v1) == 0xFF0000; }));
    // A 50 x 50 logo is enlarged to 40 x 40: blue just inside it, black beside it.
    EXPECT_TRUE(prueba::esperar_hasta([&] {
        const uint32_t azul = centro(*v2);
        return (azul & 0xFFFF00) == 0 && (azul & 0xFF) > 0xF0 && prueba::pixel(v2->x + 75 - 25, v2->y + 20) == 0;
    }));
    prueba::dormir(500ms);
    EXPECT_EQ(prueba::leer(p.config), texto);
    EXPECT_EQ(std::filesystem::last_write_time(p.config), antes);
}

TEST(contenido_e2e_test, a_stored_logo_that_is_no_picture_shows_the_error_box_at_start_then_the_caption) {
    Programa p;
    prueba::escribir(p.carpeta / "notas.png", "no picture here\n");
    std::filesystem::create_directory(p.carpeta / "carpeta.png");
    for (const char* nombre : {"notas.png", "carpeta.png"}) {
        SCOPED_TRACE(nombre);
        Documento doc = documento_por_defecto();
        doc["v1"]["logo"] = (p.carpeta / nombre).string();
        const std::string texto = p.configurar(doc);
        p.iniciar();

        ASSERT_TRUE(ventana(TITULO_ERROR));
        // The box comes while "v1" is being built, before "v2" exists.
        EXPECT_TRUE(prueba::ventanas_llamadas("v2", false).empty());
        ASSERT_TRUE(cerrar_caja_de_error());
        const auto v1 = ventana("v1");
        ASSERT_TRUE(v1);
        EXPECT_TRUE(ventana("v2"));
        EXPECT_TRUE(prueba::esperar_hasta([&] { return cartel_visible(*v1, 0x000000, 0xFFFFFF); }));
        EXPECT_EQ(prueba::leer(p.config), texto);
        p.proceso.reset();
    }
}

TEST(contenido_e2e_test, a_logo_path_beyond_ascii_is_shown_and_saved_back_unchanged) {
    Programa p;
    // "ñ" and U+1F3B5 (a musical note) in the folder's name.
    const std::filesystem::path carpeta = p.carpeta / "logos a\xC3\xB1o \xF0\x9F\x8E\xB5";
    std::filesystem::create_directory(carpeta);
    ASSERT_TRUE(prueba::imagen_solida(carpeta / "rojo.png", 400, 100, "#ff0000"));
    Documento doc = documento_por_defecto();
    doc["v1"]["logo"] = (carpeta / "rojo.png").string();
    const std::string texto = p.configurar(doc);
    ASSERT_NE(texto.find("a\\u00f1o \\ud83c\\udfb5"), std::string::npos);
    p.iniciar();

    const auto v1 = ventana("v1");
    ASSERT_TRUE(v1);
    EXPECT_TRUE(prueba::esperar_hasta([&] { return centro(*v1) == 0xFF0000; }));
    std::filesystem::remove(p.config);
    prueba::mover_puntero(v1->x + 75, v1->y + 20);
    prueba::clic(1);
    ASSERT_TRUE(prueba::esperar_hasta([&] { return std::filesystem::exists(p.config); }));
    prueba::dormir(200ms);
    EXPECT_EQ(prueba::leer(p.config), texto);
}

// Window sizes are pixels, so the caption is sized in pixels too: the same
// picture at 96, 144 (Windows' 150 %) and 192 DPI (200 %), inside its
// window. The menu still follows the display's scaling.
TEST(contenido_e2e_test, the_caption_has_the_same_pixels_at_every_dpi_and_the_menu_grows) {
    Documento doc = documento_por_defecto();
    doc["color"] = "white";
    doc["v1"]["w"] = 300;
    doc["v1"]["h"] = 100;
    doc["v1"]["x"] = 100;
    doc["v1"]["y"] = 100;
    doc["v2"]["x"] = 100;  // the default 150 x 40
    doc["v2"]["y"] = 300;
    std::map<std::string, prueba::Caja> a_96;
    int menu_a_96 = 0;
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        const prueba::ServidorX servidor(false, dpi);
        Programa p;
        p.configurar(doc);
        p.iniciar();
        for (const char* clave : {"v1", "v2"}) {
            SCOPED_TRACE(clave);
            const auto g = ventana(clave);
            ASSERT_TRUE(g);
            const auto c = prueba::tinta(g->x, g->y, g->w, g->h, {0xFFFFFF});
            ASSERT_TRUE(c);
            // Clear of all four edges: the whole caption shows.
            EXPECT_GT(c->izquierda, 0);
            EXPECT_GT(c->arriba, 0);
            EXPECT_LT(c->derecha, g->w);
            EXPECT_LT(c->abajo, g->h);
            if (dpi == 96) {
                a_96[clave] = *c;
            } else {
                // A pixel either way: Tk hands Xft the size in points by the
                // screen's width in millimetres, Xft turns them back into
                // pixels by its height, and Xvfb rounds both to whole
                // millimetres (at 144 DPI 11 pixels come out 10.98).
                EXPECT_TRUE(prueba::cerca(*c, a_96[clave], 1))
                    << testing::PrintToString(*c) << " at 96 DPI: " << testing::PrintToString(a_96[clave]);
            }
        }
        prueba::mover_puntero(250, 150);
        prueba::clic(3);
        std::optional<prueba::Geometria> menu;
        ASSERT_TRUE(prueba::esperar_hasta([&] {
            const auto ids = prueba::ventanas_llamadas("menu[0-9]+");
            if (ids.size() == 1) menu = prueba::geometria(ids[0]);
            return menu.has_value();
        }));
        if (dpi == 96) {
            menu_a_96 = menu->h;
        } else {
            // Its separators and borders grow less than its text: half the
            // display's growth at least.
            EXPECT_GT(menu->h, menu_a_96 * (dpi + 96) / (2 * 96)) << menu_a_96 << " high at 96 DPI";
        }
    }
}
