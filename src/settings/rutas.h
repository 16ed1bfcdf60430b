// Where the settings file lives: beside the executable, whatever the
// working directory.
#pragma once

#include <filesystem>

namespace morvane {

// The folder of the running executable (one file per platform).
std::filesystem::path directorio_del_ejecutable();

extern const std::filesystem::path BASE_DIR;
// Fixed for a run of the program; tests point it into a folder of their own.
extern std::filesystem::path CONFIG_PATH;

// Where a settings file that could not be used is kept when a save would
// replace it: the same name with ".bak" added, in the same folder.
std::filesystem::path ruta_resguardo(const std::filesystem::path& ruta);

}  // namespace morvane
