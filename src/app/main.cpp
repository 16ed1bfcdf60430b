// Morvane: two cover windows for the tempo readouts of DJ software.
#include "app/aplicacion.h"

#include <tcl.h>

int main() {
    int estado = 2;  // start-up failed (no display, say); nothing is printed
    try {
        estado = morvane::ejecutar(morvane::arranque_normal());
    } catch (...) {
    }
    Tcl_Finalize();
    return estado;
}
