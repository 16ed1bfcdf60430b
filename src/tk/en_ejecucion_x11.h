// The libraries of the X desktop, opened at run time: the program links
// none of them itself, so it starts where one is missing (libXrandr,
// libXinerama) and takes from libX11, which Tk has loaded, the few calls Tk
// does not make for it.
#pragma once

#include <dlfcn.h>

namespace tk::x11 {

// Opened by its soname; null where it is missing. Opening twice is cheap.
inline void* abrir(const char* nombre) { return dlopen(nombre, RTLD_LAZY | RTLD_LOCAL); }

// A function of `biblioteca`; null where the library or the function is missing.
template <class Funcion>
Funcion buscar(void* biblioteca, const char* nombre) {
    return biblioteca ? reinterpret_cast<Funcion>(dlsym(biblioteca, nombre)) : nullptr;
}

}  // namespace tk::x11
