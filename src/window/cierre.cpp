// Closing one window, and quitting: the two ways cover windows go away.
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <algorithm>

namespace morvane {

namespace {

void terminar(tk::Interprete& root) {
    root.detener();
    // Already gone when the root itself was destroyed from outside.
    if (root.principal() != nullptr) root({"destroy", "."});
}

}  // namespace

void VentanaTapadora::atender_cierres() {
    // Alt+F4, a polite taskkill or a window manager's close button closes a
    // cover as a double click does, never behind the registry's back.
    root({"wm", "protocol", win, "WM_DELETE_WINDOW", comando("cerrar_ventana", [this] { cerrar_ventana(); })});
    // Any other road by which the toplevel goes away (its window destroyed
    // from outside, say) takes it out of the registry too, so the program
    // never runs on without a cover.
    root.enlazar(win, "<Destroy>", [this](const tk::Evento&) { al_destruirse(); });
}

void VentanaTapadora::al_destruirse() {
    // The registry first: it holds only windows that are still alive, and
    // this one may already be gone (the toolkit's windows outlive the
    // registry at the end).
    if (std::find(VENTANAS_ACTIVAS.begin(), VENTANAS_ACTIVAS.end(), this) == VENTANAS_ACTIVAS.end()) return;
    // The toplevel's bindings also run for its children: only the toplevel's
    // own going counts (while it goes, it no longer exists for Tk).
    if (root.principal() != nullptr && root.entero({"winfo", "exists", win}) == 1) return;
    cerrar_ventana();
}

void VentanaTapadora::cerrar_ventana() {
    esquinas_100_.cancelar();
    esquinas_500_.cancelar();
    // Destroying a toplevel that is already going does nothing.
    if (root.principal() != nullptr) root({"destroy", win});
    auto it = std::find(VENTANAS_ACTIVAS.begin(), VENTANAS_ACTIVAS.end(), this);
    // A window closed while start-up is still building (the registry not yet
    // filled) must not end the program under the shell's feet.
    if (it == VENTANAS_ACTIVAS.end()) return;
    VENTANAS_ACTIVAS.erase(it);
    if (VENTANAS_ACTIVAS.empty()) terminar(root);
}

void VentanaTapadora::salir_del_programa() {
    // Out of the registry before they go, so their going closes nothing twice.
    const std::vector<VentanaTapadora*> todas = VENTANAS_ACTIVAS;
    VENTANAS_ACTIVAS.clear();
    for (VentanaTapadora* v : todas) {
        v->esquinas_100_.cancelar();
        v->esquinas_500_.cancelar();
        root({"destroy", v->win});
    }
    terminar(root);
}

}  // namespace morvane
