#include "settings/restos.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace morvane {

namespace {

const std::string SUFIJO = ".tmp-";
constexpr size_t LETRAS = 6;  // mkstemp's XXXXXX

bool es_resto(const std::string& nombre, const std::string& prefijo) {
    if (nombre.size() != prefijo.size() + LETRAS || !nombre.starts_with(prefijo)) return false;
    return std::all_of(nombre.begin() + static_cast<long>(prefijo.size()), nombre.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

std::string plantilla_temporal(const std::filesystem::path& ruta) {
    return ruta.string() + SUFIJO + std::string(LETRAS, 'X');
}

void borrar_restos(const std::filesystem::path& ruta) {
    // Saves run on the event loop's thread alone.
    static std::set<std::filesystem::path> hechas;
    if (!hechas.insert(ruta).second) return;
    // A save of another copy of the program running beside this one may be
    // under way: losing its temporary file only fails that one save, which
    // its next change repeats.
    const std::string prefijo = ruta.filename().string() + SUFIJO;
    std::error_code ec;
    const std::filesystem::path carpeta = ruta.has_parent_path() ? ruta.parent_path() : ".";
    for (std::filesystem::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        if (!es_resto(it->path().filename().string(), prefijo)) continue;
        std::error_code e;
        if (it->symlink_status(e).type() == std::filesystem::file_type::regular) std::filesystem::remove(it->path(), e);
    }
}

}  // namespace morvane
