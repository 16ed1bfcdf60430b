/*
 * Turns a settings document into JSON text by walking it with a stack of open containers. Scalars
 * are written as they are met, while an object or array leaves a frame that the main loop resumes
 * until its last child is out. Keys and string values share one path, which decodes a code point
 * at a time and escapes quotes, backslashes and whatever is not printable ASCII.
 */
#include "settings/formato_json.h"

#include <cstdint>
#include <vector>

namespace morvane {
namespace {

// Writes one UTF-16 unit, high digit first: 0x00E9 gives the digits 00e9. Bits above the low
// sixteen would be lost, so larger code points must be split beforehand.
void escapar_unidad(std::string& out, uint32_t u) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int d = 12; d >= 0; d -= 4) out += hex[(u >> d) & 0xF];
}

// Strings may come from Tcl, which writes U+0000 as C0 80 and characters
// above U+FFFF as two encoded surrogates; both decode here to the same
// escapes as proper UTF-8. A stray byte becomes U+FFFD rather than an error.
uint32_t siguiente_punto(const std::string& s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        n = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte sits at i + n, so a sequence cut off by the end of the string
    // stops here, before b reads past it.
    if (i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is skipped: E2 41 yields U+FFFD and then a plain A.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += n + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

void escribir_cadena(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = siguiente_punto(s, i);
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (cp >= 0x20 && cp <= 0x7E) {
            out += static_cast<char>(cp);
        } else if (cp > 0xFFFF) {
            // U+1F600 leaves v = 0xF600, whose upper bits give d83d and lower ten de00.
            const uint32_t v = cp - 0x10000;
            escapar_unidad(out, 0xD800 + (v >> 10));
            escapar_unidad(out, 0xDC00 + (v & 0x3FF));
        } else {
            // Also takes 0x7F, the remaining control characters and surrogates that arrived
            // encoded one by one, which keep their value.
            escapar_unidad(out, cp);
        }
    }
    out += '"';
}

void escribir_escalar(std::string& out, const Documento& v) {
    switch (v.type()) {
        case Documento::value_t::string: escribir_cadena(out, v.get_ref<const std::string&>()); break;
        case Documento::value_t::null: out += "null"; break;
        case Documento::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case Documento::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
        case Documento::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
        default: out += v.dump(); break;  // floats: the library's round-trip form
    }
}

}  // namespace

// Iterative, so a deeply nested hand-edited file cannot exhaust the stack.
std::string a_texto_json(const Documento& valor) {
    struct Marco {
        const Documento* contenedor;
        Documento::const_iterator it;
        bool primero;
    };
    std::string out;
    std::vector<Marco> pila;
    const auto abrir = [&](const Documento& v) {
        if (v.is_object() || v.is_array()) {
            out += v.is_object() ? '{' : '[';
            pila.push_back({&v, v.cbegin(), true});
        } else {
            escribir_escalar(out, v);
        }
    };
    abrir(valor);
    while (!pila.empty()) {
        Marco& m = pila.back();
        // An empty container ends on its first visit, giving {} or [].
        if (m.it == m.contenedor->cend()) {
            out += m.contenedor->is_object() ? '}' : ']';
            pila.pop_back();
            continue;
        }
        if (!m.primero) out += ", ";
        m.primero = false;
        if (m.contenedor->is_object()) {
            escribir_cadena(out, m.it.key());
            out += ": ";
        }
        const Documento& hijo = *m.it;
        // Stepping on now lets the parent resume at the next sibling; hijo refers into the
        // document, not the frame, so it outlives a regrown stack.
        ++m.it;
        abrir(hijo);  // may grow the stack: m is not used after this
    }
    return out;
}

}  // namespace morvane
