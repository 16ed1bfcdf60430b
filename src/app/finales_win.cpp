// Windows ends a session by asking every toplevel first
// (WM_QUERYENDSESSION, which Tk hands to the WM_SAVE_YOURSELF protocol and
// answers "yes" after it), then telling it (WM_ENDSESSION), after which the
// process may be ended at any moment. The answer waits for the newest text,
// within the few seconds Windows gives; the program goes on, for the end
// may yet be called off.
#include "app/finales.h"

namespace morvane {

Finales::Finales(tk::Interprete& tk, Guardados& guardados, std::function<void()> salir)
    : tk_(tk), guardados_(guardados), salir_(std::move(salir)) {}

Finales::~Finales() { guardados_.terminar(ESPERA_AL_SALIR); }

void Finales::vigilar(const std::string& ventana) {
    Guardados& guardados = guardados_;
    const std::string cmd =
        tk_.crear_comando("morvane_fin_de_sesion", [&guardados](tk::Argumentos) { guardados.esperar(ESPERA_FIN_DE_SESION); });
    tk_({"wm", "protocol", ventana, "WM_SAVE_YOURSELF", cmd});
}

}  // namespace morvane
