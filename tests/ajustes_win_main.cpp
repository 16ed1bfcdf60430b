// The settings file on Windows, cross-built by ajustes_win.cmake and run
// under Wine when it is there: save and load in a folder whose name is not
// ASCII, the kept-aside copy of a discarded file, the files that the load
// must not read or the save must not replace, and the leftover of a save
// killed midway. Exit status 0 when all hold; each failure is named on the
// standard error.
#include "settings/config.h"
#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "settings/rutas.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <chrono>
#include <iterator>
#include <set>
#include <string>
#include <thread>

using namespace morvane;
namespace fs = std::filesystem;

namespace {

int fallos = 0;

void comprobar(bool bien, const char* que) {
    if (!bien) {
        std::fprintf(stderr, "FAILED: %s\n", que);
        ++fallos;
    }
}

std::string leer(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void escribir(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

long archivos_en(const fs::path& carpeta) {
    return static_cast<long>(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
}

std::set<std::wstring> nombres_en(const fs::path& carpeta) {
    std::set<std::wstring> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.insert(e.path().filename().native());
    return r;
}

// "Música ロゴ": the folder's name is handed to Windows as UTF-16.
fs::path carpeta_de_prueba() { return BASE_DIR / fs::path(u8"M\u00fasica \u30ed\u30b4"); }
fs::path ruta_matada() { return carpeta_de_prueba() / "matado" / "morvane_config.json"; }

// A save killed midway, as a crash or the task manager ends one: this
// program again, saving a document too large to finish before it is ended
// once its temporary file is there. Its leftover goes with the next
// process's first save into the folder; the user's files beside it stay.
void guardado_matado() {
    const fs::path ruta = ruta_matada();
    fs::create_directories(ruta.parent_path());
    escribir(ruta, "old");
    std::wstring linea = L"\"" + (BASE_DIR / "ajustes_win.exe").native() + L"\" guardar";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        comprobar(false, "killed save: the saving process starts");
        return;
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (archivos_en(ruta.parent_path()) < 2 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::TerminateProcess(pi.hProcess, 9);
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    comprobar(leer(ruta) == "old", "killed save: the old file is whole");

    std::set<std::wstring> antes = nombres_en(ruta.parent_path());
    antes.erase(L"morvane_config.json");
    const std::wstring resto = antes.size() == 1 ? *antes.begin() : L"";
    const std::wstring prefijo = L"morvane_config.json.tmp-";
    comprobar(resto.size() == prefijo.size() + 6 && resto.starts_with(prefijo),
              "killed save: its leftover is named as on POSIX systems, the file's name, .tmp- and six letters");

    const std::set<std::wstring> del_usuario = {L"morvane_config.json.backup", L"morvane_config.json.tmp-copia",
                                                L"morvane_config.json.tmp-abc", L"morvane_config.json.tmp-abcdefg"};
    for (const auto& n : del_usuario) escribir(ruta.parent_path() / n, "mine");
    comprobar(escribir_atomico(ruta, "{}") == Escritura::hecha, "killed save: the next save succeeds");
    std::set<std::wstring> esperado = del_usuario;
    esperado.insert(L"morvane_config.json");
    comprobar(nombres_en(ruta.parent_path()) == esperado, "killed save: the next save removes its leftover alone");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "guardar") {
        escribir_atomico(ruta_matada(), std::string(size_t(1) << 28, ' '));
        return 0;
    }
    // The defaults as the file holds them, written out here rather than taken from the code under test.
    const std::string defecto =
        R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false}, )"
        R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, )"
        R"("idioma": "es", "color": "black"})";
    comprobar(fs::exists(BASE_DIR / "ajustes_win.exe"), "BASE_DIR is the executable's folder");

    const fs::path carpeta = carpeta_de_prueba();
    fs::remove_all(carpeta);
    fs::create_directory(carpeta);
    const fs::path ruta = carpeta / "morvane_config.json";
    // What the program's start-up hands its load and its saves.
    ArchivosVistos vistos;

    Documento d = cargar_config(ruta, vistos);
    comprobar(a_texto_json(d) == defecto && !fs::exists(ruta), "absent file: defaults, nothing written");
    d["v1"]["logo"] = "C:\\Users\\Jos\u00e9\\logo.png";
    guardar_config(d, ruta, vistos);
    comprobar(leer(ruta) == a_texto_json(d), "save writes the one-line form");
    comprobar(cargar_config(ruta, vistos) == d, "load reads back what was saved");
    comprobar(archivos_en(carpeta) == 1, "absent file: no kept-aside copy, no temporary file");

    // A typo by hand: kept aside at the first save, once.
    const std::string tecleado = R"({"idioma": "en",, "color": "white"})";
    escribir(ruta, tecleado);
    d = cargar_config(ruta, vistos);
    comprobar(a_texto_json(d) == defecto, "broken file: defaults");
    d["color"] = "white";
    guardar_config(d, ruta, vistos);
    comprobar(leer(ruta_resguardo(ruta)) == tecleado, "broken file kept aside with its old bytes");
    comprobar(leer(ruta) == a_texto_json(d), "main file holds the document");
    escribir(ruta_resguardo(ruta), "older");
    guardar_config(d, ruta, vistos);
    comprobar(leer(ruta_resguardo(ruta)) == "older", "second save leaves the kept-aside copy alone");

    // A read-only file is read and never written.
    escribir(ruta, R"({"idioma": "en"})");
    ::SetFileAttributesW(ruta.c_str(), FILE_ATTRIBUTE_READONLY);
    d = cargar_config(ruta, vistos);
    comprobar(d["idioma"] == "en", "read-only file is read");
    guardar_config(d, ruta, vistos);
    comprobar(leer(ruta) == R"({"idioma": "en"})", "read-only file is not replaced");
    ::SetFileAttributesW(ruta.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Too large, or a folder: defaults; a folder is never replaced nor moved.
    escribir(ruta, std::string((1 << 20) + 1, ' ') + "{}");
    comprobar(a_texto_json(cargar_config(ruta, vistos)) == defecto, "file over 1 MiB: defaults");
    fs::remove(ruta);
    fs::remove(ruta_resguardo(ruta));
    fs::create_directory(ruta);
    d = cargar_config(ruta, vistos);
    comprobar(a_texto_json(d) == defecto, "folder in the way: defaults");
    guardar_config(d, ruta, vistos);
    comprobar(fs::is_directory(ruta) && archivos_en(carpeta) == 1, "folder in the way: save refused, nothing moved");

    guardado_matado();

    fs::remove_all(carpeta);
    return fallos == 0 ? 0 : 1;
}
