// Windows: Tk hands WM_MOUSEACTIVATE to DefWindowProcW, which answers
// MA_ACTIVATE, so every click would make a cover the foreground window and
// take the keyboard from the DJ software. The cover's wrapper carries
// WS_EX_NOACTIVATE, the system's own rule for a window that is clicked but
// never activated (and the one that Wine 8 honours: an MA_NOACTIVATE answer
// alone left the cover activated there), and each window of the cover (its
// canvas, which the click lands on, the toplevel's own Tk window and the
// wrapper) answers MA_NOACTIVATE as well. The right button alone, which
// opens the menu, still activates the cover, as the menu needs for Escape
// and a click outside: the style is lifted for it, and the window that was
// in front is noted, to be given the foreground back.
//
// Under Wine the keys go to the X window that has the X server's focus, and
// Wine's X11 driver moves that focus itself only onto a window that the
// window manager does not manage; a cover is managed (Tk shows it as an
// active window), so making it the foreground window leaves the keys, Escape
// too, with the DJ software while the menu is open. The menu's own popup is
// not managed: focusing it gives it the X focus, and once the menu closes and
// the popup is unmapped, the window manager hands the focus back to the
// window that had it.
#include "window/activacion.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cwchar>

namespace morvane {

namespace {

constexpr UINT_PTR ID_SUBCLASE = 0x4d6f7276;  // any number of ours, per window

// After the menu closes the command of a chosen entry still has to run (Tk
// runs it from the WM_COMMAND that the menu posted); the give-back waits for
// it, so that a dialog it opens can keep the foreground.
constexpr int ESPERA_DEVOLUCION_MS = 100;

// The window to give the foreground back to, while a give-back is pending.
HWND devolver_a = nullptr;
// The window in front when the right button last went down on a cover.
HWND delante_al_pulsar = nullptr;

void poner_estilo(HWND marco, bool sin_activar) {
    if (marco == nullptr || !::IsWindow(marco)) return;
    const LONG_PTR estilo = ::GetWindowLongPtrW(marco, GWL_EXSTYLE);
    const LONG_PTR nuevo = sin_activar ? estilo | WS_EX_NOACTIVATE : estilo & ~static_cast<LONG_PTR>(WS_EX_NOACTIVATE);
    if (nuevo != estilo) ::SetWindowLongPtrW(marco, GWL_EXSTYLE, nuevo);
}

LRESULT CALLBACK sin_activar_proc(HWND h, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
    if (mensaje == WM_MOUSEACTIVATE) {
        if (HIWORD(l) != WM_RBUTTONDOWN) return MA_NOACTIVATE;
        delante_al_pulsar = ::GetForegroundWindow();
        poner_estilo(reinterpret_cast<HWND>(w), false);  // w: the top-level window clicked
        return MA_ACTIVATE;
    }
    if (mensaje == WM_NCDESTROY) ::RemoveWindowSubclass(h, sin_activar_proc, id);
    return ::DefSubclassProc(h, mensaje, w, l);
}

HWND hwnd_de(tk::Interprete& root, const std::string& win) {
    if (root.principal() == nullptr || root.entero({"winfo", "exists", win}) != 1) return nullptr;
    const std::string id = root.texto({"winfo", "id", win});
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(id.c_str(), nullptr, 16)));
}

bool de_este_programa(HWND h) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    return pid == ::GetCurrentProcessId();
}

// The popup menu's window class, the system's own.
constexpr wchar_t CLASE_MENU[] = L"#32768";
constexpr UINT INTERVALO_BUSCA_MS = 20;
constexpr int BUSCAS_MENU = 50;  // a second for the menu to show

UINT_PTR busca_menu = 0;
int buscas_restantes = 0;

bool bajo_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

BOOL CALLBACK buscar_menu(HWND h, LPARAM resultado) {
    wchar_t clase[16] = L"";
    if (::IsWindowVisible(h) && ::GetClassNameW(h, clase, 16) > 0 && std::wcscmp(clase, CLASE_MENU) == 0) {
        *reinterpret_cast<HWND*>(resultado) = h;
        return FALSE;
    }
    return TRUE;
}

