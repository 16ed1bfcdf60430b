// Keeping the cover windows on top, and the one thing that suspends it: a
// popup menu, the open-file dialog or a message box of the program. While
// one is open no cover may be lifted above it, or the user could not see
// what the program is asking.
#pragma once

#include "tk/interprete.h"

namespace morvane {

class VentanaTapadora;

// Sets the always-on-top attribute of every open cover window, in registry
// order. A window that fails does not stop the others.
void poner_encima(tk::Interprete& root, bool encima);

// Whether a popup menu, dialog or message box of the program is open now.
bool emergente_abierta();

enum class Emergente { menu, dialogo };

// Held for as long as a popup menu, the open-file dialog or a message box
// is open; `v` is the window that opened it, which may not be registered
// yet (an error box during start-up). Where the toolkit shows menus below
// topmost windows, the covers stop being topmost while a menu is open and
// are topmost again when it closes. A dialog never lowers them (a click
// into the DJ software would then show its readouts): it is owned by a
// cover where that keeps it above them (padre_de_dialogos).
class EmergenteAbierta {
public:
    EmergenteAbierta(VentanaTapadora& v, Emergente tipo);
    ~EmergenteAbierta();
    EmergenteAbierta(const EmergenteAbierta&) = delete;
    EmergenteAbierta& operator=(const EmergenteAbierta&) = delete;

private:
    VentanaTapadora& v_;
    bool baja_tapadoras_;
};

// Whether this platform's toolkit puts menus below topmost windows, so
// that the covers must give up topmost while one is open.
bool emergentes_bajo_tapadoras();

// The -parent of a dialog that cover `win` opens: on Windows the cover
// itself once it is shown, whose topmost state its dialog then shares,
// above the covers and the DJ software; elsewhere the hidden root.
std::string padre_de_dialogos(tk::Interprete& root, const std::string& win);

}  // namespace morvane
