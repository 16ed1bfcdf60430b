#include "settings/rutas.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace morvane {

// Asked in UTF-16, so a folder named in any script comes back whole; the
// path keeps that form and every file call hands it to Windows as it is.
std::filesystem::path directorio_del_ejecutable() {
    std::wstring nombre(MAX_PATH, L'\0');
    // Long paths exceed MAX_PATH: a full buffer means the name was cut.
    while (nombre.size() <= 32768) {
        const DWORD n = ::GetModuleFileNameW(nullptr, nombre.data(), static_cast<DWORD>(nombre.size()));
        if (n == 0) break;
        if (n < nombre.size()) {
            nombre.resize(n);
            return std::filesystem::path(nombre).parent_path();
        }
        nombre.resize(nombre.size() * 2);
    }
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

}  // namespace morvane
