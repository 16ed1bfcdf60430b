#include "window/en_pantalla.h"

#include "tk/puntero.h"
#include "window/monitores.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <algorithm>

namespace morvane {

namespace {

Geometria mostrada(tk::Interprete& root, const std::string& win) {
    return Geometria{root.entero({"winfo", "width", win}), root.entero({"winfo", "height", win}),
                     root.entero({"winfo", "x", win}), root.entero({"winfo", "y", win})};
}

}  // namespace

Geometria geometria_guardada(const Documento& datos) {
    return Geometria{datos["w"].get<int>(), datos["h"].get<int>(), datos["x"].get<int>(), datos["y"].get<int>()};
}

Geometria lugar_al_construir(tk::Interprete& root, const Documento& config_dict, std::string_view clave) {
    const std::vector<Geometria> guardadas{geometria_guardada(config_dict["v1"]), geometria_guardada(config_dict["v2"])};
    const std::vector<Geometria> lugares = colocar_tapadoras(guardadas, monitores_actuales(root));
    return lugares[clave == "v1" ? 0 : 1];
}

Revision EnPantalla::revisar(const std::vector<Monitor>& monitores, std::vector<TapadoraVista> tapadoras,
                             bool boton_abajo) {
    if (monitores != vistos_) pendiente_ = true;
    vistos_ = monitores;
    Revision r;
    if (!pendiente_) return r;
    pendiente_ = false;
    for (std::size_t i = 0; i < tapadoras.size(); ++i) {
        TapadoraVista& t = tapadoras[i];
        if (!t.arrastrada || boton_abajo) continue;
        r.arrastres_perdidos.push_back(i);
        t.arrastrada = false;
        t.guardada = t.mostrada;  // what ending the drag saves
    }
    std::vector<Geometria> guardadas;
    for (const TapadoraVista& t : tapadoras) guardadas.push_back(t.guardada);
    const std::vector<Geometria> lugares = colocar_tapadoras(guardadas, monitores);
    for (std::size_t i = 0; i < tapadoras.size(); ++i) {
        if (tapadoras[i].arrastrada) {
            // Under the pointer until the drag ends; looked at again then.
            pendiente_ = true;
        } else if (tapadoras[i].mostrada != lugares[i]) {
            r.movimientos.emplace_back(i, lugares[i]);
            // Looked at again next time, until it stands there.
            pendiente_ = true;
        }
    }
    return r;
}

void devolver_a_pantalla(tk::Interprete& root, EnPantalla& estado) {
    std::vector<TapadoraVista> vistas;
    for (const VentanaTapadora* v : VENTANAS_ACTIVAS)
        vistas.push_back(TapadoraVista{geometria_guardada(v->datos), mostrada(root, v->win), v->dragging});
    const bool en_arrastre = std::any_of(vistas.begin(), vistas.end(), [](const auto& t) { return t.arrastrada; });
    const Revision r = estado.revisar(monitores_actuales(root), vistas, en_arrastre && tk::boton_izquierdo_abajo(root));
    // The registry is the one the look was given: nothing between closes a window.
    for (std::size_t i : r.arrastres_perdidos) VENTANAS_ACTIVAS[i]->cerrar_arrastre_perdido();
    for (const auto& [i, g] : r.movimientos) {
        const VentanaTapadora& v = *VENTANAS_ACTIVAS[i];
        const Geometria& ahora = vistas[i].mostrada;
        root({"wm", "geometry", v.win,
              g.w == ahora.w && g.h == ahora.h ? cadena_posicion(g.x, g.y) : cadena_geometria(g)});
    }
    // Applied now: Tk on Windows leaves a geometry asked for from a timer
    // pending while Windows keeps it busy (as after a display change), and
    // the cover would stay where no monitor shows it.
    if (!r.movimientos.empty()) root({"update", "idletasks"});
}

}  // namespace morvane
