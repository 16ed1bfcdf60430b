// Temporary files of the atomic save on POSIX systems. A save killed between creating its
// temporary file and renaming it (a crash, a SIGKILL, a power cut) leaves
// that file behind; the next run's first save into the folder removes it.
#pragma once

#include <filesystem>
#include <string>

namespace morvane {

// mkstemp's template for the temporary file of a save to `ruta`: a name
// no user would give a file of their own, since leftovers are deleted.
std::string plantilla_temporal(const std::filesystem::path& ruta);

// Removes the leftover temporary files of earlier saves to `ruta`: ordinary
// files whose name is exactly the template's with its six letters filled.
// Runs once per path and process; anything else beside it stays.
void borrar_restos(const std::filesystem::path& ruta);

}  // namespace morvane
