// Replaces a file's content all at once: the new text goes to a temporary
// file beside it and is renamed over it only when complete, so a full disk
// or a crash never leaves the old file emptied.
#pragma once

#include "settings/vistos.h"

#include <filesystem>
#include <string_view>

namespace morvane {

enum class Escritura {
    hecha,
    // Another program has the file open (a sync client, a virus scanner):
    // Windows refuses to replace it for now; the same save may land later.
    ocupada,
    // It can never be written as things are: permissions, a folder, a device.
    imposible,
};

// Anything but `hecha` leaves no temporary file behind. Only an ordinary
// file that may be written is replaced: a read-only file, a folder or a
// special file (FIFO, device) at the path refuses the save. With
// `apartar_anterior`, the file being replaced is first renamed to its
// kept-aside name (ruta_resguardo), so that its old text survives. The
// leftovers of earlier saves beside it go first: with `vistos`, at the first
// save to the path alone (borrar_restos).
Escritura escribir_atomico(const std::filesystem::path& ruta, std::string_view contenido,
                           bool apartar_anterior = false, ArchivosVistos* vistos = nullptr);

// The platform's half of the above, on a path with no symbolic link left:
// `resguardo`, when not empty, is where the old file goes.
Escritura reemplazar_archivo(const std::filesystem::path& ruta, std::string_view contenido,
                             const std::filesystem::path& resguardo, ArchivosVistos* vistos);

}  // namespace morvane
