#include "window/ruta_nativa.h"

#include "tk/obj.h"

namespace morvane {

std::filesystem::path ruta_nativa(const std::string& ruta_utf8) {
    tk::Obj ruta(ruta_utf8);
    // Owned by the Tcl value, so copied out before it goes.
    const void* nativa = Tcl_FSGetNativePath(ruta.get());
    if (nativa) {
#ifdef _WIN32
        return std::filesystem::path(static_cast<const wchar_t*>(nativa));
#else
        return std::filesystem::path(static_cast<const char*>(nativa));
#endif
    }
    // Not a path of the native file system (an empty one, say): converted
    // as text, so that opening it fails with the file system's own message.
    Tcl_DString ds;
    Tcl_UtfToExternalDString(nullptr, ruta_utf8.data(), static_cast<tk::Tamano>(ruta_utf8.size()), &ds);
    std::filesystem::path p(std::string(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds))));
    Tcl_DStringFree(&ds);
    return p;
}

}  // namespace morvane
