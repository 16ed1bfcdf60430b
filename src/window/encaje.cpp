#include "window/encaje.h"

#include <algorithm>

namespace morvane {

Encaje encajar_logo(int img_w, int img_h, int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    const double escala = std::min(static_cast<double>(w) / img_w, static_cast<double>(h) / img_h);
    // The cast truncates toward zero; a thin picture still keeps one row.
    return Encaje{std::max(1, static_cast<int>(img_w * escala)), std::max(1, static_cast<int>(img_h * escala)),
                  w / 2, h / 2};
}

}  // namespace morvane
