#include "settings/config.h"

#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "settings/rutas.h"
#include "settings/saneamiento.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace morvane {

namespace {

Documento registro_inicial(int x) {
    Documento r = Documento::object();
    r["w"] = 150;
    r["h"] = 40;
    r["x"] = x;
    r["y"] = 60;
    r["logo"] = nullptr;
    r["resize"] = false;
    return r;
}

struct Ventana {
    const char* clave;
    const Documento& inicial;
};

std::optional<std::string> leer_archivo(const std::filesystem::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    if (!in) return std::nullopt;
    std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return texto;
}

// Deeper nesting than any settings file needs; beyond it the JSON library's
// recursive copies could exhaust the stack, so such a file counts as unusable.
constexpr int PROFUNDIDAD_MAXIMA = 256;

bool anidamiento_aceptable(const std::string& texto) {
    int profundidad = 0;
    bool en_cadena = false;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (en_cadena) {
            if (c == '\\') ++i;
            else if (c == '"') en_cadena = false;
        } else if (c == '"') {
            en_cadena = true;
        } else if (c == '[' || c == '{') {
            if (++profundidad > PROFUNDIDAD_MAXIMA) return false;
        } else if (c == ']' || c == '}') {
            --profundidad;
        }
    }
    return true;
}

// Steps 2 to 5 of the load; nullopt sends the caller to the defaults.
std::optional<Documento> leer_documento(const std::filesystem::path& ruta) {
    const std::optional<std::string> texto = leer_archivo(ruta);
    if (!texto) return std::nullopt;
    // The parser would skip a byte-order mark; the file format has none.
    if (texto->starts_with("\xEF\xBB\xBF")) return std::nullopt;
    if (!anidamiento_aceptable(*texto)) return std::nullopt;
    Documento doc = Documento::parse(*texto, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;

    for (const Ventana& v : {Ventana{"v1", VENTANA_1_INICIAL}, Ventana{"v2", VENTANA_2_INICIAL}}) {
        if (!doc.contains(v.clave)) {
            doc[v.clave] = v.inicial;
            continue;
        }
        Documento& registro = doc[v.clave];
        if (!registro.is_object()) return std::nullopt;
        for (const auto& [clave, valor] : v.inicial.items()) {
            if (!registro.contains(clave)) registro[clave] = valor;
        }
        sanear_registro(registro, v.inicial);
    }
    if (!doc.contains("idioma")) doc["idioma"] = "es";
    if (!doc.contains("color")) doc["color"] = "black";
    return doc;
}

}  // namespace

const Documento VENTANA_1_INICIAL = registro_inicial(800);
const Documento VENTANA_2_INICIAL = registro_inicial(1000);

Documento documento_por_defecto() {
    Documento d = Documento::object();
    d["v1"] = VENTANA_1_INICIAL;
    d["v2"] = VENTANA_2_INICIAL;
    d["idioma"] = "es";
    d["color"] = "black";
    return d;
}

Documento cargar_config(const std::filesystem::path& ruta) {
    std::error_code ec;
    if (!std::filesystem::exists(ruta, ec)) return documento_por_defecto();
    try {
        if (std::optional<Documento> doc = leer_documento(ruta)) return std::move(*doc);
    } catch (...) {
        // Anything unexpected in reading or completing counts as unusable.
    }
    return documento_por_defecto();
}

Documento cargar_config() { return cargar_config(CONFIG_PATH); }

void guardar_config(const Documento& config, const std::filesystem::path& ruta) {
    try {
        escribir_atomico(ruta, a_texto_json(config));
    } catch (...) {
        // A failed save is ignored; the next change saves again.
    }
}

void guardar_config(const Documento& config) { guardar_config(config, CONFIG_PATH); }

}  // namespace morvane
