#include "settings/lectura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What stands at a path that could not be opened.
Hallazgo sin_abrir(const std::filesystem::path& ruta) {
    struct stat st {};
    if (::stat(ruta.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? Hallazgo::ausente : Hallazgo::especial;
    return S_ISREG(st.st_mode) ? Hallazgo::inutilizable : Hallazgo::especial;
}

}  // namespace

Lectura leer_ajustes(const std::filesystem::path& ruta) {
    // O_NONBLOCK: opening a FIFO that no one writes returns at once.
    // O_NOCTTY: a terminal at the path must not become ours.
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {errno == ENOENT ? Hallazgo::ausente : sin_abrir(ruta), {}};
    const Descriptor abierto(fd);

    // The opened file, not the path: nothing can be swapped in between.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {Hallazgo::inutilizable, {}};
    if (!S_ISREG(st.st_mode)) return {Hallazgo::especial, {}};
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > TAMANO_MAXIMO_AJUSTES) {
        return {Hallazgo::inutilizable, {}};
    }

    // The file may still grow after fstat: the limit holds for what is read.
    Lectura l{Hallazgo::leido, {}};
    char bloque[4096];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {Hallazgo::inutilizable, {}};
        if (n == 0) return l;
        l.texto.append(bloque, static_cast<std::size_t>(n));
        if (l.texto.size() > TAMANO_MAXIMO_AJUSTES) return {Hallazgo::inutilizable, {}};
    }
}

}  // namespace morvane
