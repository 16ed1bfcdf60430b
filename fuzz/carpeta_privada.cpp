/*
 * Creates a uniquely named temporary folder on the first call, returns the same path on later
 * ones, and deletes it with its contents when static objects are destroyed.
 */
#include "carpeta_privada.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace morvane::fuzz {

namespace {

struct Carpeta {
    std::filesystem::path ruta;
    Carpeta() {
        std::string plantilla = (std::filesystem::temp_directory_path() / "morvane-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place.
        if (!::mkdtemp(plantilla.data())) std::abort();
        ruta = plantilla;
    }
    ~Carpeta() {
        std::error_code ec;
        std::filesystem::remove_all(ruta, ec);
    }
};

}  // namespace

const std::filesystem::path& carpeta_privada() {
    static const Carpeta c;
    return c.ruta;
}

}  // namespace morvane::fuzz
