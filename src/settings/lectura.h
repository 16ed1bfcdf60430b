// Reading the settings file without trusting what lies at its path: a FIFO
// with no writer, a device or a huge file must neither stall nor exhaust the
// program at start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace morvane {

// Far beyond any settings file (a few hundred bytes); a larger one is unusable.
inline constexpr std::size_t TAMANO_MAXIMO_AJUSTES = std::size_t(1) << 20;

enum class Hallazgo {
    ausente,       // nothing at the path
    especial,      // not an ordinary file (FIFO, device, socket, folder): never read
    inutilizable,  // an ordinary file that cannot be read or is too large
    leido,         // an ordinary file, read whole into `texto`
};

struct Lectura {
    Hallazgo hallazgo = Hallazgo::ausente;
    std::string texto;
};

// Opens without blocking, checks the opened file itself and reads it only
// when it is an ordinary file of at most TAMANO_MAXIMO_AJUSTES bytes.
Lectura leer_ajustes(const std::filesystem::path& ruta);

}  // namespace morvane
