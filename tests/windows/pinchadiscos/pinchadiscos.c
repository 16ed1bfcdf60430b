/* A stand-in for the DJ software: a plain window that the keyboard is used
 * in. It logs every character it receives and each change of whether it is
 * the foreground window, one line each, to a report file:
 *   "listo"       once it is shown (and asked to be in front)
 *   "tecla C"     a character received (WM_CHAR)
 *   "delante 1"   it became the foreground window; "delante 0": it no longer is
 *
 *   pinchadiscos.exe X Y W H REPORT */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static const wchar_t* informe;
static HWND ventana;
static int delante = -1;

static void informar(const char* linea) {
    FILE* f = _wfopen(informe, L"ab");
    if (!f) return;
    fputs(linea, f);
    fclose(f);
}

static void mirar_delante(void) {
    const int ahora = GetForegroundWindow() == ventana;
    if (ahora == delante) return;
    delante = ahora;
    informar(ahora ? "delante 1\n" : "delante 0\n");
}

static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_CHAR: {
        char linea[32];
        mirar_delante();
        snprintf(linea, sizeof linea, "tecla %c\n", (char)w);
        informar(linea);
        return 0;
    }
    case WM_TIMER:
        mirar_delante();
        return 0;
    case WM_DESTROY:
        informar("cerrada\n");
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(h, m, w, l);
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) return 1;
    informe = argv[5];
    WNDCLASSW c = {0};
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(NULL);
    c.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    c.lpszClassName = L"Pinchadiscos";
    if (!RegisterClassW(&c)) return 2;
    ventana = CreateWindowExW(0, L"Pinchadiscos", L"pinchadiscos", WS_OVERLAPPEDWINDOW, _wtoi(argv[1]), _wtoi(argv[2]),
                              _wtoi(argv[3]), _wtoi(argv[4]), NULL, NULL, c.hInstance, NULL);
    if (!ventana) return 2;
    ShowWindow(ventana, SW_SHOWNORMAL);
    SetForegroundWindow(ventana);
    SetTimer(ventana, 1, 50, NULL);
    informar("listo\n");
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
