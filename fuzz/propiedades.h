// What must hold for any bytes that a user's disk can hand the program as a
// logo file or as a settings file. The fuzz targets check it on every input
// they make; the unit tests check it on every input that once broke it.
#pragma once

#include <filesystem>
#include <string>

namespace morvane::fuzz {

// The file at `archivo` as a logo: it decodes to a consistent picture or
// fails with one of the facility's error texts, and a picture resamples to
// the sizes that a few windows ask for. "" when all that holds, otherwise
// what failed.
std::string comprobar_logo(const std::filesystem::path& archivo);

// `contenido` as the settings file, in `carpeta` (a folder of the caller's
// own): the load gives a complete document, its save is one line of ASCII,
// and loading that line and saving again gives the same bytes. "" when all
// that holds, otherwise what failed.
std::string comprobar_ajustes(const std::filesystem::path& carpeta, const std::string& contenido);

}  // namespace morvane::fuzz
