/*
 * Lets Tk parse the color itself and turns its error into black.
 */
#include "window/color.h"

namespace morvane {

std::string color_utilizable(tk::Interprete& tk, const std::string& color) {
    try {
        tk({"winfo", "rgb", ".", color});
        return color;
    } catch (const tk::ErrorTcl&) {
        return "black";
    }
}

}  // namespace morvane
