/* Holds a file open as a sync client or a virus scanner does for a moment:
 * opens it for reading with the share mode given, writes "held" to a report
 * file once it is open, keeps it open for the milliseconds given, closes it
 * and writes "free". Exit status 2 when the file cannot be opened.
 *
 *   retenedor.exe FILE SHARE MS REPORT   (SHARE: FILE_SHARE_* bits, 1 = reading only, 7 = all) */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static void informar(const wchar_t* informe, const char* linea) {
    FILE* f = _wfopen(informe, L"ab");
    if (!f) return;
    fputs(linea, f);
    fclose(f);
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 1;
    const DWORD compartir = (DWORD)wcstoul(argv[2], NULL, 10);
    const DWORD ms = (DWORD)wcstoul(argv[3], NULL, 10);
    HANDLE h = CreateFileW(argv[1], GENERIC_READ, compartir, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        char linea[64];
        snprintf(linea, sizeof linea, "error %lu\n", (unsigned long)GetLastError());
        informar(argv[4], linea);
        return 2;
    }
    informar(argv[4], "held\n");
    Sleep(ms);
    CloseHandle(h);
    informar(argv[4], "free\n");
    return 0;
}
