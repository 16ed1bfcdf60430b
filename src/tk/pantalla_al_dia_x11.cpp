// X11: the screen-change events of RandR are selected on the root window,
// and Xlib's converter of that event is wrapped so that each one read is
// kept, and handed to XRRUpdateConfiguration (the one way to set Xlib's
// size of the screen) as soon as the event loop is idle. Caught there
// because the event never reached a generic handler of Tk 8.6.13 on Xorg;
// applied later because inside the converter Xlib holds the display, which
// XRRUpdateConfiguration locks again (through Xrender), and would hang.
#include "tk/pantalla_al_dia.h"

#include "tk/en_ejecucion_x11.h"
#include "tk/randr_x11.h"

namespace tk {

namespace {

// Xlib's converter of an event from its wire form (the wire event is
// xEvent, of Xproto.h, which only Xlib reads).
using Conversor = Bool (*)(Display*, XEvent*, void*);
using FijarConversor = Conversor (*)(Display*, int, Conversor);  // XESetWireToEvent

FijarConversor fijar_conversor() {
    static const auto f = x11::buscar<FijarConversor>(x11::abrir("libX11.so.6"), "XESetWireToEvent");
    return f;
}

}  // namespace

// A converter takes no data of its own: the one in place is kept here, for
// the one display the program opens.
struct PantallaAlDia::Estado {
    Display* display;
    int evento;  // RRScreenChangeNotify's number on this display
    Conversor original;
    XEvent ultimo{};  // the last change read, not yet applied
    bool pendiente = false;
};

namespace {

PantallaAlDia::Estado* enganchado = nullptr;

void aplicar(ClientData datos) {
    auto* e = static_cast<PantallaAlDia::Estado*>(datos);
    e->pendiente = false;
    randr::funciones().actualizar(&e->ultimo);
}

Bool convertir(Display* d, XEvent* evento, void* cable) {
    PantallaAlDia::Estado* e = enganchado;
    if (!e || !e->original) return False;
    const Bool r = e->original(d, evento, cable);
    if (r && evento->type == e->evento) {
        e->ultimo = *evento;
        if (!e->pendiente) Tcl_DoWhenIdle(aplicar, e);
        e->pendiente = true;
    }
    return r;
}

// Xlib's size set to the root window's now: a change made between the
// connection's start and the selection would otherwise wait for the next.
void poner_al_dia(Display* d, Window raiz) {
    using PedirGeometria = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*,
                                      unsigned int*, unsigned int*);
    static const auto pedir = x11::buscar<PedirGeometria>(x11::abrir("libX11.so.6"), "XGetGeometry");
    Window r = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, borde = 0, profundidad = 0;
    if (!pedir || !pedir(d, raiz, &r, &x, &y, &w, &h, &borde, &profundidad)) return;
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
    if (enganchado || !principal || !f.consultar_extension || !f.seleccionar || !f.actualizar || !fijar_conversor())
        return;
    Display* d = Tk_Display(principal);
    int primero = 0, error = 0;
    // Also sets RandR's own converters in place, which are wrapped below.
    if (!f.consultar_extension(d, &primero, &error)) return;
    const int evento = primero + randr::CAMBIO_DE_PANTALLA;
    estado_ = std::make_unique<Estado>(Estado{d, evento, nullptr});
    enganchado = estado_.get();
    estado_->original = fijar_conversor()(d, evento, convertir);
    const Window raiz = RootWindow(d, Tk_ScreenNumber(principal));
    f.seleccionar(d, raiz, randr::MASCARA_CAMBIO_DE_PANTALLA);
    poner_al_dia(d, raiz);
}

PantallaAlDia::~PantallaAlDia() {
    if (!estado_) return;
    fijar_conversor()(estado_->display, estado_->evento, estado_->original);
    Tcl_CancelIdleCall(aplicar, estado_.get());
    enganchado = nullptr;
}

}  // namespace tk
