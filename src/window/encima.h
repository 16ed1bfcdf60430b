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

// Held for as long as a popup menu, the open-file dialog or a message box
// is open; `v` is the window that opened it, which may not be registered
// yet (an error box during start-up). Where the toolkit shows these below
// topmost windows, the covers stop being topmost meanwhile and are topmost
// again when the last one closes.
class EmergenteAbierta {
public:
    explicit EmergenteAbierta(VentanaTapadora& v);
    ~EmergenteAbierta();
    EmergenteAbierta(const EmergenteAbierta&) = delete;
    EmergenteAbierta& operator=(const EmergenteAbierta&) = delete;

private:
    VentanaTapadora& v_;
};

// Whether this platform's toolkit puts menus and dialogs below topmost
// windows, so that the covers must give up topmost while one is open.
bool emergentes_bajo_tapadoras();

}  // namespace morvane
