// X11, XWayland included: the RandR 1.5 monitors, else Xinerama's screens,
// else the whole screen. libXrandr and libXinerama are opened at run time,
// so the program needs neither: a desktop without them gets the fall-back.
// Xinerama's one type is written out here; its interface has kept it
// unchanged since Xinerama 1.0.
#include "tk/monitores.h"

#include "tk/en_ejecucion_x11.h"
#include "tk/randr_x11.h"

namespace tk {

namespace {

struct PantallaXinerama {  // XineramaScreenInfo
    int screen_number;
    short x_org, y_org, width, height;
};

using XineramaActivo = Bool (*)(Display*);
using PedirPantallas = PantallaXinerama* (*)(Display*, int*);
using Liberar = int (*)(void*);

MonitorDelSistema monitor(int x, int y, int w, int h) { return MonitorDelSistema{{x, y, w, h}, {x, y, w, h}}; }

std::vector<MonitorDelSistema> de_randr(Display* d, Window raiz) {
    const randr::Funciones& f = randr::funciones();
    std::vector<MonitorDelSistema> r;
    int evento = 0, error = 0, mayor = 0, menor = 0;
    if (!f.consultar_extension || !f.consultar_version || !f.pedir_monitores || !f.soltar_monitores ||
        !f.consultar_extension(d, &evento, &error))
        return r;
    // An older server would answer the request with an error.
    if (!f.consultar_version(d, &mayor, &menor) || (mayor == 1 && menor < 5) || mayor < 1) return r;
    int n = 0;
    randr::Monitor* lista = f.pedir_monitores(d, raiz, True, &n);
    if (!lista) return r;
    for (int i = 0; i < n; ++i) {
        const randr::Monitor& m = lista[i];
        if (m.width <= 0 || m.height <= 0) continue;
        if (m.primary) {
            r.insert(r.begin(), monitor(m.x, m.y, m.width, m.height));
        } else {
            r.push_back(monitor(m.x, m.y, m.width, m.height));
        }
    }
    f.soltar_monitores(lista);
    return r;
}

std::vector<MonitorDelSistema> de_xinerama(Display* d) {
    static void* const xinerama = x11::abrir("libXinerama.so.1");
    static void* const xlib = x11::abrir("libX11.so.6");
    static const auto activo = x11::buscar<XineramaActivo>(xinerama, "XineramaIsActive");
    static const auto pedir = x11::buscar<PedirPantallas>(xinerama, "XineramaQueryScreens");
    static const auto liberar = x11::buscar<Liberar>(xlib, "XFree");
    std::vector<MonitorDelSistema> r;
    if (!activo || !pedir || !liberar || !activo(d)) return r;
    int n = 0;
    PantallaXinerama* lista = pedir(d, &n);
    if (!lista) return r;
    for (int i = 0; i < n; ++i)
        if (lista[i].width > 0 && lista[i].height > 0)
            r.push_back(monitor(lista[i].x_org, lista[i].y_org, lista[i].width, lista[i].height));
    liberar(lista);
    return r;
}

}  // namespace

std::vector<MonitorDelSistema> monitores(Interprete& tk) {
    Tk_Window principal = tk.principal();
    if (!principal) return {};
    Display* d = Tk_Display(principal);
    Screen* pantalla = Tk_Screen(principal);
    std::vector<MonitorDelSistema> r = de_randr(d, RootWindowOfScreen(pantalla));
    if (r.empty()) r = de_xinerama(d);
    // Xlib's size of the screen, which SeguirPantalla keeps current.
    if (r.empty()) r.push_back(monitor(0, 0, WidthOfScreen(pantalla), HeightOfScreen(pantalla)));
    return r;
}

}  // namespace tk
