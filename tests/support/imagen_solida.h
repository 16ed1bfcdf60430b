// Picture files made at test time: one colour all over.
#pragma once

#include "support/proceso.h"

#include <filesystem>
#include <string>

namespace prueba {

// Writes a w x h picture of `color` (an ImageMagick color such as "#ff0000");
// the format follows the file's extension. True on success.
inline bool imagen_solida(const std::filesystem::path& ruta, int w, int h, const std::string& color) {
    return estado_de({"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "xc:" + color,
                      ruta.string()}) == 0 &&
           std::filesystem::exists(ruta);
}

}  // namespace prueba
