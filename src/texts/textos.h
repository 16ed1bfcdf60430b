// Every text that a cover window shows, in Spanish and English.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace morvane {

using Texto = std::pair<std::string_view, std::string_view>;  // key, text

struct Idioma {
    std::string_view codigo;
    std::array<Texto, 16> textos;
};

// UTF-8 throughout: Tk takes text in UTF-8.
inline constexpr std::array<Idioma, 2> TEXTOS{{
    {"es",
     {{
         {"menu_resize", "Redimensionar bordes"},
         {"menu_insert_logo", "Insertar logo..."},
         {"menu_remove_logo", "Quitar logo"},
         {"menu_color", "Color de la ventana"},
         {"color_blanco", "Blanco"},
         {"color_negro", "Negro"},
         {"menu_close", "Cerrar esta ventana"},
         {"menu_quit", "Salir del programa"},
         {"menu_language", "Idioma / Language"},
         {"lang_es", "Espa\u00f1ol"},
         {"lang_en", "English"},
         {"dialog_title", "Elige una imagen para el logo"},
         {"filetype_images", "Im\u00e1genes"},
         {"filetype_all", "Todos los archivos"},
         {"error_image_title", "Error al cargar la imagen"},
         {"texto_cartel", "Tapa los BPM"},
     }}},
    {"en",
     {{
         {"menu_resize", "Resize borders"},
         {"menu_insert_logo", "Insert logo..."},
         {"menu_remove_logo", "Remove logo"},
         {"menu_color", "Window color"},
         {"color_blanco", "White"},
         {"color_negro", "Black"},
         {"menu_close", "Close this window"},
         {"menu_quit", "Quit the program"},
         {"menu_language", "Idioma / Language"},
         {"lang_es", "Espa\u00f1ol"},
         {"lang_en", "English"},
         {"dialog_title", "Choose an image for the logo"},
         {"filetype_images", "Images"},
         {"filetype_all", "All files"},
         {"error_image_title", "Error loading image"},
         {"texto_cartel", "Cover the BPM"},
     }}},
}};

// The text of a key in a language. A language code the table lacks (only a
// hand-edited settings file can give one) reads as Spanish; an unknown key
// gives an empty text.
std::string_view texto(std::string_view idioma, std::string_view clave);

}  // namespace morvane
