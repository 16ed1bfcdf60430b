// The popup menu and the two choices that both windows share.
#include "window/activacion.h"
#include "window/color.h"
#include "window/colocacion.h"
#include "window/monitores.h"
#include "window/encima.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <tuple>

namespace morvane {

namespace {

// Whether a widget still exists; false too once the whole application is
// gone (the quit entry destroys the root), when Tk answers no query at all.
bool existe(tk::Interprete& tk, const std::string& widget) {
    return tk.principal() != nullptr && tk.entero({"winfo", "exists", widget}) == 1;
}

// A menu with no entries under this name: the one already there emptied, or
// a new one.
void menu_vacio(tk::Interprete& tk, const std::string& nombre) {
    if (existe(tk, nombre)) {
        tk({nombre, "delete", 0, "end"});
    } else {
        tk({"menu", nombre, "-tearoff", 0});
    }
}

}  // namespace

// Tk 8.6 keeps about a kilobyte of every menu widget it destroys, so a
// rebuild does not create a menu each time: a window has two, and each
// rebuild fills the one that the rebuild before it replaced. That one is
// never the menu whose language entry is running the rebuild, which Tk is
// still inside and which stays untouched until the next rebuild.
void VentanaTapadora::_crear_menu() {
    tk::Interprete& tk = root;
    const std::string primero = win + ".menu1";
    menu = menu == primero ? win + ".menu2" : primero;
    menu_vacio(tk, menu);
    tk({menu, "add", "checkbutton", "-label", t("menu_resize"), "-variable", resize_mode.nombre(), "-command",
        comando("toggle_resize", [this] { toggle_resize(); })});
    tk({menu, "add", "separator"});
    tk({menu, "add", "command", "-label", t("menu_insert_logo"), "-command",
        comando("insertar_logo", [this] { insertar_logo(); })});
    tk({menu, "add", "command", "-label", t("menu_remove_logo"), "-command",
        comando("quitar_logo", [this] { quitar_logo(); })});
    tk({menu, "add", "separator"});
    const std::string submenu_color = menu + ".color";
    menu_vacio(tk, submenu_color);
    const std::string cmd_color = comando("cambiar_color", [this] { cambiar_color(); });
    tk({submenu_color, "add", "radiobutton", "-label", t("color_blanco"), "-variable", color_var.nombre(), "-value",
        "white", "-command", cmd_color});
    tk({submenu_color, "add", "radiobutton", "-label", t("color_negro"), "-variable", color_var.nombre(), "-value",
        "black", "-command", cmd_color});
    tk({menu, "add", "cascade", "-label", t("menu_color"), "-menu", submenu_color});
    const std::string submenu_idioma = menu + ".idioma";
    menu_vacio(tk, submenu_idioma);
    const std::string cmd_idioma = comando("cambiar_idioma", [this] { cambiar_idioma(); });
    tk({submenu_idioma, "add", "radiobutton", "-label", t("lang_es"), "-variable", idioma_var.nombre(), "-value", "es",
        "-command", cmd_idioma});
    tk({submenu_idioma, "add", "radiobutton", "-label", t("lang_en"), "-variable", idioma_var.nombre(), "-value", "en",
        "-command", cmd_idioma});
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
    guardado.guardar(config_dict);
    for (VentanaTapadora* v : std::vector(VENTANAS_ACTIVAS)) {
        v->actualizar_menu();
        v->actualizar_contenido();
    }
}

void VentanaTapadora::cambiar_color() {
    config_dict["color"] = color_var.get();
    guardado.guardar(config_dict);
    for (VentanaTapadora* v : std::vector(VENTANAS_ACTIVAS)) v->aplicar_color();
}

void VentanaTapadora::aplicar_color() {
    const std::string color = color_utilizable(root, color_var.get());
    root({win, "configure", "-background", color});
    root({canvas, "configure", "-background", color});
    actualizar_contenido();
}

void VentanaTapadora::mostrar_menu(const tk::Evento& event) {
    cerrar_arrastre_perdido(event);
    // The grab belongs to the menu that was posted, even if a rebuild has
    // replaced `menu` by the time tk_popup returns.
    const std::string mostrado = menu;
    // On X11 tk_popup returns at once, leaving the menu posted under a global
    // grab that Tk's menu bindings release when the menu closes. Releasing it
    // here would let a click outside the menu reach the window below while
    // the menu stays open. Elsewhere tk_popup returns once the menu is closed.
    const bool x11 = root.texto({"tk", "windowingsystem"}) == "x11";
    // Elsewhere the command of a chosen entry runs after tk_popup has
    // returned, so a dialog it opens, or a close or a quit, comes after this.
    const EmergenteAbierta abierta(*this, Emergente::menu);
    // Escape and a click outside reach a menu only while the program is in front.
    const PrimerPlanoDelMenu en_frente(root, win);
    // Tk on X11 keeps a menu within the bounding box of all monitors, which
    // may leave part of it in a hole beside a smaller monitor; Windows keeps
    // it on the monitor itself.
    auto [x, y] = std::pair{event.x_root, event.y_root};
    if (x11) {
        root({"update", "idletasks"});  // the menu's size, once its entries are laid out
        std::tie(x, y) = lugar_de_menu(x, y, root.entero({"winfo", "reqwidth", mostrado}),
                                       root.entero({"winfo", "reqheight", mostrado}), monitores_actuales(root));
    }
    try {
        root({"tk_popup", mostrado, x, y});
    } catch (...) {
        if (existe(root, mostrado)) {
            root({"grab", "release", mostrado});
            // Posted without its grab, nothing would ever close it.
            if (x11) root({mostrado, "unpost"});
        }
        throw;
    }
    if (!x11 && existe(root, mostrado)) root({"grab", "release", mostrado});
}

}  // namespace morvane
