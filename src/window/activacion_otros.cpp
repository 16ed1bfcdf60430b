// X11: an override-redirect cover gets no focus from the window manager, and
// Tk's menus grab the keyboard and the pointer themselves.
#include "window/activacion.h"

namespace morvane {

void sin_activar(tk::Interprete&, const std::string&) {}

PrimerPlanoDelMenu::PrimerPlanoDelMenu(tk::Interprete& root, const std::string&) : root_(root) {}

PrimerPlanoDelMenu::~PrimerPlanoDelMenu() = default;

void conservar_primer_plano() {}

}  // namespace morvane
