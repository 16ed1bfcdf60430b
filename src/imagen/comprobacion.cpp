#include "imagen/comprobacion.h"

#include "imagen/foto_tk.h"
#include "imagen/imagen.h"
#include "imagen/muestras.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace morvane::imagen {

namespace {

bool pixel_es(const Imagen& img, int x, int y, int r, int g, int b, int a, int tolerancia = 0) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.ancho + x) * 4];
    return std::abs(p[0] - r) <= tolerancia && std::abs(p[1] - g) <= tolerancia && std::abs(p[2] - b) <= tolerancia &&
           std::abs(p[3] - a) <= tolerancia;
}

Imagen muestra(std::span<const uint8_t> datos, int ancho, int alto) {
    Imagen img = decodificar_memoria(datos.data(), datos.size());
    if (img.ancho != ancho || img.alto != alto) throw ErrorImagen("wrong size");
    return img;
}

// A Tcl command from plain words, through an argument vector.
int ejecutar(Tcl_Interp* ip, std::initializer_list<const char*> palabras) {
    Tcl_Obj* objv[8];
    if (palabras.size() > 8) return TCL_ERROR;
    int n = 0;
    for (const char* p : palabras) Tcl_IncrRefCount(objv[n++] = Tcl_NewStringObj(p, -1));
    const int r = Tcl_EvalObjv(ip, n, objv, 0);
    for (int i = 0; i < n; ++i) Tcl_DecrRefCount(objv[i]);
    return r;
}

// The integer result of a command, or -1.
int entero(Tcl_Interp* ip, std::initializer_list<const char*> palabras) {
    int v = -1;
    if (ejecutar(ip, palabras) != TCL_OK || Tcl_GetIntFromObj(ip, Tcl_GetObjResult(ip), &v) != TCL_OK) return -1;
    return v;
}

bool entrega_a_tk(Tcl_Interp* ip, const Imagen& img) {
    if (ejecutar(ip, {"image", "create", "photo"}) != TCL_OK) return false;
    const std::string foto = Tcl_GetStringResult(ip);
    bool bien = true;
    try {
        entregar_a_foto(ip, foto, img);
        bien = entero(ip, {"image", "width", foto.c_str()}) == img.ancho &&
               entero(ip, {"image", "height", foto.c_str()}) == img.alto;
    } catch (...) {
        bien = false;
    }
    if (ejecutar(ip, {"image", "delete", foto.c_str()}) != TCL_OK) bien = false;
    Tcl_ResetResult(ip);
    return bien;
}

}  // namespace

bool facilidad_disponible(Tcl_Interp* ip) {
    try {
        const Imagen bmp = muestra(MUESTRA_BMP, 4, 3);
        const Imagen jpeg = muestra(MUESTRA_JPEG, 16, 8);
        const Imagen png = muestra(MUESTRA_PNG, 4, 4);
        if (!pixel_es(bmp, 0, 0, 255, 0, 0, 255) || !pixel_es(bmp, 3, 2, 0, 0, 255, 255) ||
            !pixel_es(jpeg, 7, 3, 255, 128, 0, 255, 6) || !pixel_es(png, 0, 0, 0, 0, 255, 255) ||
            !pixel_es(png, 3, 3, 255, 0, 0, 0) || png.opaca || !bmp.opaca)
            return false;
        // Lanczos on the blue/transparent picture: the middle column is
        // half-transparent blue, with no red from the transparent half.
        const Imagen chica = redimensionar(png, 3, 2);
        if (chica.ancho != 3 || chica.alto != 2 || !pixel_es(chica, 0, 0, 0, 0, 255, 255) ||
            !pixel_es(chica, 1, 1, 0, 0, 255, 128, 2))
            return false;
        return ip && entrega_a_tk(ip, chica);
    } catch (...) {
        return false;
    }
}

}  // namespace morvane::imagen
