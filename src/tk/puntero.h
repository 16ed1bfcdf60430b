// The pointer's buttons as the system holds them now, not as the events
// told: a compositor can send a release elsewhere, and a drag never hears
// that it ended.
#pragma once

#include "tk/interprete.h"

namespace tk {

// Whether the left button (Tk's button 1) is held down now; held, where the
// system cannot be asked: a drag is never ended on a guess.
bool boton_izquierdo_abajo(Interprete& tk);

}  // namespace tk
