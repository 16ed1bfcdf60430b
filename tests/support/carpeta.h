// A temporary folder for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace prueba {

class Carpeta {
public:
    Carpeta();
    ~Carpeta();
    const std::filesystem::path& ruta() const { return ruta_; }
    std::filesystem::path operator/(const std::string& nombre) const { return ruta_ / nombre; }

private:
    std::filesystem::path ruta_;
};

std::string leer(const std::filesystem::path& p);
void escribir(const std::filesystem::path& p, const std::string& contenido);

}  // namespace prueba
