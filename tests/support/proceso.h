// Child processes for the tests: the program under test, Xvfb, xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace prueba {

// A running child process; killed when the handle goes out of scope.
class Proceso {
public:
    // Standard output and error go to `salida` when given, else nowhere.
    Proceso(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {},
            const std::filesystem::path& salida = {});
    ~Proceso();
    Proceso(Proceso&& o) noexcept : pid_(o.pid_), estado_(o.estado_) { o.pid_ = -1; }
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status, or nullopt if still running after the timeout.
    // A process ended by a signal reports 128 + the signal.
    std::optional<int> esperar(std::chrono::milliseconds limite);
    bool vivo();
    void matar();

private:
    pid_t pid_ = -1;
    std::optional<int> estado_;
};

// Runs a command to its end and returns its standard output (empty on failure).
std::string salida_de(const std::vector<std::string>& argv);
// Runs a command to its end and returns its exit status.
int estado_de(const std::vector<std::string>& argv);

// Polls pred until it holds or the time runs out; returns its last answer.
bool esperar_hasta(const std::function<bool()>& pred,
                   std::chrono::milliseconds limite = std::chrono::seconds(10));

void dormir(std::chrono::milliseconds t);

}  // namespace prueba
