// X11: Tk centres the open-file dialog and the message box, whose parent is
// the hidden root, on the bounding box of all monitors, which may be a hole
// between them. Once the dialog has been placed (the toolkit's modal wait
// runs timers), it is moved whole onto the monitor that shows most of it.
#include "window/dialogos.h"

#include "window/colocacion.h"
#include "window/monitores.h"

#include <optional>

namespace morvane {

namespace {

constexpr const char* DIALOGOS_X11[] = {".__tk_filedialog", ".__tk__messagebox"};

void colocar(tk::Interprete& root) {
    if (root.principal() == nullptr) return;
    for (const char* dialogo : DIALOGOS_X11) {
        if (root.entero({"winfo", "exists", dialogo}) != 1) continue;
        const std::optional<Geometria> g =
            leer_geometria(root.texto({"wm", "geometry", dialogo}), root.entero({"winfo", "vrootwidth", dialogo}),
                           root.entero({"winfo", "vrootheight", dialogo}));
        if (!g) continue;
        const Geometria lugar = entera_en_un_monitor(*g, monitores_actuales(root));
        if (lugar.x != g->x || lugar.y != g->y) root({"wm", "geometry", dialogo, cadena_posicion(lugar.x, lugar.y)});
    }
}

}  // namespace

void dialogos_a_un_monitor(tk::Interprete& root) {
    root.despues(0, [&root] { colocar(root); });
}

}  // namespace morvane
