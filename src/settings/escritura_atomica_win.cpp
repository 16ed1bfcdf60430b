#include "settings/escritura_atomica.h"
#include "settings/manija_win.h"
#include "settings/restos.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

constexpr DWORD COMPARTIR_TODO = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD REEMPLAZAR = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

enum class Destino { ausente, reemplazable, ocupado, rechazado };

// The errors by which Windows refuses a file that another process has open.
// Access denied counts only where the file was just found replaceable: a
// holder without delete sharing makes a classic rename fail so, while a
// file that permissions protect already fails the check before.
bool retenido(DWORD error, bool como_acceso) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           (como_acceso && error == ERROR_ACCESS_DENIED);
}

// Only an ordinary disk file that may be written is replaced, as on Linux.
// A file that permissions protect cannot be opened for writing, nor can a
// folder; the read-only attribute is checked as well, since an
// administrator's open may pass it. Opening changes nothing in the file.
Destino examinar(const std::filesystem::path& ruta) {
    const Manija h(::CreateFileW(ruta.c_str(), GENERIC_WRITE, COMPARTIR_TODO, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valida()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return Destino::ausente;
        return retenido(error, false) ? Destino::ocupado : Destino::rechazado;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info)) {
        return Destino::rechazado;
    }
    const DWORD impiden = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
    return (info.dwFileAttributes & impiden) ? Destino::rechazado : Destino::reemplazable;
}

bool escribir_todo(HANDLE h, std::string_view datos) {
    while (!datos.empty()) {
        const DWORD pedido = datos.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(datos.size());
        DWORD escritos = 0;
        if (!::WriteFile(h, datos.data(), pedido, &escritos, nullptr) || escritos == 0) return false;
        datos.remove_prefix(escritos);
    }
    return true;
}

// A new file beside the settings file, named as on POSIX systems so that
// the same rule removes a killed save's leftover: the template's letters
// filled at random, as mkstemp does, and a name already taken skipped.
std::wstring crear_temporal(const std::filesystem::path& ruta, HANDLE& h) {
    static constexpr wchar_t ALFABETO[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 azar(std::random_device{}() ^ ::GetCurrentProcessId());
    std::uniform_int_distribution<size_t> letra(0, std::size(ALFABETO) - 2);
    const std::wstring plantilla = plantilla_temporal(ruta).native();
    for (unsigned intento = 0; intento < 100; ++intento) {
        std::wstring nombre = plantilla;
        for (size_t i = nombre.size() - LETRAS_TEMPORAL; i < nombre.size(); ++i) nombre[i] = ALFABETO[letra(azar)];
        h = ::CreateFileW(nombre.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return nombre;
        if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    h = INVALID_HANDLE_VALUE;
    return {};
}

// Renames the open temporary file over `ruta` with POSIX semantics
// (Windows 10 1809 and later): the old file goes even while others hold it
// open with delete sharing, as a rename does on Linux. Earlier systems, and
// file systems without it (FAT on a USB stick), refuse the request.
bool renombrar_posix(HANDLE temporal, const std::filesystem::path& ruta) {
    // FILE_RENAME_INFO as FileRenameInfoEx reads it, declared here since the
    // headers show it only to programs that require Windows 10.
    struct Renombre {
        DWORD flags;
        HANDLE raiz;
        DWORD longitud;
        WCHAR nombre[1];
    };
    constexpr auto RENOMBRE_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    constexpr DWORD REEMPLAZAR_SI_EXISTE = 0x1, SEMANTICA_POSIX = 0x2;
    const std::wstring& destino = ruta.native();
    const size_t bytes = offsetof(Renombre, nombre) + (destino.size() + 1) * sizeof(WCHAR);
    std::vector<std::uint64_t> memoria((bytes + 7) / 8, 0);
    auto* r = reinterpret_cast<Renombre*>(memoria.data());
    r->flags = REEMPLAZAR_SI_EXISTE | SEMANTICA_POSIX;
    r->longitud = static_cast<DWORD>(destino.size() * sizeof(WCHAR));
    std::copy(destino.begin(), destino.end(), r->nombre);
    return ::SetFileInformationByHandle(temporal, RENOMBRE_EX, r, static_cast<DWORD>(bytes)) != 0;
}

}  // namespace

Escritura reemplazar_archivo(const std::filesystem::path& ruta, std::string_view contenido,
                             const std::filesystem::path& resguardo, ArchivosVistos* vistos) {
    const Destino destino = examinar(ruta);
    if (destino == Destino::rechazado) return Escritura::imposible;
    if (destino == Destino::ocupado) return Escritura::ocupada;

    borrar_restos(ruta, vistos);
    HANDLE h = INVALID_HANDLE_VALUE;
    const std::wstring temporal = crear_temporal(ruta, h);
    Manija archivo(h);
    if (!archivo.valida()) return Escritura::imposible;
    bool bien = escribir_todo(archivo.get(), contenido) && ::FlushFileBuffers(archivo.get()) != 0;
    if (!bien) {
        archivo.cerrar();
        ::DeleteFileW(temporal.c_str());
        return Escritura::imposible;
    }
    // The old file steps aside only once the new one is ready to take its
    // place, both in one call that never leaves the settings file's name
    // empty, save for the one failure that says so.
    if (destino == Destino::reemplazable && !resguardo.empty()) {
        archivo.cerrar();
        if (::ReplaceFileW(ruta.c_str(), temporal.c_str(), resguardo.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr)) {
            return Escritura::hecha;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            ::MoveFileExW(resguardo.c_str(), ruta.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        ::DeleteFileW(temporal.c_str());
        // The old file could not be moved: another program has it open.
        return retenido(error, true) || error == ERROR_UNABLE_TO_REMOVE_REPLACED ? Escritura::ocupada
                                                                                : Escritura::imposible;
    }
    DWORD error = ERROR_SUCCESS;
    bool puesto = bien && renombrar_posix(archivo.get(), ruta);
    archivo.cerrar();
    if (bien && !puesto) {
        puesto = ::MoveFileExW(temporal.c_str(), ruta.c_str(), REEMPLAZAR) != 0;
        if (!puesto) error = ::GetLastError();
    }
    if (puesto) return Escritura::hecha;
    ::DeleteFileW(temporal.c_str());
    return retenido(error, true) ? Escritura::ocupada : Escritura::imposible;
}

}  // namespace morvane
