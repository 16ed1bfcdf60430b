// The toolkit's idea of the screen's size, kept current while the program
// runs. On X11, Xlib reads the size of the screen once, when the connection
// opens; Tk keeps each menu within that size and centres its dialogs on it.
// A monitor plugged in or out later changes the screen (RandR), and a menu
// on a monitor beyond the old size would be pushed back onto another one.
// Elsewhere the toolkit asks the system each time: nothing to do.
#pragma once

#include "tk/interprete.h"

#include <memory>

namespace tk {

class PantallaAlDia {
public:
    // From now on, while this lives, each change of the screen that RandR
    // reports updates Xlib's size of it; the size is brought up to date at
    // once too. Without RandR (or with its library missing) does nothing.
    explicit PantallaAlDia(Interprete& tk);
    ~PantallaAlDia();
    PantallaAlDia(const PantallaAlDia&) = delete;
    PantallaAlDia& operator=(const PantallaAlDia&) = delete;

    struct Estado;

private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace tk
