#include "settings/escritura_atomica.h"

#include "settings/restos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// What an ordinary file creation would give: 0666 less the umask.
mode_t permisos_nuevos() {
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

}  // namespace

// No program here holds a file against a rename, so a failure is final.
Escritura reemplazar_archivo(const std::filesystem::path& ruta, std::string_view contenido,
                             const std::filesystem::path& resguardo) {
    struct stat previo {};
    const bool existia = ::stat(ruta.c_str(), &previo) == 0;
    // Renaming needs only the folder's permission; a file the user made
    // read-only must still refuse the save, as a plain rewrite would. A
    // folder or a special file (a link to /dev/null, say) is left alone.
    if (existia && (!S_ISREG(previo.st_mode) || ::access(ruta.c_str(), W_OK) != 0)) return Escritura::imposible;

    borrar_restos(ruta);
    std::string temporal = plantilla_temporal(ruta).native();
    const int fd = ::mkstemp(temporal.data());
    if (fd < 0) return Escritura::imposible;
    bool bien = escribir_todo(fd, contenido);
    if (bien) bien = ::fchmod(fd, existia ? (previo.st_mode & 07777) : permisos_nuevos()) == 0;
    if (bien) bien = ::fsync(fd) == 0;
    if (::close(fd) != 0) bien = false;
    // The old file steps aside only once the new one is ready to take its place.
    const bool apartar = bien && existia && !resguardo.empty();
    if (apartar) bien = ::rename(ruta.c_str(), resguardo.c_str()) == 0;
    if (bien && ::rename(temporal.c_str(), ruta.c_str()) != 0) {
        bien = false;
        if (apartar) ::rename(resguardo.c_str(), ruta.c_str());
    }
    if (!bien) ::unlink(temporal.c_str());
    return bien ? Escritura::hecha : Escritura::imposible;
}

}  // namespace morvane
