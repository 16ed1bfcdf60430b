// How the program ends, and what each end does with the last change. Its
// own end (the last cover closed, or quit) and a signal from the session or
// the system (logout, shutdown, `systemctl stop`, Ctrl+C in a terminal)
// end alike: the covers close, the newest text waits for the disk up to
// ESPERA_AL_SALIR, status 0. The display going away, and Windows ending the
// session, end the process whatever the program does: the newest text is
// waited for first, within what each gives.
#pragma once

#include "settings/guardados.h"
#include "tk/interprete.h"

#include <functional>
#include <string>

namespace morvane {

// How long Windows' end of the session waits for the newest text: Windows
// shows a program that takes five seconds as one that holds the end up,
// and may end it at any moment after.
inline constexpr Milisegundos ESPERA_FIN_DE_SESION{4000};

// The status of a process whose display went away: the program could not
// go on, as Xlib's own handler says with it, and a session script or a
// service manager tells it from a quit. The last change is saved all the same.
inline constexpr int ESTADO_SIN_PANTALLA = 1;

class Finales {
public:
    // salir: the program's own quit, run on the event loop.
    Finales(tk::Interprete& tk, Guardados& guardados, std::function<void()> salir);
    // The program's end: waits up to ESPERA_AL_SALIR for the newest text
    // and stops the writer, then leaves every end to the system's default.
    // A signal during the wait is the end already under way; a second one
    // ends the process at once.
    ~Finales();
    Finales(const Finales&) = delete;
    Finales& operator=(const Finales&) = delete;

    // A toplevel that Windows tells of the session's end (elsewhere nothing).
    void vigilar(const std::string& ventana);

private:
    tk::Interprete& tk_;
    Guardados& guardados_;
    std::function<void()> salir_;
};

}  // namespace morvane
