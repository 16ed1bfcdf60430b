/*
 * Looks up libXrandr's entry points by name into one table, built on the first call of funciones()
 * and shared by later callers.
 */
#include "tk/randr_x11.h"

#include "tk/en_ejecucion_x11.h"

namespace tk::randr {

namespace {

template <class Funcion>
void buscar(void* biblioteca, const char* nombre, Funcion& f) {
    // Funcion is deduced from the field passed in, so each symbol takes the pointer type that
    // Funciones declares for it.
    f = x11::buscar<Funcion>(biblioteca, nombre);
}

Funciones abrir() {
    void* const biblioteca = x11::abrir("libXrandr.so.2");
    Funciones f;
    buscar(biblioteca, "XRRQueryExtension", f.consultar_extension);
    buscar(biblioteca, "XRRQueryVersion", f.consultar_version);
    buscar(biblioteca, "XRRGetMonitors", f.pedir_monitores);
    buscar(biblioteca, "XRRFreeMonitors", f.soltar_monitores);
    buscar(biblioteca, "XRRSelectInput", f.seleccionar);
    buscar(biblioteca, "XRRUpdateConfiguration", f.actualizar);
    return f;
}

}  // namespace

const Funciones& funciones() {
    static const Funciones f = abrir();
    return f;
}

}  // namespace tk::randr
