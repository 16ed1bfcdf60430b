// Tk on Windows has every CURSOR_MAP name as a system cursor.
#include "window/cursores.h"

namespace morvane {

std::string cursor_de_plataforma(tk::Interprete&, std::string_view nombre) { return std::string(nombre); }

}  // namespace morvane
