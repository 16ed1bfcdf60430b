// What a cover window shows: the caption, or the logo scaled to fit.
#include "settings/config.h"
#include "window/color.h"
#include "window/ventana_tapadora.h"

#include <algorithm>

namespace morvane {

void VentanaTapadora::actualizar_contenido() {
    root({canvas, "delete", "logo"});
    root({canvas, "delete", "cartel"});
    if (!logo_original.vacia()) {
        _dibujar_logo();
    } else {
        _dibujar_cartel();
    }
}

void VentanaTapadora::_dibujar_logo() {}

void VentanaTapadora::_dibujar_cartel() {
    const int w = std::max(1, root.entero({"winfo", "width", canvas}));
    const int h = std::max(1, root.entero({"winfo", "height", canvas}));
    // An unusable color shows as black, so it is read as black here too.
    const std::string color_texto = color_utilizable(root, color_var.get()) == "black" ? "white" : "black";
    const int tam_fuente = std::max(7, std::min(w, h) / 5);
    tk::Obj fuente(Tcl_NewListObj(0, nullptr));
    for (const tk::Obj& parte : {tk::Obj("Segoe UI"), tk::Obj(tam_fuente), tk::Obj("bold")}) {
        Tcl_ListObjAppendElement(nullptr, fuente.get(), parte.get());
    }
    root({canvas, "create", "text", w / 2, h / 2, "-text", t("texto_cartel"), "-fill", color_texto, "-font", fuente,
          "-tags", "cartel"});
}

void VentanaTapadora::insertar_logo() {}

void VentanaTapadora::_cargar_logo(const std::string&, bool) {}

void VentanaTapadora::quitar_logo() {
    logo_original = {};
    logo_tk.clear();
    datos["logo"] = nullptr;
    guardar_config(config_dict);
    actualizar_contenido();
}

}  // namespace morvane
