// One running copy per settings file. A start that finds a copy running on
// the same file (however reached) has that copy bring its covers into view
// and ends without showing or writing anything; a start that finds the
// copy ending waits for its end (whose last saves it must read), up to
// the end's own limit, and then runs.
#pragma once

#include "tk/interprete.h"
#include "tk/marca.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace morvane {

using Milisegundos = std::chrono::milliseconds;

// How long one request to the running copy is waited for before the start
// looks again at who holds the mark; and the pause between two looks.
inline constexpr Milisegundos INTENTO_DE_PEDIDO{500};
inline constexpr Milisegundos PAUSA_DE_ESPERA{50};

// The start's view of the mark, as the rules below need it; a seam for
// their tests.
struct PuertosCopia {
    std::function<bool()> tomar;
    std::function<bool(Milisegundos)> pedir;
    std::function<void()> forzar;
    std::function<void(Milisegundos)> dormir;
    std::function<std::chrono::steady_clock::time_point()> ahora;
};

// True when this start runs: it took the mark, at once or once its holder
// ended, or waited `limite` for a holder that neither answered nor ended
// and took it then. False when the copy that runs answered the request
// (and so brings its covers into view). A holder that is ending answers
// nothing: its event loop has stopped.
bool arrancar_como_copia(const PuertosCopia& puertos, Milisegundos limite);

// The mark of this start for the settings file at `config`, held when the
// start is to run; null when a running copy answered and the start ends.
// While held, each request of a later start brings the covers into view.
std::unique_ptr<tk::Marca> copia_en_marcha(tk::Interprete& tk, const std::filesystem::path& config);

}  // namespace morvane
