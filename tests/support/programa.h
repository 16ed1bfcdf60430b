// The program under test, copied into a folder of its own so that its
// settings file lands there, and started on the test's X server.
#pragma once

#include "support/carpeta.h"
#include "support/proceso.h"
#include "support/servidor_x.h"

#include <memory>
#include <string>
#include <vector>

namespace prueba {

class Programa {
public:
    // Copies the program into a fresh folder; `config`, when not empty,
    // is written there as the settings file before the start.
    explicit Programa(const std::string& config = "");

    std::filesystem::path config() const { return carpeta_ / "morvane_config.json"; }
    bool hay_config() const { return std::filesystem::exists(config()); }
    std::string leer_config() const { return leer(config()); }

    // Starts the program and waits until both windows are shown; `entorno`
    // ("LANG=C", say) is set for the program alone.
    void iniciar(const std::vector<std::string>& entorno = {});
    Proceso& proceso() { return *proceso_; }
    // Everything the program wrote to its standard output and error.
    std::string salida() const { return leer(salida_ / "salida.txt"); }
    // The X window id of cover window "v1" or "v2" (empty when not shown).
    std::string ventana(const std::string& clave) const;

private:
    Carpeta carpeta_;
    Carpeta salida_;
    std::unique_ptr<Proceso> proceso_;
};

}  // namespace prueba
