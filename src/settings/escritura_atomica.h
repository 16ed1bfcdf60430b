// Replaces a file's content all at once: the new text goes to a temporary
// file beside it and is renamed over it only when complete, so a full disk
// or a crash never leaves the old file emptied.
#pragma once

#include <filesystem>
#include <string_view>

namespace morvane {

// False on any failure; no temporary file is left behind.
bool escribir_atomico(const std::filesystem::path& ruta, std::string_view contenido);

}  // namespace morvane
