// The popup menu and the two choices that both windows share.
#include "app/registro.h"
#include "settings/config.h"
#include "window/color.h"
#include "window/ventana_tapadora.h"

namespace morvane {

void VentanaTapadora::_crear_menu() {
    static unsigned long contador = 0;
    tk::Interprete& tk = root;
    menu = win + ".menu" + std::to_string(++contador);
    tk({"menu", menu, "-tearoff", 0});
    tk({menu, "add", "checkbutton", "-label", t("menu_resize"), "-variable", resize_mode.nombre(), "-command",
        comando("toggle_resize", [this] { toggle_resize(); })});
    tk({menu, "add", "separator"});
    tk({menu, "add", "command", "-label", t("menu_insert_logo"), "-command",
        comando("insertar_logo", [this] { insertar_logo(); })});
    tk({menu, "add", "command", "-label", t("menu_remove_logo"), "-command",
        comando("quitar_logo", [this] { quitar_logo(); })});
    tk({menu, "add", "separator"});
    const std::string submenu_color = menu + ".color";
    tk({"menu", submenu_color, "-tearoff", 0});
    const std::string cmd_color = comando("cambiar_color", [this] { cambiar_color(); });
    tk({submenu_color, "add", "radiobutton", "-label", t("color_blanco"), "-variable", color_var.nombre(), "-value",
        "white", "-command", cmd_color});
    tk({submenu_color, "add", "radiobutton", "-label", t("color_negro"), "-variable", color_var.nombre(), "-value",
        "black", "-command", cmd_color});
    tk({menu, "add", "cascade", "-label", t("menu_color"), "-menu", submenu_color});
    const std::string submenu_idioma = menu + ".idioma";
    tk({"menu", submenu_idioma, "-tearoff", 0});
    const std::string cmd_idioma = comando("cambiar_idioma", [this] { cambiar_idioma(); });
    tk({submenu_idioma, "add", "radiobutton", "-label", t("lang_es"), "-variable", idioma_var.nombre(), "-value",
        "es", "-command", cmd_idioma});
    tk({submenu_idioma, "add", "radiobutton", "-label", t("lang_en"), "-variable", idioma_var.nombre(), "-value",
        "en", "-command", cmd_idioma});
    tk({menu, "add", "cascade", "-label", t("menu_language"), "-menu", submenu_idioma});
    tk({menu, "add", "separator"});
    tk({menu, "add", "command", "-label", t("menu_close"), "-command",
        comando("cerrar_ventana", [this] { cerrar_ventana(); })});
    tk({menu, "add", "command", "-label", t("menu_quit"), "-command",
        comando("salir_del_programa", [this] { salir_del_programa(); })});
}

void VentanaTapadora::actualizar_menu() { _crear_menu(); }

void VentanaTapadora::cambiar_idioma() {
    config_dict["idioma"] = idioma_var.get();
    guardar_config(config_dict);
    for (VentanaTapadora* v : std::vector(VENTANAS_ACTIVAS)) {
        v->actualizar_menu();
        v->actualizar_contenido();
    }
}

void VentanaTapadora::cambiar_color() {
    config_dict["color"] = color_var.get();
    guardar_config(config_dict);
    for (VentanaTapadora* v : std::vector(VENTANAS_ACTIVAS)) v->aplicar_color();
}

void VentanaTapadora::aplicar_color() {
    const std::string color = color_utilizable(root, color_var.get());
    root({win, "configure", "-background", color});
    root({canvas, "configure", "-background", color});
    actualizar_contenido();
}

void VentanaTapadora::mostrar_menu(const tk::Evento& event) {
    root({"tk_popup", menu, event.x_root, event.y_root});
    root({"grab", "release", menu});
}

}  // namespace morvane
