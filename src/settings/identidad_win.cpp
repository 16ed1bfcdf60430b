// The folder's volume serial number and file index: a mapped drive, a
// junction or another mount point of the same folder lead to the same
// pair. A file system that gives no index (some network shares answer 0)
// falls back to the folder's final path, without case, as Windows compares.
#include "settings/identidad.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace morvane {

namespace {

std::string utf8(const std::wstring& w) {
    std::string r;
    for (const wchar_t c : w) {
        // Only hashed: a stable byte form is all that matters here.
        r.push_back(static_cast<char>(c & 0xFF));
        r.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return r;
}

std::wstring ruta_final(HANDLE h, const std::filesystem::path& carpeta) {
    std::wstring r(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, r.data(), static_cast<DWORD>(r.size()), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= r.size()) return std::filesystem::absolute(carpeta).wstring();
    r.resize(n);
    return r;
}

}  // namespace

std::string identidad_de_archivo(const std::filesystem::path& archivo) {
    const std::filesystem::path carpeta = archivo.parent_path().empty() ? L"." : archivo.parent_path();
    std::wstring nombre = archivo.filename().wstring();
    for (wchar_t& c : nombre) c = static_cast<wchar_t>(std::towlower(c));
    std::string sufijo = "_";
    sufijo += huella(utf8(nombre));
    // Asking for no access at all reads only the folder's entry.
    HANDLE h = CreateFileW(carpeta.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return huella(utf8(std::filesystem::absolute(carpeta).wstring())) + sufijo;
    BY_HANDLE_FILE_INFORMATION info{};
    std::string id;
    if (GetFileInformationByHandle(h, &info) && (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0)) {
        char texto[40];
        std::snprintf(texto, sizeof texto, "%lx_%lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                      static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
        id = texto;
    } else {
        std::wstring ruta = ruta_final(h, carpeta);
        for (wchar_t& c : ruta) c = static_cast<wchar_t>(std::towupper(c));
        id = huella(utf8(ruta));
    }
    CloseHandle(h);
    return id + sufijo;
}

}  // namespace morvane
