// Windows: a rounded window region through GDI and USER32. Both functions
// are looked up at run time the first time a window needs them.
#include "window/esquinas.h"

#include <windows.h>

namespace morvane {

namespace {

using CrearRegion = HRGN(WINAPI*)(int, int, int, int, int, int);
using FijarRegion = int(WINAPI*)(HWND, HRGN, BOOL);

template <class Funcion>
Funcion buscar(const wchar_t* biblioteca, const char* nombre) {
    const HMODULE modulo = LoadLibraryW(biblioteca);
    if (!modulo) return nullptr;
    // Through the generic function pointer type: GetProcAddress's own type
    // has another signature.
    return reinterpret_cast<Funcion>(reinterpret_cast<void (*)()>(GetProcAddress(modulo, nombre)));
}

}  // namespace

bool esquinas_nativas() { return true; }

void redondear_ventana_nativa(std::uintptr_t ventana, int w, int h) {
    const std::optional<ArgumentosRegion> r = argumentos_region(w, h);
    if (!r) return;
    // Kept once found; a lookup that failed is tried again at the next call.
    static CrearRegion crear = nullptr;
    static FijarRegion fijar = nullptr;
    if (!crear) crear = buscar<CrearRegion>(L"gdi32", "CreateRoundRectRgn");
    if (!fijar) fijar = buscar<FijarRegion>(L"user32", "SetWindowRgn");
    if (!crear || !fijar) return;
    const HRGN region = crear(r->izquierda, r->arriba, r->derecha, r->abajo, r->ancho_elipse, r->alto_elipse);
    // The system owns the region from here on; a null one (a failed
    // creation) is handed over as it is and leaves the window unclipped.
    fijar(reinterpret_cast<HWND>(ventana), region, TRUE);
}

}  // namespace morvane
