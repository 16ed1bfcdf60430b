/*
 * Checks the settings code by a round trip through three files in the caller's folder: the raw
 * input is loaded and saved, then that save is loaded and saved again. Each step needs the one
 * before, and the first broken rule ends the check with its text.
 */
#include "propiedades.h"
#include "settings/config.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace morvane::fuzz {

namespace {

namespace fs = std::filesystem;

// An absent file gives nullopt, an empty one "", so a save that never happened can be told from an
// empty one.
std::optional<std::string> leer(const fs::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void escribir(const fs::path& ruta, const std::string& contenido) {
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << contenido;
}

std::string completo(const Documento& d) {
    if (!d.is_object()) return "the document is no object";
    for (const char* v : {"v1", "v2"}) {
        if (!d.contains(v) || !d[v].is_object()) return std::string("no record ") + v;
        for (const char* m : {"w", "h", "x", "y", "logo", "resize"})
            if (!d[v].contains(m)) return std::string("record ") + v + " lacks " + m;
    }
    for (const char* m : {"idioma", "color"})
        if (!d.contains(m)) return std::string("no member ") + m;
    return "";
}

}  // namespace

std::string comprobar_ajustes(const fs::path& carpeta, const std::string& contenido) {
    const fs::path archivo = carpeta / "morvane_config.json";
    const fs::path primero = carpeta / "guardado.json", segundo = carpeta / "guardado_otra_vez.json";
    std::error_code ec;
    // Files left by the previous input go first, or a save that wrote nothing would pass with the
    // old contents.
    for (const fs::path& p : {archivo, primero, segundo}) fs::remove(p, ec);
    escribir(archivo, contenido);

    const Documento doc = cargar_config(archivo);
    if (std::string f = completo(doc); !f.empty()) return "load: " + f;
    guardar_config(doc, primero);
    const std::optional<std::string> a = leer(primero);
    if (!a || a->empty()) return "the loaded document was not saved";
    // Both tests are needed for bytes above 0x7f: 0xE9 is -23 where char is signed and fails the
    // first, 233 where it is unsigned and fails the second. A line break fails too.
    for (const char c : *a)
        if (c < 0x20 || c > 0x7e) return "the save holds a byte that is no printable ASCII: " + std::to_string(+c);

    const Documento otra_vez = cargar_config(primero);
    if (std::string f = completo(otra_vez); !f.empty()) return "load of the save: " + f;
    guardar_config(otra_vez, segundo);
    const std::optional<std::string> b = leer(segundo);
    // A missing second save is nullopt, which differs from the text in a, so it is reported here
    // as well.
    if (b != a) return "saving what was loaded from a save changed it:\n" + *a + "\n" + b.value_or("(nothing)");
    return "";
}

}  // namespace morvane::fuzz
