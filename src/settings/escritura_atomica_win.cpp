#include "settings/escritura_atomica.h"
#include "settings/manija_win.h"
#include "settings/restos.h"

#include <iterator>
#include <random>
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

    borrar_restos(ruta);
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
