// The writer of the settings file: a thread beside the event loop that
// does each save's slow part (the temporary file, its flush, the rename),
// so that a slow disk, a USB stick or a file another program holds never
// keeps a cover from following the mouse. The event loop hands it a text
// and goes on; it waits for the writer only where the program ends, or
// where the system is about to end it (Windows ending the session).
//
// Only the newest text of a file waits: a text handed over while the
// writer is busy replaces any older one still waiting, so an older state
// never lands over a newer one. On Windows a sync client, a virus scanner
// or a backup tool that has the file open for a moment makes the replace
// fail; the writer tries that file again, with short pauses, until it lands
// or RETENCION_MAXIMA passes. A file that can never be written is tried
// once, silently.
#pragma once

#include "settings/escritura_atomica.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace morvane {

using Milisegundos = std::chrono::milliseconds;

// How long a held file is waited for. Sync clients hold a changed file for
// a second or two and scanners for less; a minute covers a slow one on a
// busy machine, and past it the holder is no passing reader.
inline constexpr Milisegundos RETENCION_MAXIMA{60000};
// The pauses between tries double from the first to the last: a short hold
// costs little delay, a long one a try four times a second.
inline constexpr Milisegundos PRIMERA_PAUSA{10};
inline constexpr Milisegundos PAUSA_MAXIMA{250};
// How long the end of the program waits for the writer: the windows are
// gone by then, so nobody sees the wait. It covers a save under way and the
// newest after it on a stick that takes two seconds a call.
inline constexpr Milisegundos ESPERA_AL_SALIR{10000};

class Escritor {
public:
    struct Puertos {
        // One try at replacing the file at a path with a text; runs on the
        // writer's thread, one at a time.
        std::function<Escritura(const std::filesystem::path&, const std::string&)> escribir;
        Milisegundos retencion = RETENCION_MAXIMA;
        Milisegundos primera_pausa = PRIMERA_PAUSA;
        Milisegundos pausa_maxima = PAUSA_MAXIMA;
        // Starts the writer's thread; a test replaces it to see what
        // happens where no thread can start.
        std::function<std::thread(std::function<void()>)> lanzar = [](std::function<void()> f) {
            return std::thread(std::move(f));
        };
    };

    // Starts the thread; throws std::system_error where none can start.
    explicit Escritor(Puertos puertos);
    // Never blocks: a writer not ended by terminar() is left to the process's end.
    ~Escritor();
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    // Hands a text over and returns at once; a held file gets the whole
    // RETENCION_MAXIMA again from now.
    void guardar(const std::filesystem::path& ruta, std::string texto);
    // Whether something waits or is being written.
    bool pendiente() const;
    // Waits until every waiting text has landed or failed for good, or
    // `plazo` has passed, and leaves the writer running: for an end that
    // the system may cut short at any moment. True when nothing was left.
    bool esperar(Milisegundos plazo);
    // The end: waits until every waiting text has landed or failed for good,
    // or `plazo` has passed, and stops the writer. True when nothing was
    // left. A write still under way at the limit is abandoned to the end of
    // the process, which the atomic replace makes harmless; later saves are
    // dropped.
    bool terminar(Milisegundos plazo);

    struct Estado;

private:
    // Shared with the thread, which may outlive this object once abandoned.
    std::shared_ptr<Estado> estado_;
    std::thread hilo_;
};

}  // namespace morvane
