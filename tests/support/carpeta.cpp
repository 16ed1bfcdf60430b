/*
 * Creates a uniquely named folder under the system's temporary directory, deletes it when its
 * object dies, and reads or writes whole files byte for byte.
 */
#include "support/carpeta.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace prueba {

Carpeta::Carpeta() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "morvane-prueba-XXXXXX").string();
    if (!::mkdtemp(plantilla.data())) throw std::runtime_error("mkdtemp");
    ruta_ = plantilla;
}

Carpeta::~Carpeta() {
    std::error_code ec;
    // Without the owner's write permission the entries could not be deleted; errors land in ec, as
    // a destructor must not throw.
    std::filesystem::permissions(ruta_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(ruta_, ec);
}

std::string leer(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void escribir(const std::filesystem::path& p, const std::string& contenido) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contenido;
}

}  // namespace prueba
