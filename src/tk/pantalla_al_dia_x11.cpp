// X11: the screen-change events of RandR, selected on the root window, are
// read by a generic handler of Tk's, which sees every event before Tk does
// and hands each to XRRUpdateConfiguration, the one way to set Xlib's size
// of the screen. Tk then handles the event as always.
#include "tk/pantalla_al_dia.h"

#include "tk/randr_x11.h"

namespace tk {

struct PantallaAlDia::Estado {
    Display* display;
    int evento_randr;  // the extension's first event
};

namespace {

int al_recibir(ClientData datos, XEvent* evento) {
    const auto* estado = static_cast<const PantallaAlDia::Estado*>(datos);
    if (evento->xany.display == estado->display &&
        evento->type == estado->evento_randr + randr::CAMBIO_DE_PANTALLA)
        randr::funciones().actualizar(evento);
    return 0;  // not taken: Tk goes on with it
}

// Xlib's size set to the root window's now: a change made between the
// connection's start and the selection would otherwise wait for the next.
void poner_al_dia(Display* d, Window raiz) {
    Window r = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, borde = 0, profundidad = 0;
    if (!XGetGeometry(d, raiz, &r, &x, &y, &w, &h, &borde, &profundidad)) return;
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.display = d;
    e.xconfigure.event = raiz;
    e.xconfigure.window = raiz;
    e.xconfigure.width = static_cast<int>(w);
    e.xconfigure.height = static_cast<int>(h);
    randr::funciones().actualizar(&e);
}

}  // namespace

PantallaAlDia::PantallaAlDia(Interprete& tk) {
    const randr::Funciones& f = randr::funciones();
    Tk_Window principal = tk.principal();
    if (!principal || !f.consultar_extension || !f.seleccionar || !f.actualizar) return;
    Display* d = Tk_Display(principal);
    int evento = 0, error = 0;
    if (!f.consultar_extension(d, &evento, &error)) return;
    const Window raiz = RootWindow(d, Tk_ScreenNumber(principal));
    estado_ = std::make_unique<Estado>(Estado{d, evento});
    Tk_CreateGenericHandler(al_recibir, estado_.get());
    f.seleccionar(d, raiz, randr::MASCARA_CAMBIO_DE_PANTALLA);
    poner_al_dia(d, raiz);
}

PantallaAlDia::~PantallaAlDia() {
    if (estado_) Tk_DeleteGenericHandler(al_recibir, estado_.get());
}

}  // namespace tk
