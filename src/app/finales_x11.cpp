// Signals reach the event loop through a pipe: the handler only writes a
// byte to it (async-signal-safe), and Tcl's notifier, watching its other
// end, runs the quit. The display lost is Xlib's I/O error, whose handler
// must never return.
#include "app/finales.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <tcl.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

namespace {

constexpr int SENALES[] = {SIGTERM, SIGHUP, SIGINT};

int tubo[2] = {-1, -1};
Guardados* guardados_activos = nullptr;

void por_defecto() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (const int s : SENALES) ::sigaction(s, &sa, nullptr);
}

extern "C" void al_recibir_senal(int) {
    const int error = errno;
    // The end is asked for once: another signal takes the default action.
    por_defecto();
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(tubo[1], &c, 1);
    errno = error;
}

extern "C" void al_leer_tubo(ClientData datos, int) {
    char basura[16];
    while (::read(tubo[0], basura, sizeof basura) > 0) {
    }
    try {
        (*static_cast<std::function<void()>*>(datos))();
    } catch (...) {
    }
}

// The connection is gone: nothing more can be drawn or read. The writer
// gets its time for the newest text, then the process ends without exit
// handlers, which would speak to the dead display.
extern "C" int al_perder_pantalla(Display*) {
    if (guardados_activos) guardados_activos->esperar(ESPERA_AL_SALIR);
    ::_exit(ESTADO_SIN_PANTALLA);
}

using FijarManejador = XIOErrorHandler (*)(XIOErrorHandler);

// Xlib as Tk has it loaded: the system's Tk and the portable build's
// static one both bring it in, so the program needs no link of its own.
FijarManejador fijar_manejador() {
    return reinterpret_cast<FijarManejador>(::dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
}

}  // namespace

Finales::Finales(tk::Interprete& tk, Guardados& guardados, std::function<void()> salir)
    : tk_(tk), guardados_(guardados), salir_(std::move(salir)) {
    guardados_activos = &guardados_;
    if (const FijarManejador f = fijar_manejador()) f(al_perder_pantalla);
    if (tubo[0] < 0 && ::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    Tcl_CreateFileHandler(tubo[0], TCL_READABLE, al_leer_tubo, &salir_);
    struct sigaction sa {};
    sa.sa_handler = al_recibir_senal;
    sigemptyset(&sa.sa_mask);
    for (const int s : SENALES) sigaddset(&sa.sa_mask, s);
    // A call of the writer's thread that a signal interrupts goes on.
    sa.sa_flags = SA_RESTART;
    for (const int s : SENALES) ::sigaction(s, &sa, nullptr);
}

Finales::~Finales() {
    if (tubo[0] >= 0) Tcl_DeleteFileHandler(tubo[0]);
    guardados_.terminar(ESPERA_AL_SALIR);
    por_defecto();
    // Nothing waits any more: a display lost from here on ends at once.
    guardados_activos = nullptr;
}

void Finales::vigilar(const std::string&) { (void)tk_; }

}  // namespace morvane
