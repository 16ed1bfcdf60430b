// Where the settings file lives: beside the executable, whatever the
// working directory.
#pragma once

#include <filesystem>

namespace morvane {

// The folder of the running executable.
std::filesystem::path directorio_del_ejecutable();

extern const std::filesystem::path BASE_DIR;
// Fixed for a run of the program; tests point it into a folder of their own.
extern std::filesystem::path CONFIG_PATH;

}  // namespace morvane
