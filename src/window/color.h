// The window color as the toolkit will take it.
#pragma once

#include "tk/interprete.h"

#include <string>

namespace morvane {

// `color` when Tk accepts it as a color; otherwise "black", so that a
// hand-edited settings file cannot keep a window from being built.
std::string color_utilizable(tk::Interprete& tk, const std::string& color);

}  // namespace morvane
