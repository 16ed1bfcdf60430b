// Windows: every monitor of the desktop with its work area, the part that
// the taskbar leaves, through USER32.
#include "tk/monitores.h"

#include <windows.h>

namespace tk {

namespace {

Rectangulo rectangulo(const RECT& r) { return Rectangulo{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

BOOL CALLBACK anotar(HMONITOR m, HDC, LPRECT, LPARAM datos) {
    auto& lista = *reinterpret_cast<std::vector<MonitorDelSistema>*>(datos);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(m, &info)) {
        const MonitorDelSistema monitor{rectangulo(info.rcMonitor), rectangulo(info.rcWork)};
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
            lista.insert(lista.begin(), monitor);
        } else {
            lista.push_back(monitor);
        }
    }
    return TRUE;
}

}  // namespace

std::vector<MonitorDelSistema> monitores(Interprete&) {
    std::vector<MonitorDelSistema> lista;
    if (!EnumDisplayMonitors(nullptr, nullptr, anotar, reinterpret_cast<LPARAM>(&lista))) lista.clear();
    return lista;
}

}  // namespace tk
