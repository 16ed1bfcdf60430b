// The exact text form of the settings file: one line, plain ASCII,
// ", " and ": " separators, lower-case \uXXXX escapes.
#pragma once

#include "settings/documento.h"

#include <string>

namespace morvane {

std::string a_texto_json(const Documento& valor);

}  // namespace morvane
