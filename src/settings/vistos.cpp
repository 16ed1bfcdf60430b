/*
 * Keeps two sets of paths under one mutex; paths are compared as spelled.
 */
#include "settings/vistos.h"

namespace morvane {

bool ArchivosVistos::descartado(const std::filesystem::path& ruta) const {
    const std::lock_guard<std::mutex> cerrojo(m_);
    return descartados_.contains(ruta);
}

void ArchivosVistos::marcar_descartado(const std::filesystem::path& ruta, bool si) {
    const std::lock_guard<std::mutex> cerrojo(m_);
    if (si) descartados_.insert(ruta);
    else descartados_.erase(ruta);
}

bool ArchivosVistos::primera_escritura(const std::filesystem::path& ruta) {
    const std::lock_guard<std::mutex> cerrojo(m_);
    // Test and mark are one step under the lock: of two threads asking at once, one gets true.
    return escritos_.insert(ruta).second;
}

}  // namespace morvane
