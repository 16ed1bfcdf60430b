// Closing one window, and quitting: the two ways cover windows go away.
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <algorithm>

namespace morvane {

namespace {

void terminar(tk::Interprete& root) {
    root.detener();
    root({"destroy", "."});
}

}  // namespace

void VentanaTapadora::cerrar_ventana() {
    esquinas_100_.cancelar();
    esquinas_500_.cancelar();
    root({"destroy", win});
    auto it = std::find(VENTANAS_ACTIVAS.begin(), VENTANAS_ACTIVAS.end(), this);
    // A window closed while start-up is still building (the registry not yet
    // filled) must not end the program under the shell's feet.
    if (it == VENTANAS_ACTIVAS.end()) return;
    VENTANAS_ACTIVAS.erase(it);
    if (VENTANAS_ACTIVAS.empty()) terminar(root);
}

void VentanaTapadora::salir_del_programa() {
    const std::vector<VentanaTapadora*> todas = VENTANAS_ACTIVAS;
    for (VentanaTapadora* v : todas) {
        v->esquinas_100_.cancelar();
        v->esquinas_500_.cancelar();
        root({"destroy", v->win});
    }
    VENTANAS_ACTIVAS.clear();
    terminar(root);
}

}  // namespace morvane
