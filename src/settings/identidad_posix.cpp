// The folder's device and inode: a symlink and a bind mount of the folder
// lead to the same pair, where their paths differ, even once resolved. The
// inode is no disk read beyond the folder's own entry, which starting the
// program has just read.
#include "settings/identidad.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>

namespace morvane {

std::string identidad_de_archivo(const std::filesystem::path& archivo) {
    const std::filesystem::path carpeta = archivo.parent_path().empty() ? "." : archivo.parent_path();
    const std::string nombre = huella(archivo.filename().string());
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) == 0) {
        char id[40];
        std::snprintf(id, sizeof id, "%llx_%llx", static_cast<unsigned long long>(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino));
        return std::string(id) + "_" + nombre;
    }
    // A folder that cannot be asked (gone under the program): its path.
    std::error_code ec;
    const std::filesystem::path canonica = std::filesystem::weakly_canonical(carpeta, ec);
    return huella((ec ? carpeta : canonica).string()) + "_" + nombre;
}

}  // namespace morvane
