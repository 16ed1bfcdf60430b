// A folder of this process's own under the temporary directory ($TMPDIR),
// made once and removed at exit.
#pragma once

#include <filesystem>

namespace morvane::fuzz {

const std::filesystem::path& carpeta_privada();

}  // namespace morvane::fuzz
