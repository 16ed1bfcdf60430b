// Asks Windows (here: Wine) what only it knows about the windows of the
// session, and prints it one line per window for the end-to-end tests:
// pixels on the X server do not show the stacking order, the topmost flag
// or the window region that Windows holds.
//
//   consulta ventanas          every top-level window and its direct children
//   consulta punto X Y [...]   the window under each screen point
//   consulta monitores         every monitor, as "monitor rect=..."
//   consulta delante           the foreground window
//   consulta cerrar HWND       posts WM_CLOSE to it, as Alt+F4 and a polite taskkill do
//
// Lines are words of the form name=value; the title comes last, as the rest
// of the line, in UTF-8.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The ellipse of the rounded corners that the tests expect.
constexpr int ELIPSE = 14;

std::string utf8(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

std::string clase(HWND h) {
    wchar_t c[256] = L"";
    GetClassNameW(h, c, 256);
    return utf8(c);
}

std::string titulo(HWND h) {
    wchar_t t[512] = L"";
    GetWindowTextW(h, t, 512);
    return utf8(t);
}

std::string programa(HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    std::string nombre = "?";
    if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        wchar_t ruta[MAX_PATH * 2] = L"";
        DWORD n = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(p, 0, ruta, &n)) {
            const wchar_t* base = std::wcsrchr(ruta, L'\\');
            nombre = utf8(base ? base + 1 : ruta);
        }
        CloseHandle(p);
    }
    return "pid=" + std::to_string(pid) + " exe=" + nombre;
}

std::string rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The window region: its bounding box, and whether it is exactly the
// rounded rectangle that the program must give a window of this size:
// (0, 0, w + 1, h + 1) with corner ellipses of ELIPSE pixels.
std::string region(HWND h, int w, int alto) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const int tipo = GetWindowRgn(h, r);
    std::string s;
    if (tipo == ERROR) {
        s = "region=ninguna forma=ninguna";
    } else {
        RECT caja{};
        GetRgnBox(r, &caja);
        HRGN redonda = CreateRoundRectRgn(0, 0, w + 1, alto + 1, ELIPSE, ELIPSE);
        // Compared as sets of pixels: Wine hands back the region with its
        // bands merged, so EqualRgn, which compares the bands, would differ.
        HRGN diferencia = CreateRectRgn(0, 0, 0, 0);
        const bool igual = CombineRgn(diferencia, r, redonda, RGN_XOR) == NULLREGION;
        const char* forma = igual ? "redonda" : tipo == SIMPLEREGION ? "rectangulo" : "otra";
        DeleteObject(diferencia);
        DeleteObject(redonda);
        s = "region=" + rect(caja) + " forma=" + forma;
    }
    DeleteObject(r);
    return s;
}

std::string hwnd(HWND h) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
    return b;
}

std::string describir(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    return hwnd(h) + " " + programa(h) + " clase=" + clase(h) + " visible=" + (IsWindowVisible(h) ? "1" : "0") +
           " rect=" + rect(r) + " topmost=" + ((ex & WS_EX_TOPMOST) ? "1" : "0") +
           " toolwindow=" + ((ex & WS_EX_TOOLWINDOW) ? "1" : "0") + " appwindow=" + ((ex & WS_EX_APPWINDOW) ? "1" : "0") +
           " dueno=" + hwnd(GetWindow(h, GW_OWNER)) + " " + region(h, r.right - r.left, r.bottom - r.top);
}

void ventanas() {
    std::vector<HWND> arriba;
    EnumWindows([](HWND h, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&arriba));
    // EnumWindows lists top-level windows from the top of the Z order down.
    int orden = 0;
    for (HWND h : arriba) {
        std::printf("ventana %s orden=%d titulo=%s\n", describir(h).c_str(), orden++, titulo(h).c_str());
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            std::printf("hijo %s padre=%s titulo=%s\n", describir(c).c_str(), hwnd(h).c_str(), titulo(c).c_str());
    }
}

void punto(int x, int y) {
    const HWND h = WindowFromPoint(POINT{x, y});
    const HWND raiz = h ? GetAncestor(h, GA_ROOT) : nullptr;
    std::printf("punto %d %d ventana=%s clase=%s raiz=%s raiz_clase=%s titulo=%s\n", x, y, hwnd(h).c_str(),
                h ? clase(h).c_str() : "-", hwnd(raiz).c_str(), raiz ? clase(raiz).c_str() : "-",
                raiz ? titulo(raiz).c_str() : "");
}

}  // namespace

BOOL CALLBACK monitor(HMONITOR m, HDC, LPRECT, LPARAM) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(m, &info)) std::printf("monitor rect=%s\n", rect(info.rcMonitor).c_str());
    return TRUE;
}

int main(int argc, char** argv) {
    const std::string orden = argc > 1 ? argv[1] : "";
    if (orden == "monitores") {
        EnumDisplayMonitors(nullptr, nullptr, monitor, 0);
    } else if (orden == "ventanas") {
        ventanas();
    } else if (orden == "delante") {
        const HWND h = GetForegroundWindow();
        std::printf("delante %s titulo=%s\n", hwnd(h).c_str(), h ? titulo(h).c_str() : "");
    } else if (orden == "cerrar" && argc == 3) {
        const HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[2], nullptr, 16)));
        std::printf("cerrar %d\n", PostMessageW(h, WM_CLOSE, 0, 0) ? 1 : 0);
    } else if (orden == "punto" && argc >= 4 && argc % 2 == 0) {
        for (int i = 2; i + 1 < argc; i += 2) punto(std::atoi(argv[i]), std::atoi(argv[i + 1]));
    } else {
        std::fprintf(stderr, "use: consulta ventanas | consulta punto X Y [X Y ...]\n");
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
