// Windows: Tk hands WM_MOUSEACTIVATE to DefWindowProcW, which answers
// MA_ACTIVATE, so every click would make a cover the foreground window and
// take the keyboard from the DJ software. The toplevel's own Tk window (its
// `winfo id`) answers MA_NOACTIVATE instead: a click on the canvas inside it
// reaches it through the canvas's DefWindowProcW, which asks the parent
// first. That window lives as long as the toplevel, while Tk may rebuild the
// wrapper above it (and its extended styles, where WS_EX_NOACTIVATE would
// have to be kept), and the answer is the one Wine honours too.
#include "window/activacion.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

namespace morvane {

namespace {

constexpr UINT_PTR ID_SUBCLASE = 0x4d6f7276;  // any number of ours, per window

// After the menu closes the command of a chosen entry still has to run (Tk
// runs it from the WM_COMMAND that the menu posted); the give-back waits for
// it, so that a dialog it opens can keep the foreground.
constexpr int ESPERA_DEVOLUCION_MS = 100;

// The window to give the foreground back to, while a give-back is pending.
HWND devolver_a = nullptr;

LRESULT CALLBACK sin_activar_proc(HWND h, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
    if (mensaje == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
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
        if (const HWND h = hwnd_de(root, win)) ::SetWindowSubclass(h, sin_activar_proc, ID_SUBCLASE, 0);
    } catch (...) {
        // A window closed while it was built: nothing left to click.
    }
}

PrimerPlanoDelMenu::PrimerPlanoDelMenu(tk::Interprete& root, const std::string& win) : root_(root) {
    const HWND anterior = ::GetForegroundWindow();
    HWND tapadora = nullptr;
    try {
        tapadora = hwnd_de(root, win);
    } catch (...) {
    }
    if (tapadora == nullptr) return;
    // The program received the click that opens the menu, so Windows lets
    // it come in front.
    ::SetForegroundWindow(::GetAncestor(tapadora, GA_ROOT));
    if (anterior != nullptr && !de_este_programa(anterior)) anterior_ = anterior;
}

PrimerPlanoDelMenu::~PrimerPlanoDelMenu() {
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
