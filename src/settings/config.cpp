#include "settings/config.h"

#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "settings/lectura.h"
#include "settings/rutas.h"
#include "settings/saneamiento.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

// The document in a file's text, completed; nullopt sends the caller to the defaults.
std::optional<Documento> interpretar(const std::string& texto) {
    // The parser would skip a byte-order mark; the file format has none.
    if (texto.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    if (!anidamiento_aceptable(texto)) return std::nullopt;
    Documento doc = Documento::parse(texto, nullptr, /*allow_exceptions=*/false);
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

// Ordinary files that a load found but could not use, by path: the first
// save that replaces one moves it aside, so a hand-edited file with a typo
// is never lost. Kept by path, not by document, so that both windows'
// saves and callers that name their own path all see it. The load reads it
// on the event loop, the writer on its thread; never destroyed, since a
// writer given up at the end may still be using it as the process ends.
struct Descartados {
    std::mutex m;
    std::set<std::filesystem::path> rutas;
};
Descartados& descartados() {
    static auto* d = new Descartados;
    return *d;
}

bool descartado(const std::filesystem::path& ruta) {
    const std::lock_guard<std::mutex> cerrojo(descartados().m);
    return descartados().rutas.contains(ruta);
}

void marcar_descartado(const std::filesystem::path& ruta, bool si) {
    const std::lock_guard<std::mutex> cerrojo(descartados().m);
    if (si) descartados().rutas.insert(ruta);
    else descartados().rutas.erase(ruta);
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
    Hallazgo hallazgo = Hallazgo::ausente;
    try {
        marcar_descartado(ruta, false);
        const Lectura l = leer_ajustes(ruta);
        hallazgo = l.hallazgo;
        if (hallazgo == Hallazgo::leido) {
            if (std::optional<Documento> doc = interpretar(l.texto)) return std::move(*doc);
        }
    } catch (...) {
        // Anything unexpected in reading or completing counts as unusable.
    }
    // Nothing there, or a special file, is never moved aside.
    try {
        if (hallazgo == Hallazgo::leido || hallazgo == Hallazgo::inutilizable) marcar_descartado(ruta, true);
    } catch (...) {
    }
    return documento_por_defecto();
}

Documento cargar_config() { return cargar_config(CONFIG_PATH); }

Escritura escribir_config(const std::filesystem::path& ruta, const std::string& texto) {
    try {
        const Escritura r = escribir_atomico(ruta, texto, descartado(ruta));
        if (r == Escritura::hecha) marcar_descartado(ruta, false);
        return r;
    } catch (...) {
        return Escritura::imposible;
    }
}

void guardar_config(const Documento& config, const std::filesystem::path& ruta) {
    try {
        escribir_config(ruta, a_texto_json(config));
    } catch (...) {
        // A failed save is ignored; the next change saves again.
    }
}

}  // namespace morvane
