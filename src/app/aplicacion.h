// The program from start to end: the image facility check, the settings,
// the hidden root, the shared choices, the two cover windows, the
// keep-on-top timer and the event loop.
#pragma once

#include "tk/interprete.h"

#include <functional>

namespace morvane {

struct Arranque {
    // Whether the image facility works; injected so tests can fail it.
    std::function<bool(tk::Interprete&)> comprobar_imagen;
};

Arranque arranque_normal();

// Returns the exit status: 0 after the event loop, 1 when the image
// facility is missing. Throws tk::SinToolkit when the toolkit cannot start.
int ejecutar(const Arranque& arranque);

}  // namespace morvane
