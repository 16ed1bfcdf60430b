#include "settings/escritura_atomica.h"
#include "settings/manija_win.h"

#include <string>

namespace morvane {
namespace {

constexpr DWORD COMPARTIR_TODO = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD REEMPLAZAR = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

enum class Destino { ausente, reemplazable, rechazado };

// Only an ordinary disk file that may be written is replaced, as on Linux.
// A file that permissions protect cannot be opened for writing, nor can a
// folder; the read-only attribute is checked as well, since an
// administrator's open may pass it. Opening changes nothing in the file.
Destino examinar(const std::filesystem::path& ruta) {
    const Manija h(::CreateFileW(ruta.c_str(), GENERIC_WRITE, COMPARTIR_TODO, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valida()) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Destino::ausente : Destino::rechazado;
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

// A new file beside the settings file, named after it and this process; a
// name already taken (a crashed run's leftover) is skipped.
std::wstring crear_temporal(const std::filesystem::path& ruta, HANDLE& h) {
    for (unsigned intento = 0; intento < 100; ++intento) {
        std::wstring nombre = ruta.native() + L"." + std::to_wstring(::GetCurrentProcessId()) + L"." +
                              std::to_wstring(intento) + L".tmp";
        h = ::CreateFileW(nombre.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return nombre;
        if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    h = INVALID_HANDLE_VALUE;
    return {};
}

}  // namespace

bool reemplazar_archivo(const std::filesystem::path& ruta, std::string_view contenido,
                        const std::filesystem::path& resguardo) {
    const Destino destino = examinar(ruta);
    if (destino == Destino::rechazado) return false;

    HANDLE h = INVALID_HANDLE_VALUE;
    const std::wstring temporal = crear_temporal(ruta, h);
    Manija archivo(h);
    if (!archivo.valida()) return false;
    bool bien = escribir_todo(archivo.get(), contenido);
    if (bien) bien = ::FlushFileBuffers(archivo.get()) != 0;
    if (!archivo.cerrar()) bien = false;
    // The old file steps aside only once the new one is ready to take its place.
    const bool apartar = bien && destino == Destino::reemplazable && !resguardo.empty();
    if (apartar) bien = ::MoveFileExW(ruta.c_str(), resguardo.c_str(), REEMPLAZAR) != 0;
    if (bien && !::MoveFileExW(temporal.c_str(), ruta.c_str(), REEMPLAZAR)) {
        bien = false;
        if (apartar) ::MoveFileExW(resguardo.c_str(), ruta.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    if (!bien) ::DeleteFileW(temporal.c_str());
    return bien;
}

}  // namespace morvane
