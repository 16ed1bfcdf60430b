// Building a cover window, its bindings, its text lookup and its reaction
// to a change of size.
#include "texts/textos.h"
#include "window/activacion.h"
#include "window/color.h"
#include "window/en_pantalla.h"
#include "window/ventana_tapadora.h"

namespace morvane {

namespace {

// Each window's resize mode is a toolkit variable of its own.
std::string nombre_resize_mode(const std::string& win) { return "::morvane_resize_mode" + win; }

}  // namespace

// win_ is moved into win, so resize_mode and canvas take their names from the member. The window
// gets its place, flags and canvas first, then its bindings, and only then a logo.
VentanaTapadora::VentanaTapadora(std::string win_, Documento& datos_, std::string clave_, Documento& config_dict_,
                                 tk::Variable idioma_var_, tk::Variable color_var_, tk::Interprete& root_,
                                 Guardado& guardado_)
    : win(std::move(win_)),
      datos(datos_),
      clave(std::move(clave_)),
      config_dict(config_dict_),
      idioma_var(std::move(idioma_var_)),
      color_var(std::move(color_var_)),
      root(root_),
      guardado(guardado_),
      dragging(false),
      region(Region::move),
      resize_mode(root_, nombre_resize_mode(win)),
      canvas(win + ".canvas") {
    tk::Interprete& tk = root;
    // Where a monitor shows it; the record keeps the DJ's place.
    tk({"wm", "geometry", win, cadena_geometria(lugar_al_construir(tk, config_dict, clave))});
    tk({win, "configure", "-background", color_utilizable(tk, color_var.get())});
    // All three before the first map: the window manager never sees a frame.
    tk({"wm", "overrideredirect", win, 1});
    tk({"wm", "attributes", win, "-topmost", 1});
    tk({"wm", "resizable", win, 0, 0});
    // Both checks run before get<bool>, so a missing or non-boolean value starts with resizing
    // off.
    resize_mode.set(datos.contains("resize") && datos["resize"].is_boolean() && datos["resize"].get<bool>() ? 1 : 0);
    // With no highlight ring and the canvas filling the window, canvas coordinates serve as window
    // coordinates: iniciar_arrastre tests event.x against the width of win.
    tk({"canvas", canvas, "-background", color_utilizable(tk, color_var.get()), "-highlightthickness", 0});
    tk({"pack", canvas, "-fill", "both", "-expand", 1});
    _crear_menu();
    atender_cierres();

    tk.enlazar(canvas, "<Motion>", [this](const tk::Evento& e) { on_motion(e); });
    tk.enlazar(canvas, "<Enter>", [this](const tk::Evento& e) { cerrar_arrastre_perdido(e); });
    tk.enlazar(canvas, "<ButtonPress-1>", [this](const tk::Evento& e) { iniciar_arrastre(e); });
    tk.enlazar(canvas, "<B1-Motion>", [this](const tk::Evento& e) { arrastrar(e); });
    tk.enlazar(canvas, "<ButtonRelease-1>", [this](const tk::Evento& e) { finalizar_arrastre(e); });
    // Tk runs the more specific binding alone, so the second press closes the window without
    // starting a drag.
    tk.enlazar(canvas, "<Double-Button-1>", [this](const tk::Evento&) { cerrar_ventana(); });
    tk.enlazar(canvas, "<Button-3>", [this](const tk::Evento& e) { mostrar_menu(e); });
    tk.enlazar(canvas, "<Configure>", [this](const tk::Evento& e) { on_configure(e); });

    // This refers into datos, and _cargar_logo assigns that same entry, so it is handed a copy of
    // the path. When the file does not exist, the path stays recorded and the caption shows.
    const Documento& logo = datos["logo"];
    if (logo.is_string() && !logo.get_ref<const std::string&>().empty() &&
        tk.entero({"file", "exists", logo.get<std::string>()}) == 1) {
        _cargar_logo(logo.get<std::string>(), false);
    }
    tk({"update", "idletasks"});
    sin_activar(tk, win);
    redondear_esquinas();
    // Both timers capture this, so cerrar_ventana and salir_del_programa cancel them before
    // destroying the window.
    esquinas_100_ = tk.despues(100, [this] { redondear_esquinas(); });
    esquinas_500_ = tk.despues(500, [this] { redondear_esquinas(); });
}

std::string VentanaTapadora::t(std::string_view clave_texto) const {
    return std::string(texto(idioma_var.get(), clave_texto));
}

// The content is sized from the canvas, so it is drawn anew: at 200 x 100 the caption gets 100 / 5
// = 20 points, or (80 + 1) / 3 = 27 pixels.
void VentanaTapadora::on_configure(const tk::Evento&) {
    actualizar_contenido();
    redondear_esquinas();
}

// The first call for a name registers fn; later calls return that same command and ignore the fn
// they bring, so one name must stand for one action. The clave in the command name keeps windows
// apart.
std::string VentanaTapadora::comando(std::string_view nombre, const tk::Accion& fn) {
    auto it = comandos_.find(nombre);
    if (it == comandos_.end()) {
        const std::string tcl = root.crear_comando("morvane_" + clave + "_" + std::string(nombre),
                                                   [fn](tk::Argumentos) { fn(); });
        it = comandos_.emplace(std::string(nombre), tcl).first;
    }
    return it->second;
}

}  // namespace morvane
