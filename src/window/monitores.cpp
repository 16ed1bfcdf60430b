/*
 * Copies each toolkit monitor's full and work rectangles into a Monitor, in the toolkit's order;
 * an empty list stays empty.
 */
#include "window/monitores.h"

#include "tk/monitores.h"

namespace morvane {

namespace {

// Geometria's fields run size first, then position.
Geometria geometria(const tk::Rectangulo& r) { return Geometria{r.w, r.h, r.x, r.y}; }

}  // namespace

std::vector<Monitor> monitores_actuales(tk::Interprete& tk) {
    std::vector<Monitor> r;
    for (const tk::MonitorDelSistema& m : tk::monitores(tk)) r.push_back(Monitor{geometria(m.zona), geometria(m.trabajo)});
    return r;
}

}  // namespace morvane
