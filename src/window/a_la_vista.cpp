#include "window/a_la_vista.h"

#include "window/colocacion.h"
#include "window/en_pantalla.h"
#include "window/encima.h"
#include "window/monitores.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <vector>

namespace morvane {

void traer_a_la_vista(tk::Interprete& root) {
    if (VENTANAS_ACTIVAS.empty() || root.principal() == nullptr) return;
    std::vector<Geometria> guardadas;
    for (const VentanaTapadora* v : VENTANAS_ACTIVAS) guardadas.push_back(geometria_guardada(v->datos));
    const std::vector<Geometria> lugares = colocar_tapadoras(guardadas, monitores_actuales(root));
    const bool encima = !emergente_abierta();
    for (size_t i = 0; i < VENTANAS_ACTIVAS.size(); ++i) {
        const VentanaTapadora& v = *VENTANAS_ACTIVAS[i];
        if (v.dragging) continue;
        const Geometria& g = lugares[i];
        // Asked even where it seems to be there: a move that another client
        // made may not have reached Tk yet.
        root({"wm", "geometry", v.win, cadena_geometria(g)});
        if (encima) {
            root({"raise", v.win});
            root({"wm", "attributes", v.win, "-topmost", 1});
        }
    }
    // Applied now, as a monitor change's placement is (Tk on Windows may
    // leave a geometry asked for outside an event pending).
    root({"update", "idletasks"});
}

}  // namespace morvane
