#include "settings/reintentos.h"

#include <algorithm>

namespace morvane {

void Reintentos::guardar(const std::filesystem::path& ruta, std::string texto) {
    // A newer text takes the place of an older one still waiting.
    pendientes_[ruta] = Pendiente{std::move(texto), p_.ahora() + RETENCION_MAXIMA, PRIMERA_PAUSA};
    intentar(ruta, Instante::max());
    if (pendientes_.contains(ruta)) programar(ruta);
}

void Reintentos::intentar(const std::filesystem::path& ruta, Instante fin) {
    auto it = pendientes_.find(ruta);
    if (it == pendientes_.end()) return;
    // Without an event loop to come back from, a held file is as final as any failure.
    const bool otra_vez = p_.escribir(ruta, it->second.texto) == Escritura::ocupada && p_.programar;
    if (!otra_vez || p_.ahora() >= std::min(it->second.limite, fin)) pendientes_.erase(it);
}

void Reintentos::programar(const std::filesystem::path& ruta) {
    if (!programados_.insert(ruta).second) return;
    Pendiente& e = pendientes_.at(ruta);
    const Milisegundos pausa = e.pausa;
    e.pausa = std::min(e.pausa * 2, PAUSA_MAXIMA);
    p_.programar(pausa, [this, ruta] { al_vencer(ruta); });
}

void Reintentos::al_vencer(const std::filesystem::path& ruta) {
    programados_.erase(ruta);
    intentar(ruta, Instante::max());
    if (pendientes_.contains(ruta)) programar(ruta);
}

void Reintentos::terminar(Milisegundos plazo) {
    const Instante fin = p_.ahora() + plazo;
    Milisegundos pausa = PRIMERA_PAUSA;
    while (!pendientes_.empty()) {
        p_.dormir(pausa);
        pausa = std::min(pausa * 2, PAUSA_MAXIMA);
        for (auto it = pendientes_.begin(); it != pendientes_.end();) {
            const std::filesystem::path ruta = (it++)->first;
            intentar(ruta, fin);
        }
    }
    // Timers still listed never run: the event loop is over.
    programados_.clear();
}

}  // namespace morvane
