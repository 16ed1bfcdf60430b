#include "tk/puntero.h"

#include <windows.h>

namespace tk {

bool boton_izquierdo_abajo(Interprete&) {
    // Windows reports the physical buttons: with them swapped for a left
    // hand, Tk's button 1 is the right one.
    const int boton = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(boton) & 0x8000) != 0;
}

}  // namespace tk
