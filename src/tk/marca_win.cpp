// Windows: the mark is a mutex named after it in the session's own
// namespace ("Local\"), owned by the program's thread: Windows abandons it
// when the process ends, however, and the next start that waits on it gets
// it. The holder is reached through a message-only window named after the
// mark, whose messages Tcl's event loop dispatches; an ending holder, its
// loop stopped, keeps the mutex unanswered until its last save has landed.
#include "tk/marca.h"

#include <windows.h>

namespace tk {

namespace {

constexpr wchar_t CLASE[] = L"MorvaneMarca";
constexpr UINT PEDIDO = WM_APP + 1;

std::wstring ancho(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

struct Marca::Estado {
    std::wstring nombre;
    HANDLE mutex = nullptr;
    bool mutex_propio = false;
    HWND ventana = nullptr;
    bool propia = false;
    bool aviso_pendiente = false;
    Accion al_pedir;

    void crear_ventana();
    void destruir_ventana();
    void avisar();
};

namespace {

extern "C" void al_estar_inactivo(void* cd) {
    try {
        static_cast<Marca::Estado*>(cd)->avisar();
    } catch (...) {
        // A request that fails ends alone; the next one tries again.
    }
}

LRESULT CALLBACK procedimiento(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != PEDIDO) return DefWindowProcW(hwnd, msg, wp, lp);
    auto* m = reinterpret_cast<Marca::Estado*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!m || !m->propia) return 0;
    if (m->al_pedir && !m->aviso_pendiente) {
        m->aviso_pendiente = true;
        Tcl_DoWhenIdle(al_estar_inactivo, m);
    }
    return 1;
}

}  // namespace

void Marca::Estado::crear_ventana() {
    if (ventana) return;
    WNDCLASSW clase{};
    clase.lpfnWndProc = procedimiento;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.lpszClassName = CLASE;
    RegisterClassW(&clase);  // fails harmlessly when registered already
    ventana = CreateWindowExW(0, CLASE, nombre.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (ventana) SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Marca::Estado::destruir_ventana() {
    if (!ventana) return;
    SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
    DestroyWindow(ventana);
    ventana = nullptr;
}

void Marca::Estado::avisar() {
    aviso_pendiente = false;
    if (al_pedir) al_pedir();
}

Marca::Marca(Interprete&, const std::string& nombre) : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    e.nombre = ancho("Morvane_" + nombre);
    e.mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + e.nombre).c_str());
}

Marca::~Marca() {
    Estado& e = *estado_;
    Tcl_CancelIdleCall(al_estar_inactivo, &e);
    e.destruir_ventana();
    if (e.mutex) {
        if (e.mutex_propio) ReleaseMutex(e.mutex);
        CloseHandle(e.mutex);
    }
}

bool Marca::tomar() {
    Estado& e = *estado_;
    if (e.propia) return true;
    // Without a mutex (the system refused one) there is no telling: the
    // start runs as it did before there were marks.
    const DWORD r = e.mutex ? WaitForSingleObject(e.mutex, 0) : WAIT_OBJECT_0;
    if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) return false;
    e.mutex_propio = e.mutex != nullptr;
    e.propia = true;
    e.crear_ventana();
    return true;
}

void Marca::forzar() {
    Estado& e = *estado_;
    e.propia = true;
    e.crear_ventana();
}

bool Marca::pedir(std::chrono::milliseconds plazo) {
    const Estado& e = *estado_;
    HWND duena = FindWindowExW(HWND_MESSAGE, nullptr, CLASE, e.nombre.c_str());
    if (!duena) return false;
    DWORD_PTR respuesta = 0;
    const UINT ms = static_cast<UINT>(plazo.count() > 0 ? plazo.count() : 1);
    return SendMessageTimeoutW(duena, PEDIDO, 0, 0, SMTO_ABORTIFHUNG, ms, &respuesta) != 0 && respuesta == 1;
}

void Marca::al_pedir(Accion fn) { estado_->al_pedir = std::move(fn); }

}  // namespace tk
