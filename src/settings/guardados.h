// The saves of one settings file while the program runs, owned by the
// application: made at the start, handed to the covers as a Guardado,
// ended by the application. Each save goes to the writer's thread
// (escritor.h), so that no handler waits for the disk; where no thread can
// start, a save is written on the caller's thread, tried once.
#pragma once

#include "settings/escritor.h"
#include "settings/guardado.h"
#include "settings/vistos.h"

#include <filesystem>
#include <memory>

namespace morvane {

class Guardados final : public Guardado {
public:
    // `puertos` writes each try; by default the settings file's own save,
    // which keeps aside an unusable file that the load noted in `vistos`.
    // Shared with the writer's thread, which a given-up end may leave
    // running past this object.
    explicit Guardados(std::filesystem::path ruta,
                       std::shared_ptr<ArchivosVistos> vistos = std::make_shared<ArchivosVistos>());
    Guardados(std::filesystem::path ruta, Escritor::Puertos puertos);
    // A writer not ended is left to the process's end, as Escritor's is.
    ~Guardados() = default;
    Guardados(const Guardados&) = delete;
    Guardados& operator=(const Guardados&) = delete;

    void guardar(const Documento& config) override;
    // Whether saves go to a thread of their own.
    bool en_otro_hilo() const { return escritor_ != nullptr; }
    // Waits up to `plazo` for the newest text to land, the writer left
    // running: for an end the system may cut short. True when nothing waits.
    bool esperar(Milisegundos plazo);
    // The end: waits up to `plazo`, then stops the writer; saves after it
    // are dropped. False when something was left unwritten.
    bool terminar(Milisegundos plazo);

private:
    std::filesystem::path ruta_;
    Escritor::Puertos puertos_;
    std::unique_ptr<Escritor> escritor_;
    bool terminado_ = false;
};

}  // namespace morvane
