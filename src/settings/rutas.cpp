/*
 * Builds the settings path from the executable's folder; BASE_DIR must stay first, since
 * CONFIG_PATH derives from it.
 */
#include "settings/rutas.h"

namespace morvane {

const std::filesystem::path BASE_DIR = directorio_del_ejecutable();
std::filesystem::path CONFIG_PATH = BASE_DIR / "morvane_config.json";

std::filesystem::path ruta_resguardo(const std::filesystem::path& ruta) {
    std::filesystem::path r = ruta;
    r += ".bak";
    return r;
}

}  // namespace morvane
