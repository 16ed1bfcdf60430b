#include "app/copia_unica.h"

#include "settings/escritor.h"
#include "settings/identidad.h"
#include "window/a_la_vista.h"

#include <algorithm>
#include <thread>

namespace morvane {

bool arrancar_como_copia(const PuertosCopia& p, Milisegundos limite) {
    const auto fin = p.ahora() + limite;
    for (;;) {
        if (p.tomar()) return true;
        const auto resto = std::chrono::duration_cast<Milisegundos>(fin - p.ahora());
        if (p.pedir(std::clamp(resto, Milisegundos{1}, INTENTO_DE_PEDIDO))) return false;
        if (p.ahora() >= fin) {
            // A holder hung for this long is no copy the DJ can use.
            p.forzar();
            return true;
        }
        p.dormir(PAUSA_DE_ESPERA);
    }
}

std::unique_ptr<tk::Marca> copia_en_marcha(tk::Interprete& tk, const std::filesystem::path& config) {
    auto marca = std::make_unique<tk::Marca>(tk, identidad_de_archivo(config));
    tk::Marca& m = *marca;
    const PuertosCopia puertos{
        [&m] { return m.tomar(); },
        [&m](Milisegundos plazo) { return m.pedir(plazo); },
        [&m] { m.forzar(); },
        [](Milisegundos t) { std::this_thread::sleep_for(t); },
        [] { return std::chrono::steady_clock::now(); },
    };
    // An ending copy waits up to ESPERA_AL_SALIR for its last saves.
    if (!arrancar_como_copia(puertos, ESPERA_AL_SALIR)) return nullptr;
    m.al_pedir([&tk] { traer_a_la_vista(tk); });
    return marca;
}

}  // namespace morvane
