// The one line the program ever prints: why the toolkit could not start.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// "morvane: <reason>\n", the reason on one line: Tcl's messages may span
// several (a list of folders searched, say), and a line that a terminal, a
// log or a launcher shows whole must not.
std::string aviso_sin_toolkit(std::string_view razon);

}  // namespace morvane
