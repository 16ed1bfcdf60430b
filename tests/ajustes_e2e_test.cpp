// The settings file as the running program meets it on a user's disk: a
// FIFO in its place, a hand-edited file with a typo, and file names beyond
// ASCII in a session whose locale is "C".
#include "settings/config.h"
#include "settings/formato_json.h"
#include "support/imagen_solida.h"
#include "support/programa.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace prueba;
using namespace std::chrono_literals;
using morvane::Documento;

namespace {

class AjustesE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new ServidorX(); }
    static void TearDownTestSuite() { delete servidor_; }
    static ServidorX* servidor_;
};
ServidorX* AjustesE2E::servidor_ = nullptr;

std::filesystem::path resguardo(const Programa& p) { return p.config().parent_path() / "morvane_config.json.bak"; }

// Drags a window by its middle and waits until it stands where it was sent.
void arrastrar(const Programa& p, const std::string& clave, int dx, int dy) {
    const auto g = geometria(p.ventana(clave));
    ASSERT_TRUE(g);
    arrastrar_puntero(g->x + g->w / 2, g->y + g->h / 2, g->x + g->w / 2 + dx, g->y + g->h / 2 + dy);
    const Geometria destino{g->x + dx, g->y + dy, g->w, g->h};
    EXPECT_TRUE(esperar_hasta([&] { return geometria(p.ventana(clave)) == destino; }));
}

uint32_t centro(const Programa& p, const std::string& clave) {
    const auto g = geometria(p.ventana(clave));
    return g ? pixel(g->x + g->w / 2, g->y + g->h / 2) : 0xFFFFFFFF;
}

TEST_F(AjustesE2E, a_fifo_as_the_settings_file_holds_up_neither_the_windows_nor_a_save) {
    Programa p;
    ASSERT_EQ(::mkfifo(p.config().c_str(), 0644), 0);
    p.iniciar();  // fails unless both windows appear
    arrastrar(p, "v1", 100, 100);
    dormir(300ms);
    EXPECT_TRUE(p.proceso().vivo());
    EXPECT_TRUE(std::filesystem::is_fifo(p.config()));
    EXPECT_FALSE(std::filesystem::exists(resguardo(p)));
}

TEST_F(AjustesE2E, a_hand_edited_file_with_a_typo_is_kept_aside_by_the_first_drag) {
    const std::string tecleado = "{\"v1\": {\"w\": 90, \"h\": 30, \"x\": 300,, \"y\": 200},\n \"idioma\": \"en\"}\n";
    Programa p(tecleado);
    p.iniciar();
    EXPECT_EQ(geometria(p.ventana("v1")), (Geometria{800, 60, 150, 40})) << "the defaults";

    arrastrar(p, "v1", 100, 100);
    ASSERT_TRUE(esperar_hasta([&] { return std::filesystem::exists(resguardo(p)); }));
    EXPECT_EQ(leer(resguardo(p)), tecleado);
    Documento doc = morvane::documento_por_defecto();
    doc["v1"]["x"] = 900;
    doc["v1"]["y"] = 160;
    // The copy is kept aside before the new text takes the file's name.
    EXPECT_TRUE(esperar_hasta([&] { return p.leer_config() == morvane::a_texto_json(doc); })) << p.leer_config();

    // The next save rewrites the settings file alone.
    arrastrar(p, "v2", 0, 200);
    doc["v2"]["y"] = 260;
    EXPECT_TRUE(esperar_hasta([&] { return p.leer_config() == morvane::a_texto_json(doc); }));
    EXPECT_EQ(leer(resguardo(p)), tecleado);
}

// Started from a session whose locale is "C": a stored logo in a folder
// named "Música ロゴ" is shown, and one chosen there in the open-file dialog
// is shown and saved as it was chosen.
TEST_F(AjustesE2E, logos_in_folders_named_beyond_ascii_under_the_c_locale) {
    Programa p;
    const auto carpeta = p.config().parent_path() / "M\xC3\xBAsica \xE3\x83\xAD\xE3\x82\xB4";
    std::filesystem::create_directory(carpeta);
    ASSERT_TRUE(imagen_solida(carpeta / "rojo.png", 400, 100, "#ff0000"));
    ASSERT_TRUE(imagen_solida(carpeta / "verde.png", 400, 100, "#00ff00"));
    Documento doc = morvane::documento_por_defecto();
    doc["v1"]["logo"] = (carpeta / "rojo.png").string();
    escribir(p.config(), morvane::a_texto_json(doc));
    p.iniciar({"LANG=C", "LC_ALL=C"});
    EXPECT_TRUE(esperar_hasta([&] { return centro(p, "v1") == 0xFF0000; }));

    // "Insertar logo..." in v2's menu: the first entry, a separator, then it.
    const auto v2 = geometria(p.ventana("v2"));
    ASSERT_TRUE(v2);
    mover_puntero(v2->x + v2->w / 2, v2->y + v2->h / 2);
    clic(3);
    ASSERT_TRUE(esperar_hasta([] { return !ventanas_llamadas("menu[0-9]+").empty(); }));
    dormir(200ms);
    estado_de({"xdotool", "key", "Down", "Down", "Return"});
    const std::string titulo = "Elige una imagen para el logo";
    ASSERT_TRUE(esperar_hasta([&] { return !ventanas_llamadas(titulo).empty(); }));
    const auto dialogo = geometria(ventanas_llamadas(titulo).front());
    ASSERT_TRUE(dialogo);
    // Without a window manager the keyboard follows the pointer.
    mover_puntero(dialogo->x + dialogo->w / 2, dialogo->y + dialogo->h / 2);
    dormir(300ms);
    const std::string elegido = (carpeta / "verde.png").string();
    teclear(elegido, 15);
    estado_de({"xdotool", "key", "Return"});

    EXPECT_TRUE(esperar_hasta([&] { return centro(p, "v2") == 0x00FF00; }));
    doc["v2"]["logo"] = elegido;
    EXPECT_TRUE(esperar_hasta([&] { return p.hay_config() && p.leer_config() == morvane::a_texto_json(doc); }))
        << p.leer_config();
    EXPECT_EQ(p.salida(), "");
}

}  // namespace
