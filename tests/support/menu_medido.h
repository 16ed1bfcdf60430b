// Where the entries of a cover window's popup menu lie, measured with the
// same Tk on the same X server as the program under test. Header only: a
// test binary that uses it links morvane_tk and morvane_texts.
#pragma once

#include "texts/textos.h"
#include "tk/interprete.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prueba {

// Entry positions, top to bottom; their heights depend on the font alone.
constexpr int REDIMENSIONAR = 0, INSERTAR_LOGO = 2, QUITAR_LOGO = 3, COLOR = 5, IDIOMA = 6, CERRAR = 8,
              SALIR = 9;
constexpr int BLANCO = 0, NEGRO = 1, ESPANOL = 0, INGLES = 1;

// The vertical middle of each entry, from the top, in the menu and in a
// two-entry submenu; the menu's height and its width in each language.
struct Disposicion {
    std::vector<int> medio, medio_sub;
    int alto = 0, ancho_es = 0, ancho_en = 0;
};

inline Disposicion medir_menu() {
    tk::Interprete tk;
    tk({"wm", "withdraw", "."});
    const std::pair<const char*, const char*> filas[] = {
        {"checkbutton", "menu_resize"},  {"separator", ""}, {"command", "menu_insert_logo"},
        {"command", "menu_remove_logo"}, {"separator", ""}, {"cascade", "menu_color"},
        {"cascade", "menu_language"},    {"separator", ""}, {"command", "menu_close"},
        {"command", "menu_quit"}};
    Disposicion d;
    for (const char* idioma : {"es", "en"}) {
        const std::string m = std::string(".") + idioma;
        tk({"menu", m, "-tearoff", 0});
        for (const auto& [tipo, clave] : filas) {
            if (std::string_view(tipo) == "separator") {
                tk({m, "add", tipo});
            } else {
                tk({m, "add", tipo, "-label", morvane::texto(idioma, clave)});
            }
        }
    }
    tk({"menu", ".s", "-tearoff", 0});
    for (int i = 0; i < 2; ++i) tk({".s", "add", "radiobutton", "-label", "x"});
    tk({"update", "idletasks"});
    auto medios = [&](const std::string& m, int n) {
        const int alto = tk.entero({"winfo", "reqheight", m});
        std::vector<int> r;
        for (int i = 0; i < n; ++i) {
            const int y0 = tk.entero({m, "yposition", i});
            const int y1 = i + 1 < n ? tk.entero({m, "yposition", i + 1}) : alto - 1;
            r.push_back((y0 + y1) / 2);
        }
        return r;
    };
    d.alto = tk.entero({"winfo", "reqheight", ".es"});
    d.ancho_es = tk.entero({"winfo", "reqwidth", ".es"});
    d.ancho_en = tk.entero({"winfo", "reqwidth", ".en"});
    d.medio = medios(".es", 10);
    d.medio_sub = medios(".s", 2);
    return d;
}

}  // namespace prueba
