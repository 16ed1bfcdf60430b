// A mark, held by one process of the user's session at a time, that says a
// copy of the program runs under a name, and a way to reach that copy. On
// X11 it is the ownership of a selection on the toolkit's display; on
// Windows a named mutex of the session beside a message-only window. Both
// go with the process however it ends (the X server drops a dead client's
// selections, Windows abandons a dead thread's mutex), neither touches a
// disk, and another display or session has marks of its own. One platform
// file each.
#pragma once

#include "tk/interprete.h"

#include <chrono>
#include <memory>
#include <string>

namespace tk {

class Marca {
public:
    // Holds nothing yet. `nombre`: ASCII letters, digits and '_' only.
    Marca(Interprete& tk, const std::string& nombre);
    // Lets go of the mark: a start waiting for it runs at once.
    ~Marca();
    Marca(const Marca&) = delete;
    Marca& operator=(const Marca&) = delete;

    // Takes the mark where no process holds it; of two starts at once, one
    // gets it. True when this process holds it now.
    bool tomar();
    // Takes the mark whatever holds it: after waiting in vain for a holder
    // that neither answers nor ends.
    void forzar();
    // Asks the holder to act on a request (al_pedir); true when it answered
    // within `plazo`. A holder whose event loop has stopped (it is ending)
    // never answers. Runs no event of this program's own meanwhile.
    bool pedir(std::chrono::milliseconds plazo);
    // While this process holds the mark: what each request of another start
    // runs, from the event loop once it is idle (requests that pile up
    // before then run it once).
    void al_pedir(Accion fn);

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace tk
