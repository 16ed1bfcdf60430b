// Covers where a monitor shows them: where a cover is built, and the cover
// that a monitor change left where none shows it brought back, without
// touching its record. The record keeps the place the DJ gave the cover
// until the DJ moves, resizes or clicks it.
#pragma once

#include "settings/documento.h"
#include "tk/interprete.h"
#include "window/colocacion.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

// The place and size a cover's record holds.
Geometria geometria_guardada(const Documento& datos);

// Where cover `clave` is shown when it is built, from both records of the
// settings document (both covers are built) and the monitors now.
Geometria lugar_al_construir(tk::Interprete& root, const Documento& config_dict, std::string_view clave);

// What a look at the covers sees of one of them.
struct TapadoraVista {
    Geometria guardada;       // its record: where the DJ put it
    Geometria mostrada;       // where it stands now
    bool arrastrada = false;  // a drag of it is under way, as far as its events tell
};

// What a look asks for, each cover named by its place in the list looked at.
struct Revision {
    // Drags whose release never came (the button is up, the events went
    // elsewhere): each is ended where its cover stands, as a late release
    // would end it, before the moves.
    std::vector<std::size_t> arrastres_perdidos;
    // Covers to show elsewhere; their records stay as they are.
    std::vector<std::pair<std::size_t, Geometria>> movimientos;
};

// The placement's memory between looks: the monitors last seen, and whether
// the covers must be looked at again. Only a change of the monitors moves
// anything: a cover that the DJ has just dragged mostly off a monitor stays
// where it was let go. After a change, each look looks again at the next
// until every cover stands where it should; a cover in a drag is left alone
// until the drag ends, then placed by the same rule.
class EnPantalla {
public:
    // One look: the monitors now, the open covers in registry order, and
    // whether the left button is held now (asked only while a drag is
    // under way). The first look counts as a change.
    Revision revisar(const std::vector<Monitor>& monitores, std::vector<TapadoraVista> tapadoras, bool boton_abajo);

private:
    std::optional<std::vector<Monitor>> vistos_;
    bool pendiente_ = false;
};

// A look at the open covers and the monitors now, done: a drag whose
// release never came ended, each cover moved where the look says (applied
// at once). Saves nothing but what the ended drag saves.
void devolver_a_pantalla(tk::Interprete& root, EnPantalla& estado);

}  // namespace morvane
