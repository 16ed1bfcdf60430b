// The always-on-top attribute of the cover windows, and its suspension
// while a popup menu, dialog or message box of the program is open.
#include "window/encima.h"

#include "window/dialogos.h"
#include "window/activacion.h"
#include "window/colocacion.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <algorithm>
#include <vector>

namespace morvane {

namespace {

// How many are open now, and how many of them lowered the covers: counts,
// so that one opened while another is still open does not end the other's
// suspension when it closes. The event loop's thread alone touches them.
int abiertas = 0;
int bajadas = 0;

void fijar(tk::Interprete& root, const std::string& win, bool encima) {
    try {
        root({"wm", "attributes", win, "-topmost", encima ? 1 : 0});
    } catch (const tk::ErrorTcl&) {
        // One window failing must not keep the others as they were.
    }
}

// The open windows, and the one that opened the popup when start-up has
// not registered it yet; only those whose toplevel is still there (a
// command of the menu may have closed one, or quit).
std::vector<std::string> tapadoras(tk::Interprete& root, const VentanaTapadora& v) {
    std::vector<std::string> r;
    if (root.principal() == nullptr) return r;
    for (const VentanaTapadora* w : VENTANAS_ACTIVAS) r.push_back(w->win);
    if (std::find(VENTANAS_ACTIVAS.begin(), VENTANAS_ACTIVAS.end(), &v) == VENTANAS_ACTIVAS.end()) r.push_back(v.win);
    std::erase_if(r, [&](const std::string& win) { return root.entero({"winfo", "exists", win}) != 1; });
    return r;
}

}  // namespace

void poner_encima(tk::Interprete& root, bool encima) {
    for (VentanaTapadora* v : VENTANAS_ACTIVAS) fijar(root, v->win, encima);
}

bool emergente_abierta() { return abiertas > 0; }

EmergenteAbierta::EmergenteAbierta(VentanaTapadora& v, Emergente tipo)
    : v_(v), baja_tapadoras_(tipo == Emergente::menu && emergentes_bajo_tapadoras()) {
    if (tipo == Emergente::dialogo) conservar_primer_plano();
    try {
        dialogos_a_un_monitor(v_.root);
    } catch (...) {
        // The dialog stays where the toolkit put it.
    }
    ++abiertas;
    // Given up before the popup exists, so that it is created above them.
    if (!baja_tapadoras_ || bajadas++ > 0) return;
    try {
        for (const std::string& win : tapadoras(v_.root, v_)) fijar(v_.root, win, false);
    } catch (...) {
        // Counted all the same: the destructor, which undoes the count, runs
        // only for a constructor that returned.
    }
}

EmergenteAbierta::~EmergenteAbierta() {
    --abiertas;
    if (!baja_tapadoras_ || --bajadas > 0) return;
    try {
        for (const std::string& win : tapadoras(v_.root, v_)) fijar(v_.root, win, true);
    } catch (...) {
        // A toolkit already gone: nothing is left to put on top.
    }
}

}  // namespace morvane
