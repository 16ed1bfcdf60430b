#include "settings/config.h"

#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "settings/lectura.h"
#include "settings/saneamiento.h"

#include <memory>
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

Documento cargar_config(const std::filesystem::path& ruta, ArchivosVistos& vistos) {
    Hallazgo hallazgo = Hallazgo::ausente;
    try {
        vistos.marcar_descartado(ruta, false);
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
        if (hallazgo == Hallazgo::leido || hallazgo == Hallazgo::inutilizable) vistos.marcar_descartado(ruta, true);
    } catch (...) {
    }
    return documento_por_defecto();
}

Documento cargar_config(const std::filesystem::path& ruta) {
    ArchivosVistos vistos;
    return cargar_config(ruta, vistos);
}

Escritura escribir_config(const std::filesystem::path& ruta, const std::string& texto, ArchivosVistos& vistos) {
    try {
        const Escritura r = escribir_atomico(ruta, texto, vistos.descartado(ruta), &vistos);
        if (r == Escritura::hecha) vistos.marcar_descartado(ruta, false);
        return r;
    } catch (...) {
        return Escritura::imposible;
    }
}

void guardar_config(const Documento& config, const std::filesystem::path& ruta) {
    ArchivosVistos vistos;
    guardar_config(config, ruta, vistos);
}

void guardar_config(const Documento& config, const std::filesystem::path& ruta, ArchivosVistos& vistos) {
    try {
        escribir_config(ruta, a_texto_json(config), vistos);
    } catch (...) {
        // A failed save is ignored; the next change saves again.
    }
}

}  // namespace morvane
