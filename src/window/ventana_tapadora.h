// One cover window: a borderless, always-on-top toplevel filled by a canvas
// that shows the caption or the logo. Its operations live in one file per
// concern beside this one (construction, dragging, content, menu, corners,
// closing).
#pragma once

#include "imagen/coeficientes.h"
#include "imagen/imagen.h"
#include "settings/documento.h"
#include "settings/guardado.h"
#include "tk/interprete.h"
#include "tk/variable.h"
#include "window/region.h"

#include <map>
#include <string>
#include <string_view>

namespace morvane {

class VentanaTapadora {
public:
    // win: a new toplevel, child of the root; datos: the record under clave
    // inside config_dict (held by reference); root: the toolkit that owns ".";
    // guardado: where each change of the settings goes.
    VentanaTapadora(std::string win, Documento& datos, std::string clave, Documento& config_dict,
                    tk::Variable idioma_var, tk::Variable color_var, tk::Interprete& root, Guardado& guardado);
    VentanaTapadora(const VentanaTapadora&) = delete;
    VentanaTapadora& operator=(const VentanaTapadora&) = delete;

    std::string t(std::string_view clave_texto) const;

    void _crear_menu();
    void actualizar_menu();
    void cambiar_idioma();
    void cambiar_color();
    void aplicar_color();
    void mostrar_menu(const tk::Evento& event);
    void toggle_resize();
    void insertar_logo();
    void _cargar_logo(const std::string& ruta, bool guardar = true);
    void quitar_logo();
    void actualizar_contenido();
    void _dibujar_logo();
    void _dibujar_cartel();
    void on_configure(const tk::Evento& event);
    void redondear_esquinas();
    Region get_region(int x, int y, int w, int h) const;
    void on_motion(const tk::Evento& event);
    void iniciar_arrastre(const tk::Evento& event);
    void arrastrar(const tk::Evento& event);
    void finalizar_arrastre(const tk::Evento& event);
    // Ends a drag whose release never came, when `event` shows the button up.
    void cerrar_arrastre_perdido(const tk::Evento& event);
    // Ends a drag whose release never came, when the button is known to be up.
    void cerrar_arrastre_perdido();
    void cerrar_ventana();
    void salir_del_programa();
    // Every close of the toplevel, from the window manager or the system
    // too, goes through cerrar_ventana.
    void atender_cierres();
    void al_destruirse();

    std::string win;
    Documento& datos;
    std::string clave;
    Documento& config_dict;
    tk::Variable idioma_var;
    tk::Variable color_var;
    tk::Interprete& root;
    Guardado& guardado;
    bool dragging = false;
    Region region = Region::move;
    imagen::Imagen logo_original;  // empty: the caption is shown
    // The weight tables of the logo's last sizes: an edge drag changes one
    // axis at a time, and the other axis's table serves again.
    imagen::CacheCoeficientes tablas_logo;
    std::string logo_tk;           // name of the photo image shown, or empty
    tk::Variable resize_mode;
    std::string canvas;
    std::string menu;
    int start_x_root = 0, start_y_root = 0;
    int start_w = 0, start_h = 0;
    int start_x = 0, start_y = 0;

private:
    // Ends any drag and saves the place the toolkit reports.
    void guardar_lugar();

    std::string cursor_actual_;               // avoids a server round trip per motion
    tk::Temporizador esquinas_100_, esquinas_500_;
    std::map<std::string, std::string, std::less<>> comandos_;

    // The Tcl command that runs `fn` for this window, made once per name,
    // so rebuilt menus reuse their commands instead of piling up new ones.
    std::string comando(std::string_view nombre, const tk::Accion& fn);
};

}  // namespace morvane
