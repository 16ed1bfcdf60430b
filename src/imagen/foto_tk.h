// Hand-over of an RGBA picture to a Tk photo image, alpha included.
#pragma once

#include "imagen/imagen.h"

#include <tcl.h>

#include <string>

namespace morvane::imagen {

// Fills the existing photo image `nombre` with the picture, resizing the
// photo to the picture's size. Throws ErrorImagen when there is no such photo.
void entregar_a_foto(Tcl_Interp* ip, const std::string& nombre, const Imagen& imagen);

}  // namespace morvane::imagen
