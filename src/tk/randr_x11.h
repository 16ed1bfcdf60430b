// libXrandr, opened at run time so that the program does not need it: the
// few functions and types of it that the toolkit's doors use. The types are
// written out here; libXrandr's interface has kept them unchanged since
// RandR 1.5 (2015).
#pragma once

#include <X11/Xlib.h>

namespace tk::randr {

struct Monitor {  // XRRMonitorInfo
    Atom name;
    Bool primary;
    Bool automatic;
    int noutput;
    int x, y, width, height;
    int mwidth, mheight;
    unsigned long* outputs;
};

// RRScreenChangeNotify, counted from the extension's first event, and its
// selection mask.
inline constexpr int CAMBIO_DE_PANTALLA = 0;
inline constexpr int MASCARA_CAMBIO_DE_PANTALLA = 1 << 0;

struct Funciones {
    Bool (*consultar_extension)(Display*, int* evento, int* error) = nullptr;  // XRRQueryExtension
    Status (*consultar_version)(Display*, int* mayor, int* menor) = nullptr;   // XRRQueryVersion
    Monitor* (*pedir_monitores)(Display*, Window, Bool, int*) = nullptr;       // XRRGetMonitors
    void (*soltar_monitores)(Monitor*) = nullptr;                              // XRRFreeMonitors
    void (*seleccionar)(Display*, Window, int mascara) = nullptr;              // XRRSelectInput
    int (*actualizar)(XEvent*) = nullptr;                                      // XRRUpdateConfiguration
};

// Opened once for the whole run; a function the library lacks (or all of
// them, where the library is missing) is null.
const Funciones& funciones();

}  // namespace tk::randr
