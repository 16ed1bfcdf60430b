#include "settings/escritura_atomica.h"

#include "settings/rutas.h"

#include <system_error>

namespace morvane {

Escritura escribir_atomico(const std::filesystem::path& ruta_pedida, std::string_view contenido,
                           bool apartar_anterior, ArchivosVistos* vistos) {
    std::error_code ec;
    // A symlinked settings file is updated where it points, not replaced;
    // its kept-aside copy goes beside it there, on the same file system.
    std::filesystem::path ruta = ruta_pedida;
    if (std::filesystem::is_symlink(ruta, ec)) {
        ruta = std::filesystem::weakly_canonical(ruta, ec);
        if (ec) return Escritura::imposible;
    }
    return reemplazar_archivo(ruta, contenido, apartar_anterior ? ruta_resguardo(ruta) : std::filesystem::path(),
                              vistos);
}

}  // namespace morvane
