#include "settings/escritura_atomica.h"

#include "settings/restos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace morvane {
namespace {

bool escribir_todo(int fd, std::string_view datos) {
    while (!datos.empty()) {
        const ssize_t n = ::write(fd, datos.data(), datos.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        datos.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A free name of the temporary template beside `ruta`, its letters filled
// at random as mkstemp's are, handed to `hacer` until one is not taken:
// `hacer` returns false with EEXIST for a taken name.
template <typename F>
bool con_nombre_libre(const std::filesystem::path& ruta, std::string& nombre, F hacer) {
    static constexpr char ALFABETO[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 azar(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<size_t> letra(0, sizeof ALFABETO - 2);
    const std::string plantilla = plantilla_temporal(ruta).native();
    for (unsigned intento = 0; intento < 100; ++intento) {
        nombre = plantilla;
        for (size_t i = nombre.size() - LETRAS_TEMPORAL; i < nombre.size(); ++i) nombre[i] = ALFABETO[letra(azar)];
        if (hacer(nombre)) return true;
        if (errno != EEXIST) break;
    }
    nombre.clear();
    return false;
}

// A new temporary file; its mode comes from open's own argument, so the
// umask applies as to any new file and no process-wide state changes.
int crear_temporal(const std::filesystem::path& ruta, mode_t modo, std::string& nombre) {
    int fd = -1;
    con_nombre_libre(ruta, nombre, [&](const std::string& n) {
        fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        return fd >= 0;
    });
    return fd;
}

// Where the file system has no hard links (FAT on a USB stick): a copy of
// the old file under a temporary name, flushed.
bool copiar_a_temporal(const std::filesystem::path& ruta, mode_t modo, std::string& nombre) {
    const int origen = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (origen < 0) return false;
    const int fd = crear_temporal(ruta, modo, nombre);
    bool bien = fd >= 0;
    char buf[65536];
    while (bien) {
        const ssize_t n = ::read(origen, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bien = n == 0;
            break;
        }
        bien = escribir_todo(fd, std::string_view(buf, static_cast<size_t>(n)));
    }
    ::close(origen);
    if (fd < 0) return false;
    if (bien) bien = ::fsync(fd) == 0;
    if (::close(fd) != 0) bien = false;
    if (!bien) ::unlink(nombre.c_str());
    return bien;
}

// The old file's text under the kept-aside name while the file keeps its
// own name: a second name (a hard link, or a copy) renamed over the
// kept-aside one. At no moment is the settings file missing.
bool apartar(const std::filesystem::path& ruta, mode_t modo, const std::filesystem::path& resguardo) {
    std::string otro;
    const bool enlazado = con_nombre_libre(ruta, otro, [&](const std::string& n) {
        return ::link(ruta.c_str(), n.c_str()) == 0;
    });
    if (!enlazado && !copiar_a_temporal(ruta, modo, otro)) return false;
    if (::rename(otro.c_str(), resguardo.c_str()) == 0) return true;
    ::unlink(otro.c_str());
    return false;
}

}  // namespace

// No program here holds a file against a rename, so a failure is final.
// An end at any point leaves the settings file whole, old or new, and at
// most a temporary file that the next run's first save removes.
Escritura reemplazar_archivo(const std::filesystem::path& ruta, std::string_view contenido,
                             const std::filesystem::path& resguardo, ArchivosVistos* vistos) {
    struct stat previo {};
    const bool existia = ::stat(ruta.c_str(), &previo) == 0;
    // Renaming needs only the folder's permission; a file the user made
    // read-only must still refuse the save, as a plain rewrite would. A
    // folder or a special file (a link to /dev/null, say) is left alone.
    if (existia && (!S_ISREG(previo.st_mode) || ::access(ruta.c_str(), W_OK) != 0)) return Escritura::imposible;

    borrar_restos(ruta, vistos);
    const mode_t modo = existia ? (previo.st_mode & 07777) : 0666;
    std::string temporal;
    const int fd = crear_temporal(ruta, modo, temporal);
    if (fd < 0) return Escritura::imposible;
    bool bien = escribir_todo(fd, contenido);
    // An existing file's mode is kept whole, past the umask that open applied.
    if (bien && existia) bien = ::fchmod(fd, modo) == 0;
    if (bien) bien = ::fsync(fd) == 0;
    if (::close(fd) != 0) bien = false;
    // The old file steps aside only once the new one is ready to take its place.
    if (bien && existia && !resguardo.empty()) bien = apartar(ruta, modo, resguardo);
    if (bien) bien = ::rename(temporal.c_str(), ruta.c_str()) == 0;
    if (!bien) ::unlink(temporal.c_str());
    return bien ? Escritura::hecha : Escritura::imposible;
}

}  // namespace morvane
