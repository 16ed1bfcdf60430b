// Covers where a monitor shows them: where a cover is built, and the cover
// that a monitor change left where none shows it brought back, without
// touching its record. The record keeps the place the DJ gave the cover
// until the DJ moves, resizes or clicks it.
#pragma once

#include "settings/documento.h"
#include "tk/interprete.h"
#include "window/region.h"

#include <string_view>

namespace morvane {

// Where cover `clave` is shown when it is built, from both records of the
// settings document (both covers are built) and the monitors now.
Geometria lugar_al_construir(tk::Interprete& root, const Documento& config_dict, std::string_view clave);

// When the monitors have changed since the last call (or this is the
// first), brings every open cover to where the records and the monitors now
// say, in registry order; one being dragged stays under the pointer. Saves
// nothing.
void devolver_a_pantalla(tk::Interprete& root);

}  // namespace morvane
