#include "window/en_pantalla.h"

#include "window/colocacion.h"
#include "window/monitores.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <vector>

namespace morvane {

namespace {

Geometria guardada(const Documento& datos) {
    return Geometria{datos["w"].get<int>(), datos["h"].get<int>(), datos["x"].get<int>(), datos["y"].get<int>()};
}

}  // namespace

Geometria lugar_al_construir(tk::Interprete& root, const Documento& config_dict, std::string_view clave) {
    const std::vector<Geometria> lugares =
        colocar_tapadoras({guardada(config_dict["v1"]), guardada(config_dict["v2"])}, monitores_actuales(root));
    return lugares[clave == "v1" ? 0 : 1];
}

void devolver_a_pantalla(tk::Interprete& root) {
    // Only a change of the monitors moves anything: a cover that the DJ has
    // just dragged mostly off a monitor stays where it was let go. After a
    // change, each run looks again until every cover stands where it should.
    static std::vector<Monitor> antes;
    static bool pendiente = false;
    std::vector<Monitor> monitores = monitores_actuales(root);
    if (monitores != antes) pendiente = true;
    antes = monitores;
    if (!pendiente) return;
    pendiente = false;
    std::vector<Geometria> guardadas;
    for (const VentanaTapadora* v : VENTANAS_ACTIVAS) guardadas.push_back(guardada(v->datos));
    if (guardadas.empty()) return;
    const std::vector<Geometria> lugares = colocar_tapadoras(guardadas, monitores);
    for (size_t i = 0; i < VENTANAS_ACTIVAS.size(); ++i) {
        const VentanaTapadora& v = *VENTANAS_ACTIVAS[i];
        if (v.dragging) continue;
        const Geometria ahora{root.entero({"winfo", "width", v.win}), root.entero({"winfo", "height", v.win}),
                              root.entero({"winfo", "x", v.win}), root.entero({"winfo", "y", v.win})};
        if (ahora == lugares[i]) continue;
        const Geometria& g = lugares[i];
        root({"wm", "geometry", v.win,
              g.w == ahora.w && g.h == ahora.h ? cadena_posicion(g.x, g.y) : cadena_geometria(g)});
        pendiente = true;
    }
    // Applied now: Tk on Windows leaves a geometry asked for from a timer
    // pending while Windows keeps it busy (as after a display change), and
    // the cover would stay where no monitor shows it.
    if (pendiente) root({"update", "idletasks"});
}

}  // namespace morvane
