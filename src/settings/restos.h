// Temporary files of the atomic save. A save killed between creating its
// temporary file and renaming it (a crash, a kill, a power cut) leaves that
// file behind; the next run's first save into the folder removes it. Every
// platform names its temporary files alike, so the same rule finds them.
#pragma once

#include "settings/vistos.h"

#include <filesystem>

namespace morvane {

// How many letters or digits end a temporary file's name (mkstemp's XXXXXX).
inline constexpr std::size_t LETRAS_TEMPORAL = 6;

// The template of the temporary file of a save to `ruta`: its name, ".tmp-"
// and LETRAS_TEMPORAL letters X that the platform fills in. A name no user
// would give a file of their own, since leftovers are deleted.
std::filesystem::path plantilla_temporal(const std::filesystem::path& ruta);

// Removes the leftover temporary files of earlier saves to `ruta`: ordinary
// files whose name is exactly the template's with its letters filled by
// ASCII letters or digits; anything else beside it stays. With `vistos`,
// only at the first save to the path it has seen; without, at every call.
void borrar_restos(const std::filesystem::path& ruta, ArchivosVistos* vistos);

}  // namespace morvane
