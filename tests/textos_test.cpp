#include "texts/textos.h"

#include <gtest/gtest.h>

#include <string>

using namespace morvane;

namespace {

// The texts are checked where they show (the menu, the caption, the file
// dialog and the message box); these English ones show only in dialogs that
// no test opens in English. Written as bytes, as the window tests write theirs.
struct Fila {
    const char* clave;
    const char* en;
};
const Fila SOLO_EN_DIALOGOS[] = {
    {"dialog_title", "Choose an image for the logo"},
    {"filetype_images", "Images"},
    {"filetype_all", "All files"},
    {"error_image_title", "Error loading image"},
};

}  // namespace

TEST(textos_test, both_languages_hold_the_same_keys_each_with_a_text) {
    ASSERT_EQ(TEXTOS.size(), 2u);
    EXPECT_EQ(TEXTOS[0].codigo, "es");
    EXPECT_EQ(TEXTOS[1].codigo, "en");
    for (size_t i = 0; i < TEXTOS[0].textos.size(); ++i) {
        const auto& [clave, es] = TEXTOS[0].textos[i];
        SCOPED_TRACE(std::string(clave));
        EXPECT_EQ(TEXTOS[1].textos[i].first, clave);
        EXPECT_FALSE(es.empty());
        EXPECT_FALSE(TEXTOS[1].textos[i].second.empty());
        // Keys are unique: a repeated one would hide its second text.
        for (size_t j = i + 1; j < TEXTOS[0].textos.size(); ++j) EXPECT_NE(TEXTOS[0].textos[j].first, clave);
    }
    for (const Fila& f : SOLO_EN_DIALOGOS) EXPECT_EQ(texto("en", f.clave), f.en) << f.clave;
}

TEST(textos_test, a_language_the_table_lacks_reads_as_spanish) {
    for (const char* idioma : {"fr", "", "EN", "es "}) {
        for (const auto& [clave, es] : TEXTOS[0].textos) EXPECT_EQ(texto(idioma, clave), es) << idioma;
    }
}
