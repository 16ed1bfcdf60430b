/*
 * Follows /proc's link to the running executable and takes its folder, or the working directory
 * where that fails.
 */
#include "settings/rutas.h"

#include <system_error>

namespace morvane {

std::filesystem::path directorio_del_ejecutable() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

}  // namespace morvane
