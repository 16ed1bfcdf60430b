// Saves that another program delays. On Windows a sync client, a virus
// scanner or a backup tool that has the settings file open for a moment
// makes the replace fail; such a save is tried again on a timer of the
// event loop until it lands or RETENCION_MAXIMA passes, so nothing the user
// changed is dropped and no handler waits. Only the newest text of a file
// is ever kept for a later try: an older state never lands over a newer one.
#pragma once

#include "settings/escritura_atomica.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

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
// How long quitting waits for a save still held: the windows are gone by
// then, so nobody sees the wait.
inline constexpr Milisegundos ESPERA_AL_SALIR{10000};

class Reintentos {
public:
    using Instante = std::chrono::steady_clock::time_point;
    // What the policy stands on; tests give their own.
    struct Puertos {
        // One try at replacing the file at a path with a text.
        std::function<Escritura(const std::filesystem::path&, const std::string&)> escribir;
        std::function<Instante()> ahora;
        // Runs a function after a pause, from the event loop. Left empty, a
        // held file is not tried again (no event loop runs).
        std::function<void(Milisegundos, std::function<void()>)> programar;
        // Blocks for a pause: only while quitting.
        std::function<void(Milisegundos)> dormir;
    };

    explicit Reintentos(Puertos puertos) : p_(std::move(puertos)) {}
    // The event loop's timer, once it runs; empty again before it ends.
    void fijar_programador(std::function<void(Milisegundos, std::function<void()>)> programar) {
        p_.programar = std::move(programar);
    }

    // Tries at once; a held file keeps `texto`, replacing any older text
    // still waiting for that path, for tries on the timer.
    void guardar(const std::filesystem::path& ruta, std::string texto);
    bool pendiente() const { return !pendientes_.empty(); }
    // Quitting: tries the waiting saves until they land, fail for good or
    // `plazo` passes, blocking meanwhile.
    void terminar(Milisegundos plazo);

private:
    struct Pendiente {
        std::string texto;
        Instante limite;
        Milisegundos pausa;
    };
    // One try of what waits for `ruta`, which stays waiting only while the
    // file is held and its time has not run out.
    void intentar(const std::filesystem::path& ruta, Instante fin);
    void programar(const std::filesystem::path& ruta);
    void al_vencer(const std::filesystem::path& ruta);

    Puertos p_;
    std::map<std::filesystem::path, Pendiente> pendientes_;
    // Paths with a timer under way: one at most each, whatever the saves in between.
    std::set<std::filesystem::path> programados_;
};

}  // namespace morvane
