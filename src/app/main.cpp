// Morvane: two cover windows for the tempo readouts of DJ software.
#include "app/aplicacion.h"
#include "app/aviso.h"

#include <tcl.h>

#include <cstdio>

int main() {
    int estado = 2;  // an unexpected failure: nothing is printed
    try {
        estado = morvane::ejecutar(morvane::arranque_normal());
    } catch (const tk::SinToolkit& e) {
        // No display, say: the toolkit's own reason, the only output there is.
        std::fputs(morvane::aviso_sin_toolkit(e.what()).c_str(), stderr);
        estado = 1;
    } catch (...) {
    }
    Tcl_Finalize();
    return estado;
}
