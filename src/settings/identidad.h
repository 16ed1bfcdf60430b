// Which settings file a start works on, as a name that is the same however
// the file is reached (a symlink, another mount of the same folder) and
// differs for a file in another folder. Made from the folder, which exists
// from the first start on, while the file may not exist yet. One platform
// file each.
#pragma once

#include <filesystem>
#include <string>

namespace morvane {

// Letters and digits only, short enough for any name the system keeps.
std::string identidad_de_archivo(const std::filesystem::path& archivo);

// 64-bit FNV-1a of `texto` in hexadecimal: where only a path is known, a
// name of fixed length made from it.
std::string huella(const std::string& texto);

}  // namespace morvane
