// Running the toolkit's events for a while, in a test that has no event
// loop of its own. Needs only Tcl.
#pragma once

#include "support/proceso.h"

#include <tcl.h>

#include <chrono>
#include <functional>

namespace prueba {

// Runs the toolkit's pending events until pred holds or the time is up.
inline bool procesar_hasta(const std::function<bool()>& pred,
                           std::chrono::milliseconds limite = std::chrono::seconds(5)) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fin) {
        while (Tcl_DoOneEvent(TCL_DONT_WAIT)) {
        }
        if (pred()) return true;
        dormir(std::chrono::milliseconds(5));
    }
    return pred();
}

inline void procesar(std::chrono::milliseconds t) {
    procesar_hasta([] { return false; }, t);
}

}  // namespace prueba
