// Windows: every monitor of the desktop with its work area, the part that
// the taskbar leaves, through USER32.
#include "window/monitores.h"

#include <windows.h>

namespace morvane {

namespace {

Geometria geometria(const RECT& r) { return Geometria{r.right - r.left, r.bottom - r.top, r.left, r.top}; }

BOOL CALLBACK anotar(HMONITOR m, HDC, LPRECT, LPARAM datos) {
    auto& lista = *reinterpret_cast<std::vector<Monitor>*>(datos);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(m, &info)) {
        const Monitor monitor{geometria(info.rcMonitor), geometria(info.rcWork)};
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
            lista.insert(lista.begin(), monitor);
        } else {
            lista.push_back(monitor);
        }
    }
    return TRUE;
}

}  // namespace

std::vector<Monitor> monitores_actuales(tk::Interprete&) {
    std::vector<Monitor> lista;
    if (!EnumDisplayMonitors(nullptr, nullptr, anotar, reinterpret_cast<LPARAM>(&lista))) lista.clear();
    return lista;
}

}  // namespace morvane