void parar_busca_menu() {
    if (busca_menu != 0) ::KillTimer(nullptr, busca_menu);
    busca_menu = 0;
}

// Runs from the menu's own message loop, which dispatches timers.
void CALLBACK enfocar_menu(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), buscar_menu, reinterpret_cast<LPARAM>(&menu));
    if (menu != nullptr) {
        // Focusing the popup activates it too; the cover stays the active
        // window, so that no activation passes on to another window when the
        // popup hides, racing the window manager's own hand-back.
        const HWND activa = ::GetActiveWindow();
        ::SetFocus(menu);
        if (activa != nullptr && activa != menu) ::SetActiveWindow(activa);
    }
    if (menu != nullptr || --buscas_restantes <= 0) parar_busca_menu();
}

void devolver_primer_plano() {
    const HWND a = devolver_a;
    devolver_a = nullptr;
    // Only while the program is still in front: a window the user chose
    // meanwhile keeps the keyboard.
    const HWND ahora = ::GetForegroundWindow();
    if (a == nullptr || !::IsWindow(a) || (ahora != nullptr && !de_este_programa(ahora))) return;
    ::SetForegroundWindow(a);
}

}  // namespace

void sin_activar(tk::Interprete& root, const std::string& win) {
    try {
        const HWND propia = hwnd_de(root, win);
        if (propia == nullptr) return;
        const HWND marco = ::GetAncestor(propia, GA_ROOT);
        for (const HWND h : {hwnd_de(root, win + ".canvas"), propia, marco}) {
            if (h != nullptr) ::SetWindowSubclass(h, sin_activar_proc, ID_SUBCLASE, 0);
        }
        if (marco != propia) poner_estilo(marco, true);
    } catch (...) {
        // A window closed while it was built: nothing left to click.
    }
}

PrimerPlanoDelMenu::PrimerPlanoDelMenu(tk::Interprete& root, const std::string& win) : root_(root) {
    // Noted when the right button went down, before it activated the cover.
    const HWND anterior = delante_al_pulsar != nullptr ? delante_al_pulsar : ::GetForegroundWindow();
    delante_al_pulsar = nullptr;
    HWND tapadora = nullptr;
    try {
        tapadora = hwnd_de(root, win);
    } catch (...) {
    }
    if (tapadora == nullptr) return;
    const HWND marco = ::GetAncestor(tapadora, GA_ROOT);
    marco_ = marco;
    poner_estilo(marco, false);
    // The program received the click that opens the menu, so Windows lets
    // it come in front, where the click has not brought it already.
    if (::GetForegroundWindow() != marco) ::SetForegroundWindow(marco);
    // The desktop holds no keyboard to give back.
    if (anterior != nullptr && anterior != ::GetDesktopWindow() && anterior != ::GetShellWindow() &&
        !de_este_programa(anterior))
        anterior_ = anterior;
    // Only when another program had the keyboard: taking the X focus from
    // a window of this program would cancel the menu that it opens (Wine
    // cancels the modes of the foreground window whose X focus goes).
    if (anterior_ != nullptr && bajo_wine()) {
        parar_busca_menu();
        buscas_restantes = BUSCAS_MENU;
        busca_menu = ::SetTimer(nullptr, 0, INTERVALO_BUSCA_MS, enfocar_menu);
    }
}

PrimerPlanoDelMenu::~PrimerPlanoDelMenu() {
    parar_busca_menu();
    poner_estilo(static_cast<HWND>(marco_), true);
    if (anterior_ == nullptr) return;
    devolver_a = static_cast<HWND>(anterior_);
    try {
        root_.despues(ESPERA_DEVOLUCION_MS, [] { devolver_primer_plano(); });
    } catch (...) {
        devolver_primer_plano();
    }
}

void conservar_primer_plano() { devolver_a = nullptr; }

}  // namespace morvane
