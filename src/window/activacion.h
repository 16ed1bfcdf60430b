// A cover never takes the keyboard from the DJ software: a click, a drag, a
// resize or a double click on it leaves the foreground window as it was.
// Only the popup menu, which needs the keyboard for Escape and the system
// for a click outside, brings the program in front while it is open.
#pragma once

#include "tk/interprete.h"

#include <string>

namespace morvane {

// Makes the mouse on toplevel `win` (built and mapped) leave the foreground
// window as it is. Nothing to do where the system never activates a window
// on a click (X11: the covers are override-redirect).
void sin_activar(tk::Interprete& root, const std::string& win);

// Held around the popup menu of toplevel `win`. Where a popup menu takes its
// keys and its click outside only while its program is in front (Windows),
// it brings the cover in front for the menu and, once the menu has closed,
// gives the foreground back to the window that had it, unless an entry
// opened a dialog (conservar_primer_plano) or that window is gone. Under
// Wine it also hands the menu's popup the X server's keyboard focus, which
// the window manager gives back once the popup is gone.
class PrimerPlanoDelMenu {
public:
    PrimerPlanoDelMenu(tk::Interprete& root, const std::string& win);
    ~PrimerPlanoDelMenu();
    PrimerPlanoDelMenu(const PrimerPlanoDelMenu&) = delete;
    PrimerPlanoDelMenu& operator=(const PrimerPlanoDelMenu&) = delete;

private:
    tk::Interprete& root_;
    void* anterior_ = nullptr;  // the window that was in front, on Windows
    void* marco_ = nullptr;     // the cover's top-level window there
};

// A dialog of the program opens: the foreground stays with it, and no
// give-back of a menu that closed just before takes it away.
void conservar_primer_plano();

}  // namespace morvane
