// X11: the mark is the ownership of the selection "MORVANE_<name>" by a
// small window of ours on the toolkit's display (not a Tk window, so that
// it outlives the destruction of "."). A start takes it under a server grab
// (ICCCM's manager selections do the same, without the grab) and asks the
// holder with a conversion of the selection to the target MORVANE_PEDIDO,
// which the holder answers from its event loop. An ending holder, its loop
// stopped, keeps the mark unanswered until its last save has landed.
#include "tk/marca.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace tk {

namespace {

using Reloj = std::chrono::steady_clock;

// How often a waiting start looks at the server again.
constexpr std::chrono::milliseconds PASO{10};

}  // namespace

struct Marca::Estado {
    explicit Estado(Display* pantalla) : d(pantalla) {}

    Display* d;
    Window ventana = None;
    Atom seleccion = None, pedido = None, respuesta = None;
    bool propia = false;
    bool aviso_pendiente = false;
    Accion al_pedir;

    void contestar(const XSelectionRequestEvent& r);
    void avisar();
};

namespace {

extern "C" void al_estar_inactivo(void* cd) {
    try {
        static_cast<Marca::Estado*>(cd)->avisar();
    } catch (...) {
        // A request that fails ends alone; the next one tries again.
    }
}

extern "C" int al_evento_generico(void* cd, XEvent* e) {
    auto* m = static_cast<Marca::Estado*>(cd);
    try {
        switch (e->type) {
        case SelectionRequest:
            if (e->xselectionrequest.owner != m->ventana) return 0;
            m->contestar(e->xselectionrequest);
            return 1;
        case SelectionNotify:  // a late answer to a request of ours
            return e->xselection.requestor == m->ventana ? 1 : 0;
        case SelectionClear:
            return e->xselectionclear.window == m->ventana ? 1 : 0;
        default:
            return 0;
        }
    } catch (...) {
        return 1;
    }
}

}  // namespace

void Marca::Estado::contestar(const XSelectionRequestEvent& r) {
    XEvent n{};
    n.xselection.type = SelectionNotify;
    n.xselection.display = d;
    n.xselection.requestor = r.requestor;
    n.xselection.selection = r.selection;
    n.xselection.target = r.target;
    n.xselection.time = r.time;
    n.xselection.property = None;  // refused, unless it is our own request
    // The requester may be gone already: its errors are nobody's business.
    Tk_ErrorHandler silencio = Tk_CreateErrorHandler(d, -1, -1, -1, nullptr, nullptr);
    if (propia && r.selection == seleccion && r.target == pedido) {
        const Atom propiedad = r.property != None ? r.property : r.target;
        const unsigned char si[] = "1";
        XChangeProperty(d, r.requestor, propiedad, XA_STRING, 8, PropModeReplace, si, 1);
        n.xselection.property = propiedad;
        if (al_pedir && !aviso_pendiente) {
            aviso_pendiente = true;
            Tcl_DoWhenIdle(al_estar_inactivo, this);
        }
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &n);
    XFlush(d);
    Tk_DeleteErrorHandler(silencio);
}

void Marca::Estado::avisar() {
    aviso_pendiente = false;
    if (al_pedir) al_pedir();
}

Marca::Marca(Interprete& tk, const std::string& nombre) {
    Tk_Window principal = tk.principal();
    if (!principal) throw ErrorTcl("no main window");
    Display* d = Tk_Display(principal);
    estado_ = std::make_unique<Estado>(d);
    Estado& e = *estado_;
    e.ventana = XCreateSimpleWindow(d, RootWindow(d, Tk_ScreenNumber(principal)), -10, -10, 1, 1, 0, 0, 0);
    e.seleccion = XInternAtom(d, ("MORVANE_" + nombre).c_str(), False);
    e.pedido = XInternAtom(d, "MORVANE_PEDIDO", False);
    e.respuesta = XInternAtom(d, "MORVANE_RESPUESTA", False);
    Tk_CreateGenericHandler(al_evento_generico, &e);
}

Marca::~Marca() {
    Estado& e = *estado_;
    Tcl_CancelIdleCall(al_estar_inactivo, &e);
    Tk_DeleteGenericHandler(al_evento_generico, &e);
    // The selections it owns go with the window.
    XDestroyWindow(e.d, e.ventana);
    XFlush(e.d);
}

bool Marca::tomar() {
    Estado& e = *estado_;
    if (e.propia) return true;
    XGrabServer(e.d);
    const bool libre = XGetSelectionOwner(e.d, e.seleccion) == None;
    if (libre) XSetSelectionOwner(e.d, e.seleccion, e.ventana, CurrentTime);
    XUngrabServer(e.d);
    XFlush(e.d);
    e.propia = libre;
    return libre;
}

void Marca::forzar() {
    Estado& e = *estado_;
    XSetSelectionOwner(e.d, e.seleccion, e.ventana, CurrentTime);
    XFlush(e.d);
    e.propia = true;
}

bool Marca::pedir(std::chrono::milliseconds plazo) {
    Estado& e = *estado_;
    const auto fin = Reloj::now() + plazo;
    const Window duena = XGetSelectionOwner(e.d, e.seleccion);
    if (duena == None) return false;
    XConvertSelection(e.d, e.seleccion, e.pedido, e.respuesta, e.ventana, CurrentTime);
    XFlush(e.d);
    for (;;) {
        XEvent n;
        // Only the answer is taken from the queue; what else came waits for Tk.
        while (XCheckTypedWindowEvent(e.d, e.ventana, SelectionNotify, &n)) {
            if (n.xselection.selection == e.seleccion && n.xselection.target == e.pedido) {
                XDeleteProperty(e.d, e.ventana, e.respuesta);
                return n.xselection.property != None;
            }
        }
        if (Reloj::now() >= fin) return false;
        // A holder that went away will never answer.
        if (XGetSelectionOwner(e.d, e.seleccion) != duena) return false;
        std::this_thread::sleep_for(PASO);
    }
}

void Marca::al_pedir(Accion fn) { estado_->al_pedir = std::move(fn); }

}  // namespace tk
