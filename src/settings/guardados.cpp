#include "settings/guardados.h"

#include "settings/config.h"
#include "settings/formato_json.h"

namespace morvane {

namespace {

Escritor::Puertos puertos_de_config(std::shared_ptr<ArchivosVistos> vistos) {
    Escritor::Puertos p;
    p.escribir = [vistos = std::move(vistos)](const std::filesystem::path& ruta, const std::string& texto) {
        return escribir_config(ruta, texto, *vistos);
    };
    return p;
}

}  // namespace

Guardados::Guardados(std::filesystem::path ruta, std::shared_ptr<ArchivosVistos> vistos)
    : Guardados(std::move(ruta), puertos_de_config(std::move(vistos))) {}

Guardados::Guardados(std::filesystem::path ruta, Escritor::Puertos puertos)
    : ruta_(std::move(ruta)), puertos_(std::move(puertos)) {
    try {
        escritor_ = std::make_unique<Escritor>(puertos_);
    } catch (...) {
        // No thread to be had: saves stay on the caller's thread.
    }
}

void Guardados::guardar(const Documento& config) {
    try {
        if (terminado_) return;
        std::string texto = a_texto_json(config);
        if (escritor_) escritor_->guardar(ruta_, std::move(texto));
        else puertos_.escribir(ruta_, texto);
    } catch (...) {
        // A failed save is ignored; the next change saves again.
    }
}

bool Guardados::esperar(Milisegundos plazo) {
    try {
        return !escritor_ || escritor_->esperar(plazo);
    } catch (...) {
        return false;
    }
}

bool Guardados::terminar(Milisegundos plazo) {
    if (terminado_) return true;
    terminado_ = true;
    if (!escritor_) return true;
    bool todo = false;
    try {
        todo = escritor_->terminar(plazo);
    } catch (...) {
        // What could not be saved by now is lost, as any failed save.
    }
    return todo;
}

}  // namespace morvane
