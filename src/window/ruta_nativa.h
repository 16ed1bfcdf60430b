// A path as Tcl holds it (UTF-8) in the form the platform opens files by.
#pragma once

#include <tcl.h>

#include <filesystem>
#include <string>

namespace morvane {

// Converted the way Tcl's own file commands convert it, so a file that
// `file exists` finds is the one that gets opened.
std::filesystem::path ruta_nativa(const std::string& ruta_utf8);

}  // namespace morvane
