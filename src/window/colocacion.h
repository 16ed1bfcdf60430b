// Where each cover is shown on the monitors there are: pure rules, no
// toolkit. A cover of which the DJ can take hold stays where it was put;
// one that no monitor shows enough of comes whole onto the nearest monitor,
// moved as little as possible, beside the covers already shown.
#pragma once

#include "window/region.h"

#include <utility>
#include <vector>

namespace morvane {

// One monitor: all of it, and the part where windows go (its work area,
// which is all of it where the system reserves nothing for a taskbar).
struct Monitor {
    Geometria zona;
    Geometria trabajo;
    bool operator==(const Monitor&) const = default;
};

// How much of a cover one monitor must show, across and down, for the DJ
// to take hold of it (all of a smaller side). Chromium keeps 30 pixels of a
// restored window on a display; with 30, a press in the piece lands on a
// moving spot even in resize mode, whose edge bands are 8 pixels wide, and a
// right click for the menu has room.
inline constexpr int ASIDERO = 30;

// The gap left between a cover brought onto a monitor and a cover it would
// otherwise touch, so the two read as two.
inline constexpr int SEPARACION = 10;

// Whether one monitor shows a piece of `g` that the DJ can take hold of.
bool a_mano(const Geometria& g, const std::vector<Monitor>& monitores);

// Where covers stored at `guardadas` (in registry order) are shown. Each
// one a_mano stays exactly where it is, and so does every cover when no
// monitor is known. Each other one comes whole, with its size where the
// monitor can hold it, into the work area of the nearest monitor, moved as
// little as possible; where that would put it over a cover already placed,
// it goes beside that cover instead, if the monitor has room there.
std::vector<Geometria> colocar_tapadoras(const std::vector<Geometria>& guardadas,
                                         const std::vector<Monitor>& monitores);

// Where a dialog at `g` shows whole: where it is when one monitor's work
// area holds it, else moved as little as possible into the work area of the
// monitor that shows most of it (the nearest, where none shows any).
Geometria entera_en_un_monitor(const Geometria& g, const std::vector<Monitor>& monitores);

// Where a w x h menu asked for at (x, y) is posted: moved as little as needed
// to lie within the monitor under that point (the nearest, for a point on
// none), or at (x, y) when no monitor is known.
std::pair<int, int> lugar_de_menu(int x, int y, int w, int h, const std::vector<Monitor>& monitores);

}  // namespace morvane
