// A slow disk for one test: our FUSE file system (tests/disco_lento) mounted
// on a folder of its own, passing through to another, with chosen calls
// made to wait. Mounted when built (or a std::runtime_error says why not),
// unmounted when it goes out of scope; if the test dies instead, the file
// system ends with it and unmounts itself.
#pragma once

#include <filesystem>
#include <memory>

#include "support/carpeta.h"
#include "support/proceso.h"

namespace prueba {

// The milliseconds each call waits before it is passed through.
struct Retrasos {
    unsigned fsync = 0;
    unsigned rename = 0;
    unsigned write = 0;
    unsigned flush = 0;
    unsigned release = 0;
};

// Whether anything is mounted on the folder.
bool montado(const std::filesystem::path& p);

class DiscoLento {
public:
    explicit DiscoLento(const Retrasos& retrasos = {});
    ~DiscoLento();
    DiscoLento(const DiscoLento&) = delete;
    DiscoLento& operator=(const DiscoLento&) = delete;

    // The mounted folder: what a program started from it sees.
    const std::filesystem::path& ruta() const { return montaje_; }
    std::filesystem::path operator/(const std::string& nombre) const { return montaje_ / nombre; }
    // The folder behind it, reached without delay: what the disk holds.
    const std::filesystem::path& origen() const { return origen_; }
    // New delays, from the next call on (a call already waiting keeps its own).
    void cambiar(const Retrasos& retrasos);
    // The file system's process, for a test that kills it.
    pid_t pid_del_sistema() const { return sistema_->pid(); }

private:
    Carpeta carpeta_;
    std::filesystem::path origen_, montaje_, ajustes_;
    std::unique_ptr<Proceso> sistema_;
};

}  // namespace prueba
