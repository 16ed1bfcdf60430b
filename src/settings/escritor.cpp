#include "settings/escritor.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace morvane {

using Reloj = std::chrono::steady_clock;

struct Escritor::Estado {
    struct Pendiente {
        std::string texto;
        Reloj::time_point limite;   // a held file is given up after it
        Reloj::time_point proximo;  // the next try, later than now only while held
        Milisegundos pausa;
        unsigned long version;  // tells a newer text from the one being written
    };

    explicit Estado(Puertos p) : puertos(std::move(p)) {}

    const Puertos puertos;
    std::mutex m;
    std::condition_variable cambio;
    std::map<std::filesystem::path, Pendiente> pendientes;
    unsigned long versiones = 0;
    bool escribiendo = false;
    bool salir = false;
};

namespace {

// The writer's thread: the text due first, written with the lock let go.
void trabajar(const std::shared_ptr<Escritor::Estado>& e) {
    std::unique_lock<std::mutex> cerrojo(e->m);
    while (!e->salir) {
        if (e->pendientes.empty()) {
            e->cambio.wait(cerrojo);
            continue;
        }
        const auto it = std::min_element(e->pendientes.begin(), e->pendientes.end(),
                                         [](const auto& a, const auto& b) { return a.second.proximo < b.second.proximo; });
        if (it->second.proximo > Reloj::now()) {
            // A held file's pause; a newer text or the end wakes it sooner.
            // The time is copied: the entry may go while the lock is let go.
            const Reloj::time_point hasta = it->second.proximo;
            e->cambio.wait_until(cerrojo, hasta);
            continue;
        }
        // Copied under the lock, as the entry may go once it is let go; a
        // copy that fails (memory) counts as a failed save, never leaves
        // the thread.
        Escritura r = Escritura::imposible;
        std::filesystem::path ruta;
        unsigned long version = 0;
        try {
            ruta = it->first;
            version = it->second.version;
            std::string texto = it->second.texto;
            e->escribiendo = true;
            cerrojo.unlock();
            r = e->puertos.escribir(ruta, texto);
        } catch (...) {
            // As any failed save: dropped, silently.
        }
        if (!cerrojo.owns_lock()) cerrojo.lock();
        if (!e->escribiendo) {
            // The copy itself failed: that text is given up.
            e->pendientes.erase(it);
            e->cambio.notify_all();
            continue;
        }
        e->escribiendo = false;
        const auto jt = e->pendientes.find(ruta);
        // A newer text handed over meanwhile stays, due at once.
        if (jt != e->pendientes.end() && jt->second.version == version) {
            Escritor::Estado::Pendiente& p = jt->second;
            const auto ahora = Reloj::now();
            if (r == Escritura::ocupada && ahora < p.limite) {
                p.proximo = ahora + p.pausa;
                p.pausa = std::min(p.pausa * 2, e->puertos.pausa_maxima);
            } else {
                e->pendientes.erase(jt);
            }
        }
        e->cambio.notify_all();
    }
}

}  // namespace

Escritor::Escritor(Puertos puertos) : estado_(std::make_shared<Estado>(std::move(puertos))) {
    std::shared_ptr<Estado> estado = estado_;
    hilo_ = estado_->puertos.lanzar([estado] {
        // Nothing leaves the thread: a failure there only stops the saves.
        try {
            trabajar(estado);
        } catch (...) {
        }
    });
}

Escritor::~Escritor() {
    if (!hilo_.joinable()) return;
    {
        const std::lock_guard<std::mutex> cerrojo(estado_->m);
        estado_->salir = true;
    }
    estado_->cambio.notify_all();
    hilo_.detach();
}

void Escritor::guardar(const std::filesystem::path& ruta, std::string texto) {
    {
        const std::lock_guard<std::mutex> cerrojo(estado_->m);
        if (estado_->salir) return;
        const auto ahora = Reloj::now();
        estado_->pendientes.insert_or_assign(
            ruta, Estado::Pendiente{std::move(texto), ahora + estado_->puertos.retencion, ahora,
                                    estado_->puertos.primera_pausa, ++estado_->versiones});
    }
    estado_->cambio.notify_all();
}

bool Escritor::pendiente() const {
    const std::lock_guard<std::mutex> cerrojo(estado_->m);
    return !estado_->pendientes.empty() || estado_->escribiendo;
}

bool Escritor::esperar(Milisegundos plazo) {
    std::unique_lock<std::mutex> cerrojo(estado_->m);
    return estado_->cambio.wait_for(cerrojo, plazo,
                                    [this] { return estado_->pendientes.empty() && !estado_->escribiendo; });
}

bool Escritor::terminar(Milisegundos plazo) {
    std::unique_lock<std::mutex> cerrojo(estado_->m);
    const bool vacio = estado_->cambio.wait_for(
        cerrojo, plazo, [this] { return estado_->pendientes.empty() && !estado_->escribiendo; });
    estado_->salir = true;
    estado_->pendientes.clear();
    // A thread between writes sees the end at once; one inside a write
    // may not come back from the disk at all.
    const bool libre = !estado_->escribiendo;
    cerrojo.unlock();
    estado_->cambio.notify_all();
    if (hilo_.joinable()) {
        if (libre) hilo_.join();
        else hilo_.detach();
    }
    return vacio;
}

}  // namespace morvane
