/* What a Windows system (or Wine) does with a replace by POSIX semantics
 * (SetFileInformationByHandle, FileRenameInfoEx, Windows 10 1809 and later)
 * beside the same request by classic semantics (FileRenameInfo, which reads
 * the same structure: a check of its layout) and a MoveFileExW, while the
 * file being replaced is held
 * open: by nobody, by a reader that shares reading only (1), and by one
 * that shares everything (7). Prints one line per case; changes nothing but
 * files of its own in the folder given.
 *
 *   x86_64-w64-mingw32-gcc -municode -static renombre_posix.c -o renombre_posix.exe
 *   wine renombre_posix.exe FOLDER */
#include <windows.h>

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

struct renombre {
    DWORD flags; /* FILE_RENAME_INFO's union of ReplaceIfExists and Flags */
    HANDLE raiz;
    DWORD longitud;
    WCHAR nombre[1];
};

static void escribir(const wchar_t* ruta, const char* texto) {
    HANDLE h = CreateFileW(ruta, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD n = 0;
    WriteFile(h, texto, (DWORD)strlen(texto), &n, NULL);
    CloseHandle(h);
}

static void leer(const wchar_t* ruta, char* texto, size_t cap) {
    HANDLE h = CreateFileW(ruta, GENERIC_READ, 7, NULL, OPEN_EXISTING, 0, NULL);
    DWORD n = 0;
    texto[0] = 0;
    if (h == INVALID_HANDLE_VALUE) return;
    ReadFile(h, texto, (DWORD)cap - 1, &n, NULL);
    texto[n] = 0;
    CloseHandle(h);
}

static const char* const NOMBRES[] = {"MoveFileExW", "FileRenameInfo classic", "FileRenameInfoEx POSIX"};

/* modo: 0 MoveFileExW, 1 FileRenameInfo, 2 FileRenameInfoEx with POSIX semantics */
static void caso(const wchar_t* carpeta, DWORD compartir, int modo) {
    wchar_t destino[MAX_PATH], temporal[MAX_PATH];
    swprintf(destino, MAX_PATH, L"%ls\\destino.txt", carpeta);
    swprintf(temporal, MAX_PATH, L"%ls\\destino.txt.tmp-sonda", carpeta);
    escribir(destino, "old");
    escribir(temporal, "new");
    HANDLE lector = INVALID_HANDLE_VALUE;
    if (compartir) lector = CreateFileW(destino, GENERIC_READ, compartir, NULL, OPEN_EXISTING, 0, NULL);
    BOOL bien;
    DWORD error = 0;
    if (modo) {
        HANDLE t = CreateFileW(temporal, GENERIC_WRITE | DELETE, 0, NULL, OPEN_EXISTING, 0, NULL);
        const size_t largo = wcslen(destino);
        const size_t bytes = offsetof(struct renombre, nombre) + (largo + 1) * sizeof(WCHAR);
        struct renombre* r = calloc(1, bytes + 8);
        r->flags = modo == 2 ? 0x1 | 0x2 : 1; /* REPLACE_IF_EXISTS | POSIX_SEMANTICS, or ReplaceIfExists */
        r->longitud = (DWORD)(largo * sizeof(WCHAR));
        memcpy(r->nombre, destino, largo * sizeof(WCHAR));
        bien = SetFileInformationByHandle(t, (FILE_INFO_BY_HANDLE_CLASS)(modo == 2 ? 22 : 3), r, (DWORD)bytes);
        if (!bien) error = GetLastError();
        free(r);
        CloseHandle(t);
    } else {
        bien = MoveFileExW(temporal, destino, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!bien) error = GetLastError();
    }
    char texto[16];
    if (lector != INVALID_HANDLE_VALUE) CloseHandle(lector);
    leer(destino, texto, sizeof texto);
    printf("%-28s holder share %lu: %s (error %lu), the file holds \"%s\"\n",
           NOMBRES[modo], (unsigned long)compartir,
           bien ? "replaced" : "refused", (unsigned long)error, texto);
    DeleteFileW(temporal);
    DeleteFileW(destino);
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 1;
    const DWORD modos[] = {0, 1, 7};
    for (int modo = 2; modo >= 0; --modo)
        for (int i = 0; i < 3; ++i) caso(argv[1], modos[i], modo);
    return 0;
}
