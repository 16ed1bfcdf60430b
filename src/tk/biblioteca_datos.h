// The script files compiled into a program built on a static toolkit; the
// table itself is generated at build time from the toolkit's library folders.
#pragma once

#include <span>
#include <string_view>

namespace tk::biblioteca {

struct ArchivoEmbebido {
    std::string_view ruta;   // relative to the library root, as "tk8.6/menu.tcl"
    std::string_view texto;  // the file's bytes (UTF-8 script text)
};

std::span<const ArchivoEmbebido> archivos_embebidos();

}  // namespace tk::biblioteca
