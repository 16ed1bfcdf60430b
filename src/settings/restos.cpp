#include "settings/restos.h"

#include <algorithm>
#include <system_error>

namespace morvane {

namespace {

using Cadena = std::filesystem::path::string_type;
using Letra = std::filesystem::path::value_type;

// Wide on Windows, bytes elsewhere: the file names compared as the system holds them.
const Cadena SUFIJO = std::filesystem::path(".tmp-").native();

bool alfanumerica(Letra c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool es_resto(const Cadena& nombre, const Cadena& prefijo) {
    if (nombre.size() != prefijo.size() + LETRAS_TEMPORAL || !nombre.starts_with(prefijo)) return false;
    return std::all_of(nombre.begin() + static_cast<long>(prefijo.size()), nombre.end(), alfanumerica);
}

}  // namespace

std::filesystem::path plantilla_temporal(const std::filesystem::path& ruta) {
    return ruta.native() + SUFIJO + Cadena(LETRAS_TEMPORAL, 'X');
}

void borrar_restos(const std::filesystem::path& ruta, ArchivosVistos* vistos) {
    if (vistos != nullptr && !vistos->primera_escritura(ruta)) return;
    // A save of another copy of the program running beside this one may be
    // under way: losing its temporary file only fails that one save, which
    // its next change repeats.
    const Cadena prefijo = ruta.filename().native() + SUFIJO;
    std::error_code ec;
    const std::filesystem::path carpeta = ruta.has_parent_path() ? ruta.parent_path() : ".";
    for (std::filesystem::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        if (!es_resto(it->path().filename().native(), prefijo)) continue;
        std::error_code e;
        if (it->symlink_status(e).type() == std::filesystem::file_type::regular) std::filesystem::remove(it->path(), e);
    }
}

}  // namespace morvane
