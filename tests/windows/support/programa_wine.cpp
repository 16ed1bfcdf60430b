/*
 * Writes settings text for the tests and runs morvane.exe from a folder of its own as a forked
 * child, with `timeout` and Wine in between. pid_ and estado_ tell the state: a positive pid_ with
 * an empty estado_ is a child not yet reaped, and whichever method reaps it fills estado_, so that
 * no later call waits for that pid again. iniciar() returns once both cover windows show, and
 * matar() clears both fields so that the same folder can be started again.
 */
#include "support/programa_wine.h"

#include "support/proceso.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace prueba::wine {

std::string ajustes(const Registro& v1, const Registro& v2, const std::string& idioma, const std::string& color,
                    const nlohmann::ordered_json& mas) {
    auto registro = [](const Registro& r) {
        return nlohmann::ordered_json{{"w", r.w}, {"h", r.h}, {"x", r.x}, {"y", r.y}, {"logo", nullptr}, {"resize", r.resize}};
    };
    nlohmann::ordered_json d{{"v1", registro(v1)}, {"v2", registro(v2)}, {"idioma", idioma}, {"color", color}};
    // A key that d already has is replaced in its place and a new one goes to the end, so `mas`
    // can also override "idioma" or a whole record.
    for (const auto& [k, v] : mas.items()) d[k] = v;
    return d.dump(2, ' ', true) + "\n";
}

ProgramaWine::ProgramaWine(const std::string& config, const std::filesystem::path& bajo)
    : carpeta_((bajo.empty() ? raiz_.ruta() : bajo) / "José" / "Música" / "Tapa BPM") {
    std::filesystem::create_directories(carpeta_);
    std::filesystem::copy_file(carpeta_descomprimida() / "morvane.exe", carpeta_ / "morvane.exe");
    if (!config.empty()) escribir(this->config(), config);
}

ProgramaWine::~ProgramaWine() { terminar(); }

// Sorted, since a directory is read in no fixed order: two listings are the same text unless an
// entry changed.
std::string ProgramaWine::listado() const {
    std::vector<std::string> filas;
    for (const auto& e : std::filesystem::directory_iterator(carpeta_)) {
        std::ostringstream f;
        f << e.path().filename().string() << " " << (e.is_regular_file() ? e.file_size() : 0) << " "
          << e.last_write_time().time_since_epoch().count();
        filas.push_back(f.str());
    }
    std::sort(filas.begin(), filas.end());
    std::string s;
    for (const auto& f : filas) s += f + "\n";
    return s;
}

// A second start must come after matar(): with estado_ still set, esperar_fin() would return the
// earlier run's status.
void ProgramaWine::iniciar(bool como_el_explorador) {
    por_el_explorador_ = como_el_explorador;
    std::vector<std::string> a = como_el_explorador
                                     ? orden_wine({"start", "/wait", "/unix", (carpeta_ / "morvane.exe").string()})
                                     : orden_wine({(carpeta_ / "morvane.exe").string()});
    pid_ = ::fork();
    if (pid_ == 0) {
        // A group of its own: the end of a test takes `timeout`, Wine's
        // loader and the program down together, and nothing else.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Started from elsewhere: the program must find its folder by itself.
        if (::chdir(raiz_.ruta().c_str()) != 0) ::_exit(126);
        const int nulo = ::open("/dev/null", O_RDWR);
        ::dup2(nulo, 0);
        ::dup2(nulo, 1);
        ::dup2(nulo, 2);
        std::vector<char*> v;
        for (auto& s : a) v.push_back(s.data());
        v.push_back(nullptr);
        ::execvp(v[0], v.data());
        ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    const bool ambas = esperar_hasta([] { return ventana_de_morvane("v1") && ventana_de_morvane("v2"); },
                                     std::chrono::seconds(30));
    // pid_ is already set here, so the destructor still ends the child after this exception.
    if (!ambas) throw std::runtime_error("the cover windows did not appear under Wine");
    dormir(std::chrono::milliseconds(600));  // the delayed corner calls and the first drawing
}

std::optional<int> ProgramaWine::esperar_fin(std::chrono::milliseconds limite) {
    if (estado_ || pid_ <= 0) return estado_;
    esperar_hasta(
        [&] {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
            // An end by signal counts as 128 plus its number, as in a shell: SIGKILL (9) gives
            // 137.
            estado_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return true;
        },
        limite);
    return estado_;
}

// May reap the child and store its status on the way, hence not const.
bool ProgramaWine::vivo() { return pid_ > 0 && !esperar_fin(std::chrono::milliseconds(0)); }

void ProgramaWine::terminar() {
    if (pid_ > 0 && !estado_) {
        ::kill(-pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        // esperar_fin() stores 0 or more, so -1 marks a child killed here; it also makes a second
        // terminar() do nothing.
        estado_ = -1;
        // `start` runs the program in a session of its own, out of the
        // group's reach: end it through Windows.
        if (por_el_explorador_) estado_de(orden_wine({"taskkill", "/f", "/im", "morvane.exe"}, 30));
        // Let the wineserver notice before the next test looks at windows.
        esperar_hasta([] { return ventanas_de_morvane().empty(); }, std::chrono::seconds(5));
    }
}

void ProgramaWine::matar() {
    terminar();
    pid_ = -1;
    estado_.reset();
}

VentanaWindows ProgramaWine::ventana(const std::string& clave) const {
    std::optional<VentanaWindows> v;
    esperar_hasta([&] { return (v = ventana_de_morvane(clave)).has_value(); }, std::chrono::seconds(5));
    // Also reached when two windows share the title, as ventana_de_morvane() then returns nothing.
    if (!v) throw std::runtime_error("cover window " + clave + " is not shown");
    return *v;
}

}  // namespace prueba::wine
