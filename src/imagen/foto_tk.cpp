#include "imagen/foto_tk.h"

#include <tk.h>

namespace morvane::imagen {

void entregar_a_foto(Tcl_Interp* ip, const std::string& nombre, const Imagen& imagen) {
    if (imagen.vacia() || imagen.rgba.size() != static_cast<size_t>(imagen.ancho) * imagen.alto * 4)
        throw ErrorImagen("There is no picture to show");
    Tk_PhotoHandle foto = Tk_FindPhoto(ip, nombre.c_str());
    if (!foto) throw ErrorImagen("no photo image " + nombre);
    // Tk copies the block; our RGBA bytes already have straight alpha, which
    // is what Tk expects in the fourth offset.
    Tk_PhotoImageBlock bloque{};
    bloque.pixelPtr = const_cast<unsigned char*>(imagen.rgba.data());
    bloque.width = imagen.ancho;
    bloque.height = imagen.alto;
    bloque.pitch = imagen.ancho * 4;
    bloque.pixelSize = 4;
    bloque.offset[0] = 0;
    bloque.offset[1] = 1;
    bloque.offset[2] = 2;
    bloque.offset[3] = 3;
    // The photo takes exactly the picture's size, so one photo can be
    // refilled at every redraw, larger or smaller, without growing.
    if (Tk_PhotoSetSize(ip, foto, imagen.ancho, imagen.alto) != TCL_OK ||
        Tk_PhotoPutBlock(ip, foto, &bloque, 0, 0, imagen.ancho, imagen.alto, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        throw ErrorImagen(Tcl_GetStringResult(ip));
    }
}

}  // namespace morvane::imagen
