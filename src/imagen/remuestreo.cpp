#include "imagen/imagen.h"

namespace morvane::imagen {

Imagen redimensionar(const Imagen& origen, int ancho, int alto) {
    Imagen r;
    r.ancho = ancho;
    r.alto = alto;
    r.rgba.assign(static_cast<size_t>(ancho) * alto * 4, 255);
    r.opaca = origen.opaca;
    return r;
}

}  // namespace morvane::imagen
