/*
 * Runs child processes in two ways: Proceso forks one that lives beside the test, while salida_de
 * and estado_de spawn a command and block until it ends. In Proceso, esperar and matar both reap
 * the child and keep its decoded status in estado_; once that is set, later calls neither wait for
 * nor signal a pid the kernel may have reused.
 */
#include "support/proceso.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace prueba {
namespace {

// The pointers borrow from argv's strings, so argv must outlive the result; exec needs the closing
// null.
std::vector<char*> a_c(const std::vector<std::string>& argv) {
    std::vector<char*> v;
    for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// An exit with 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int decodificar_estado(int st) {
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

}  // namespace

Proceso::Proceso(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                 const std::filesystem::path& salida) {
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test binary killed by its timeout takes its Xvfb and program along.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // _exit skips the exit handlers and unflushed output inherited from the test; esperar then
        // reports 126 for a folder that could not be entered, 127 for a program that did not
        // start.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        const int nulo = ::open("/dev/null", O_RDWR);
        ::dup2(nulo, 0);
        if (!salida.empty()) {
            const int fd = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        auto v = a_c(argv);
        ::execvp(v[0], v.data());
        ::_exit(127);
    }
}

Proceso::~Proceso() { matar(); }

std::optional<int> Proceso::esperar(std::chrono::milliseconds limite) {
    // A failed fork or a move leaves pid_ at -1, and waitpid on -1 would reap some other child.
    if (estado_ || pid_ <= 0) return estado_;
    const auto fin = std::chrono::steady_clock::now() + limite;
    // The body runs before the clock is checked, so the zero limit vivo passes still polls once.
    do {
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) == pid_) {
            estado_ = decodificar_estado(st);
            return estado_;
        }
        dormir(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < fin);
    return std::nullopt;
}

bool Proceso::vivo() { return !esperar(std::chrono::milliseconds(0)).has_value(); }

void Proceso::matar() {
    if (pid_ > 0 && !estado_) {
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        estado_ = decodificar_estado(st);
    }
}

std::string salida_de(const std::vector<std::string>& argv) {
    int tubo[2];
    if (::pipe(tubo) != 0) return {};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    auto v = a_c(argv);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, v[0], &acciones, nullptr, v.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    // The parent's write end is closed by now, or read would never reach the end. Reading comes
    // before waitpid because a child blocked on a full pipe would not exit.
    std::string out;
    if (r == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(tubo[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        int st = 0;
        ::waitpid(pid, &st, 0);
    }
    ::close(tubo[0]);
    return out;
}

int estado_de(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    auto v = a_c(argv);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, v[0], &acciones, nullptr, v.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (r != 0) return -1;
    int st = 0;
    ::waitpid(pid, &st, 0);
    return decodificar_estado(st);
}

bool esperar_hasta(const std::function<bool()>& pred, std::chrono::milliseconds limite) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fin) {
        if (pred()) return true;
        dormir(std::chrono::milliseconds(20));
    }
    // One last look, so a condition met during the final sleep still counts.
    return pred();
}

void dormir(std::chrono::milliseconds t) { std::this_thread::sleep_for(t); }

}  // namespace prueba
