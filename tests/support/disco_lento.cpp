#include "support/disco_lento.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace prueba {

// From the kernel's table: a mount whose file system died still stands
// there, though a stat of it fails. (Our folders' names have no spaces,
// which the table would write escaped.)
bool montado(const std::filesystem::path& p) {
    std::istringstream tabla(leer("/proc/self/mounts"));
    std::string dispositivo, punto, resto;
    while (tabla >> dispositivo >> punto && std::getline(tabla, resto))
        if (punto == p.string()) return true;
    return false;
}

namespace {

// Whether the file system will now end by itself.
bool desmontar(const std::filesystem::path& p) {
    if (!montado(p)) return true;
    if (estado_de({"fusermount3", "-u", p.string()}) == 0) return true;
    // Busy (a program still running from it): lazily, which always detaches
    // it, but keeps the file system serving those still inside.
    estado_de({"fusermount3", "-u", "-z", p.string()});
    return false;
}

}  // namespace

DiscoLento::DiscoLento(const Retrasos& retrasos)
    : origen_(carpeta_ / "origen"),
      // As the kernel's table will name it, whatever links lead to the temporary folder.
      montaje_(std::filesystem::canonical(carpeta_.ruta()) / "disco"),
      ajustes_(carpeta_ / "retrasos") {
    std::filesystem::create_directory(origen_);
    std::filesystem::create_directory(montaje_);
    // The folder itself is where programs of other users (and Wine) look.
    std::filesystem::permissions(carpeta_.ruta(), std::filesystem::perms::all);
    std::filesystem::permissions(origen_, std::filesystem::perms::all);
    cambiar(retrasos);
    sistema_ = std::make_unique<Proceso>(
        std::vector<std::string>{DISCO_LENTO_EXE, "--ajustes=" + ajustes_.string(), origen_.string(),
                                 montaje_.string()},
        std::filesystem::path{}, carpeta_ / "disco_lento.log");
    if (!esperar_hasta([&] { return montado(montaje_) || !sistema_->vivo(); }) || !montado(montaje_)) {
        sistema_.reset();
        desmontar(montaje_);
        throw std::runtime_error("the slow disk did not mount (is /dev/fuse there?): " +
                                 leer(carpeta_ / "disco_lento.log"));
    }
}

DiscoLento::~DiscoLento() {
    // Unmounted, it ends by itself; a call still waiting can hold it a
    // moment, and a copy of the mount in a mount namespace made meanwhile (a
    // build machine of another job) for good: then it is killed, which
    // leaves that copy dead.
    if (desmontar(montaje_)) sistema_->esperar(std::chrono::seconds(5));
    sistema_.reset();
}

void DiscoLento::cambiar(const Retrasos& r) {
    // Whole or not at all: the file system reads it before every call that may wait.
    const auto nuevo = carpeta_ / "retrasos.nuevo";
    escribir(nuevo, "fsync " + std::to_string(r.fsync) + "\nrename " + std::to_string(r.rename) + "\nwrite " +
                        std::to_string(r.write) + "\nflush " + std::to_string(r.flush) + "\nrelease " +
                        std::to_string(r.release) + "\n");
    std::filesystem::rename(nuevo, ajustes_);
}

}  // namespace prueba
