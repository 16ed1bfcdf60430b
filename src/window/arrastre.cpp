// Moving and edge-resizing with the left button, the cursor that shows
// what a press would do, and the resize mode switch.
#include "window/cursores.h"
#include "window/ventana_tapadora.h"

namespace morvane {

Region VentanaTapadora::get_region(int x, int y, int w, int h) const {
    return region_en(x, y, w, h, resize_mode.get_bool());
}

void VentanaTapadora::on_motion(const tk::Evento& event) {
    cerrar_arrastre_perdido(event);
    if (dragging) return;
    const int w = root.entero({"winfo", "width", canvas});
    const int h = root.entero({"winfo", "height", canvas});
    const std::string cursor = cursor_para(root, get_region(event.x, event.y, w, h));
    // Each change of cursor is a round trip to the X server.
    if (cursor == cursor_actual_) return;
    root({canvas, "configure", "-cursor", cursor});
    cursor_actual_ = cursor;
}

void VentanaTapadora::cerrar_arrastre_perdido(const tk::Evento& event) {
    // A compositor can take the pointer away mid-drag (sway does, from an
    // override-redirect window) and send the release elsewhere. The first
    // event that shows the button up ends that drag where the window stands:
    // the pointer, back from elsewhere, says nothing of where it was let go.
    if ((event.estado & tk::boton_izquierdo_pulsado) == 0) cerrar_arrastre_perdido();
}

void VentanaTapadora::cerrar_arrastre_perdido() {
    if (dragging) guardar_lugar();
}

void VentanaTapadora::iniciar_arrastre(const tk::Evento& event) {
    cerrar_arrastre_perdido(event);
    dragging = true;
    start_x_root = event.x_root;
    start_y_root = event.y_root;
    start_w = root.entero({"winfo", "width", win});
    start_h = root.entero({"winfo", "height", win});
    start_x = root.entero({"winfo", "x", win});
    start_y = root.entero({"winfo", "y", win});
    region = get_region(event.x, event.y, start_w, start_h);
}

void VentanaTapadora::arrastrar(const tk::Evento& event) {
    // Without a press of ours (none yet, or a drag already ended) there is
    // nothing to drag from: a move now would never be saved.
    if (!dragging) return;
    const Geometria inicio{start_w, start_h, start_x, start_y};
    const Geometria g =
        geometria_arrastrada(region, inicio, event.x_root - start_x_root, event.y_root - start_y_root);
    root({"wm", "geometry", win, region == Region::move ? cadena_posicion(g.x, g.y) : cadena_geometria(g)});
}

void VentanaTapadora::finalizar_arrastre(const tk::Evento& event) {
    // The release is the drag's last step. A compositor may skip the last
    // motion (labwc does when the window has just moved under the pointer),
    // but XWayland still adds that move to its pointer, so the release
    // carries where the button was let go.
    arrastrar(event);
    guardar_lugar();
}

void VentanaTapadora::guardar_lugar() {
    // Every release saves, also one whose press went elsewhere or whose drag
    // a lost release already ended: the file then gets the same place again.
    dragging = false;
    // Tk applies a wm geometry at idle time; when the release comes in the
    // same burst as the last drag step, winfo would still report the step
    // before it. Idle work only: a pending second press of a double click
    // must not close the window under this handler.
    Tcl_DoOneEvent(TCL_IDLE_EVENTS);
    datos["x"] = root.entero({"winfo", "x", win});
    datos["y"] = root.entero({"winfo", "y", win});
    datos["w"] = root.entero({"winfo", "width", win});
    datos["h"] = root.entero({"winfo", "height", win});
    // datos is the document's own record under clave: nothing to store back.
    guardado.guardar(config_dict);
}

void VentanaTapadora::toggle_resize() {
    const bool activo = resize_mode.get_bool();
    datos["resize"] = activo;
    guardado.guardar(config_dict);
    if (!activo) {
        root({canvas, "configure", "-cursor", "fleur"});
        cursor_actual_ = "fleur";
    }
}

}  // namespace morvane
