#include "settings/lectura.h"
#include "settings/manija_win.h"

#include <algorithm>
#include <chrono>

namespace morvane {
namespace {

// A sync client, a virus scanner or a backup tool holds a file for a moment
// after it changes; a file held at start is read once it is let go, so a
// good file is never taken for an unusable one (and kept aside as such).
// A few seconds: the covers wait for the file before they show.
constexpr std::chrono::milliseconds ESPERA_RETENIDO{5000};

bool retenido(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// What stands at a path that could not be opened (in use, say, or denied).
Hallazgo sin_abrir(const std::filesystem::path& ruta) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Hallazgo::ausente;
    const DWORD atributos = ::GetFileAttributesW(ruta.c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES) return Hallazgo::ausente;
    return (atributos & FILE_ATTRIBUTE_DIRECTORY) ? Hallazgo::especial : Hallazgo::inutilizable;
}

// One try. `retenido_` tells whether it failed because another program holds the file.
Lectura leer_una_vez(const std::filesystem::path& ruta, bool& retenido_) {
    retenido_ = false;
    // The path is wide already; other programs may go on using the file.
    // Backup semantics only let a folder be opened, so that it is seen as one.
    const Manija h(::CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valida()) {
        retenido_ = retenido(::GetLastError());  // which sin_abrir reads again
        return {sin_abrir(ruta), {}};
    }

    // The opened file, not the path: a disk file that is no folder.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return {Hallazgo::especial, {}};
    if (!::GetFileInformationByHandle(h.get(), &info)) return {Hallazgo::inutilizable, {}};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {Hallazgo::especial, {}};
    LARGE_INTEGER tamano{};
    if (!::GetFileSizeEx(h.get(), &tamano) || tamano.QuadPart < 0 ||
        static_cast<unsigned long long>(tamano.QuadPart) > TAMANO_MAXIMO_AJUSTES) {
        return {Hallazgo::inutilizable, {}};
    }

    // The file may still grow after the size was asked: the limit holds for what is read.
    Lectura l{Hallazgo::leido, {}};
    char bloque[4096];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), bloque, sizeof bloque, &n, nullptr)) {
            retenido_ = retenido(::GetLastError());  // a range another program locked
            return {Hallazgo::inutilizable, {}};
        }
        if (n == 0) return l;
        l.texto.append(bloque, n);
        if (l.texto.size() > TAMANO_MAXIMO_AJUSTES) return {Hallazgo::inutilizable, {}};
    }
}

}  // namespace

Lectura leer_ajustes(const std::filesystem::path& ruta) {
    const auto limite = std::chrono::steady_clock::now() + ESPERA_RETENIDO;
    DWORD pausa = 25;
    for (;;) {
        bool retenido_ = false;
        Lectura l = leer_una_vez(ruta, retenido_);
        if (!retenido_ || std::chrono::steady_clock::now() >= limite) return l;
        ::Sleep(pausa);
        pausa = std::min<DWORD>(pausa * 2, 200);
    }
}

}  // namespace morvane
