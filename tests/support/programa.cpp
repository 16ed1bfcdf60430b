/*
 * Runs a private copy of the executable as a child process and finds its windows by title. iniciar
 * has to come before proceso(), which dereferences the pointer set there.
 */
#include "support/programa.h"

#include <stdexcept>

namespace prueba {

Programa::Programa(const std::string& config) {
    std::filesystem::copy_file(MORVANE_EXE, carpeta_ / "morvane");
    if (!config.empty()) escribir(this->config(), config);
}

void Programa::iniciar(const std::vector<std::string>& entorno) {
    std::vector<std::string> argv;
    if (!entorno.empty()) {
        // env sets the NAME=value pairs and then execs the program in its own place, so no extra
        // process stays between.
        argv.push_back("env");
        argv.insert(argv.end(), entorno.begin(), entorno.end());
    }
    argv.push_back((carpeta_ / "morvane").string());
    proceso_ = std::make_unique<Proceso>(argv, carpeta_.ruta(), salida_ / "salida.txt");
    if (!esperar_hasta([&] { return !ventana("v1").empty() && !ventana("v2").empty(); })) {
        throw std::runtime_error("the cover windows did not appear");
    }
    dormir(std::chrono::milliseconds(200));  // let the first drawing settle
}

std::string Programa::ventana(const std::string& clave) const {
    const auto ids = ventanas_llamadas(clave);
    return ids.empty() ? std::string() : ids.front();
}

}  // namespace prueba
