#include "tk/puntero.h"

#include "tk/en_ejecucion_x11.h"

namespace tk {

bool boton_izquierdo_abajo(Interprete& tk) {
    using ConsultarPuntero = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);
    static const auto consultar = x11::buscar<ConsultarPuntero>(x11::abrir("libX11.so.6"), "XQueryPointer");
    Tk_Window principal = tk.principal();
    if (!principal || !consultar) return true;
    Display* d = Tk_Display(principal);
    Window raiz = 0, hija = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int estado = 0;
    // False only when the pointer is on another screen of the display,
    // where the buttons are reported all the same.
    consultar(d, RootWindow(d, Tk_ScreenNumber(principal)), &raiz, &hija, &x, &y, &wx, &wy, &estado);
    return (estado & Button1Mask) != 0;
}

}  // namespace tk
