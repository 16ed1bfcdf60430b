// Linked by imagen_win.cmake with the MinGW-w64 cross compiler: proves that
// the image facility builds into a Windows program with no library beyond
// the C++ runtime.
#include "imagen/imagen.h"
#include "imagen/muestras.h"

int main() {
    using namespace morvane::imagen;
    const Imagen png = decodificar_memoria(MUESTRA_PNG.data(), MUESTRA_PNG.size());
    return redimensionar(png, 3, 2).ancho == 3 ? 0 : 1;
}
