#include "texts/textos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace morvane;

namespace {

struct Fila {
    std::string clave, es, en;
};

// Written as bytes so that a table saved in another encoding shows here.
const std::vector<Fila> ESPERADO{
    {"menu_resize", "Redimensionar bordes", "Resize borders"},
    {"menu_insert_logo", "Insertar logo...", "Insert logo..."},
    {"menu_remove_logo", "Quitar logo", "Remove logo"},
    {"menu_color", "Color de la ventana", "Window color"},
    {"color_blanco", "Blanco", "White"},
    {"color_negro", "Negro", "Black"},
    {"menu_close", "Cerrar esta ventana", "Close this window"},
    {"menu_quit", "Salir del programa", "Quit the program"},
    {"menu_language", "Idioma / Language", "Idioma / Language"},
    {"lang_es", "Espa\xC3\xB1ol", "Espa\xC3\xB1ol"},
    {"lang_en", "English", "English"},
    {"dialog_title", "Elige una imagen para el logo", "Choose an image for the logo"},
    {"filetype_images", "Im\xC3\xA1genes", "Images"},
    {"filetype_all", "Todos los archivos", "All files"},
    {"error_image_title", "Error al cargar la imagen", "Error loading image"},
    {"texto_cartel", "Tapa los BPM", "Cover the BPM"},
};

}  // namespace

TEST(textos_test, both_languages_hold_every_key_in_order_with_the_exact_texts) {
    ASSERT_EQ(TEXTOS.size(), 2u);
    EXPECT_EQ(TEXTOS[0].codigo, "es");
    EXPECT_EQ(TEXTOS[1].codigo, "en");
    for (size_t i = 0; i < ESPERADO.size(); ++i) {
        SCOPED_TRACE(ESPERADO[i].clave);
        EXPECT_EQ(TEXTOS[0].textos[i].first, ESPERADO[i].clave);
        EXPECT_EQ(TEXTOS[1].textos[i].first, ESPERADO[i].clave);
        EXPECT_EQ(TEXTOS[0].textos[i].second, ESPERADO[i].es);
        EXPECT_EQ(TEXTOS[1].textos[i].second, ESPERADO[i].en);
        EXPECT_EQ(texto("es", ESPERADO[i].clave), ESPERADO[i].es);
        EXPECT_EQ(texto("en", ESPERADO[i].clave), ESPERADO[i].en);
    }
}

TEST(textos_test, a_language_the_table_lacks_reads_as_spanish) {
    for (const char* idioma : {"fr", "", "EN", "es "}) {
        for (const auto& [clave, es] : TEXTOS[0].textos) EXPECT_EQ(texto(idioma, clave), es) << idioma;
    }
}
