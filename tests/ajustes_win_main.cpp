// The settings file on Windows, cross-built by ajustes_win.cmake and run
// under Wine when it is there: save and load in a folder whose name is not
// ASCII, the kept-aside copy of a discarded file, and the files that the
// load must not read or the save must not replace. Exit status 0 when all
// hold; each failure is named on the standard error.
#include "settings/config.h"
#include "settings/formato_json.h"
#include "settings/rutas.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace

int main() {
    const std::string defecto = a_texto_json(documento_por_defecto());
    comprobar(fs::exists(BASE_DIR / "ajustes_win.exe"), "BASE_DIR is the executable's folder");

    // "Música ロゴ": the folder's name is handed to Windows as UTF-16.
    const fs::path carpeta = BASE_DIR / fs::path(u8"M\u00fasica \u30ed\u30b4");
    fs::remove_all(carpeta);
    fs::create_directory(carpeta);
    const fs::path ruta = carpeta / "morvane_config.json";

    Documento d = cargar_config(ruta);
    comprobar(a_texto_json(d) == defecto && !fs::exists(ruta), "absent file: defaults, nothing written");
    d["v1"]["logo"] = "C:\\Users\\Jos\u00e9\\logo.png";
    guardar_config(d, ruta);
    comprobar(leer(ruta) == a_texto_json(d), "save writes the one-line form");
    comprobar(cargar_config(ruta) == d, "load reads back what was saved");
    comprobar(archivos_en(carpeta) == 1, "absent file: no kept-aside copy, no temporary file");

    // A typo by hand: kept aside at the first save, once.
    const std::string tecleado = R"({"idioma": "en",, "color": "white"})";
    escribir(ruta, tecleado);
    d = cargar_config(ruta);
    comprobar(a_texto_json(d) == defecto, "broken file: defaults");
    d["color"] = "white";
    guardar_config(d, ruta);
    comprobar(leer(ruta_resguardo(ruta)) == tecleado, "broken file kept aside with its old bytes");
    comprobar(leer(ruta) == a_texto_json(d), "main file holds the document");
    escribir(ruta_resguardo(ruta), "older");
    guardar_config(d, ruta);
    comprobar(leer(ruta_resguardo(ruta)) == "older", "second save leaves the kept-aside copy alone");

    // A read-only file is read and never written.
    escribir(ruta, R"({"idioma": "en"})");
    ::SetFileAttributesW(ruta.c_str(), FILE_ATTRIBUTE_READONLY);
    d = cargar_config(ruta);
    comprobar(d["idioma"] == "en", "read-only file is read");
    guardar_config(d, ruta);
    comprobar(leer(ruta) == R"({"idioma": "en"})", "read-only file is not replaced");
    ::SetFileAttributesW(ruta.c_str(), FILE_ATTRIBUTE_NORMAL);

    // Too large, or a folder: defaults; a folder is never replaced nor moved.
    escribir(ruta, std::string((1 << 20) + 1, ' ') + "{}");
    comprobar(a_texto_json(cargar_config(ruta)) == defecto, "file over 1 MiB: defaults");
    fs::remove(ruta);
    fs::remove(ruta_resguardo(ruta));
    fs::create_directory(ruta);
    d = cargar_config(ruta);
    comprobar(a_texto_json(d) == defecto, "folder in the way: defaults");
    guardar_config(d, ruta);
    comprobar(fs::is_directory(ruta) && archivos_en(carpeta) == 1, "folder in the way: save refused, nothing moved");

    fs::remove_all(carpeta);
    return fallos == 0 ? 0 : 1;
}
