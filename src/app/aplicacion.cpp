#include "app/aplicacion.h"

#include "app/copia_unica.h"
#include "app/finales.h"

#include "imagen/comprobacion.h"
#include "settings/config.h"
#include "settings/formato_json.h"
#include "settings/guardados.h"
#include "settings/rutas.h"
#include "tk/pantalla_al_dia.h"
#include "window/en_pantalla.h"
#include "window/encima.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <algorithm>
#include <string>

namespace morvane {

namespace {

constexpr int INTERVALO_ENCIMA_MS = 2000;

void avisar_falta_de_imagen(tk::Interprete& tk) {
    const std::string cuerpo = std::string("Este programa necesita la biblioteca de im\u00e1genes ") +
                               imagen::NOMBRE_BIBLIOTECA + ".\nThis program needs the image library " +
                               imagen::NOMBRE_BIBLIOTECA + ".\n\n    " + imagen::ORDEN_INSTALACION;
    tk({"tk_messageBox", "-icon", "error", "-type", "ok", "-title", "Falta un componente / Missing component",
        "-message", cuerpo});
}

// A member that is not a string (a hand-edited file) is kept as its JSON text.
std::string como_texto(const Documento& v) { return v.is_string() ? v.get<std::string>() : a_texto_json(v); }

// Never while a menu, dialog or message box of the program is open: a cover
// lifted to the top would hide it from the user. Each run also brings back
// a cover that a monitor change left where no monitor shows it.
void mantener_encima(tk::Interprete& tk, EnPantalla& en_pantalla) {
    try {
        devolver_a_pantalla(tk, en_pantalla);
    } catch (...) {
        // The covers stay where they are until the next run; keeping them on
        // top goes on.
    }
    if (!emergente_abierta()) poner_encima(tk, true);
    tk.despues(INTERVALO_ENCIMA_MS, [&tk, &en_pantalla] { mantener_encima(tk, en_pantalla); });
}

// The program's own quit, as the menu's: the covers close and the loop ends.
void salir(tk::Interprete& tk) {
    if (!VENTANAS_ACTIVAS.empty()) VENTANAS_ACTIVAS.front()->salir_del_programa();
    else tk.detener();  // still starting: the loop ends as soon as it runs
}

}  // namespace

Arranque arranque_normal() { return Arranque{imagen::facilidad_disponible}; }

int ejecutar(const Arranque& arranque) {
    // The toolkit starts first because the check hands a picture to it; the
    // root is withdrawn at once, so nothing shows before the windows do.
    tk::Interprete tk;
    // A copy that runs on this settings file brings its covers into view
    // instead. Made before the saves, so that it is let go after their end.
    const std::unique_ptr<tk::Marca> copia = copia_en_marcha(tk, CONFIG_PATH);
    if (!copia) return 0;
    // The saves go to the writer's thread while the program runs, so no
    // handler waits for the disk; every end waits for it (finales.h).
    // What the load finds of the file, for the saves that replace it.
    const auto vistos = std::make_shared<ArchivosVistos>();
    Guardados guardados(CONFIG_PATH, vistos);
    Finales finales(tk, guardados, [&tk] { salir(tk); });
    tk({"wm", "withdraw", "."});
    const tk::PantallaAlDia pantalla(tk);
    if (!arranque.comprobar_imagen(tk)) {
        avisar_falta_de_imagen(tk);
        return 1;
    }

    // The load always yields "v1", "v2", "idioma" and "color", so the records
    // that the windows hold by reference never move within the document.
    Documento config = cargar_config(CONFIG_PATH, *vistos);
    tk::Variable idioma_var(tk, "::morvane_idioma");
    tk::Variable color_var(tk, "::morvane_color");
    idioma_var.set(config.contains("idioma") ? como_texto(config["idioma"]) : "es");
    color_var.set(config.contains("color") ? como_texto(config["color"]) : "black");

    VENTANAS_ACTIVAS.clear();
    tk({"toplevel", ".v1"});
    VentanaTapadora v1(".v1", config["v1"], "v1", config, idioma_var, color_var, tk, guardados);
    tk({"toplevel", ".v2"});
    VentanaTapadora v2(".v2", config["v2"], "v2", config, idioma_var, color_var, tk, guardados);

    // A window closed during start-up (only possible while an error box of
    // its logo was open) is not entered.
    for (VentanaTapadora* v : {&v1, &v2}) {
        if (tk.entero({"winfo", "exists", v->win}) == 1) VENTANAS_ACTIVAS.push_back(v);
    }
    if (VENTANAS_ACTIVAS.empty()) return 0;
    for (const char* w : {".", ".v1", ".v2"}) {
        if (tk.entero({"winfo", "exists", w}) == 1) finales.vigilar(w);
    }

    EnPantalla en_pantalla;
    mantener_encima(tk, en_pantalla);
    tk.bucle();
    VENTANAS_ACTIVAS.clear();
    return 0;
}

}  // namespace morvane
