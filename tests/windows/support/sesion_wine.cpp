/*
 * Sets up the X server and the Wine session that the tests run in, and asks Windows about its
 * windows. Each question runs the helper program once through consulta(), and campos() splits the
 * lines it prints into named fields, from which the structs are filled; an answer is therefore a
 * snapshot that can be out of date by the next call. teclear() and captura() go to the X server
 * instead, through command-line tools.
 */
#include "support/sesion_wine.h"

#include "support/carpeta.h"
#include "support/proceso.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace prueba::wine {

namespace {

// An empty value counts as unset, so the run stops with a hint instead of going on with an empty
// path.
std::string variable(const char* nombre) {
    const char* v = std::getenv(nombre);
    if (!v || !*v) throw std::runtime_error(std::string(nombre) + " is not set: run this suite through scripts/test-windows");
    return v;
}

// Words "name=value" up to "titulo=", which takes the rest of the line.
std::map<std::string, std::string> campos(const std::string& linea) {
    std::map<std::string, std::string> m;
    // A Windows program may end its lines in CR LF and getline() leaves the CR, which would
    // otherwise become the last character of the title.
    if (!linea.empty() && linea.back() == '\r') return campos(linea.substr(0, linea.size() - 1));
    const auto t = linea.find(" titulo=");
    std::istringstream in(linea.substr(0, t));
    std::string palabra;
    in >> m["tipo"] >> m["hwnd"];
    // Words without "=" are skipped. In "punto 10 20 ventana=0x5", "tipo" is "punto", "hwnd" is
    // "10", the 20 is dropped and "ventana" is "0x5".
    while (in >> palabra) {
        const auto igual = palabra.find('=');
        if (igual != std::string::npos) m[palabra.substr(0, igual)] = palabra.substr(igual + 1);
    }
    // 8 is the length of " titulo=" with its leading space; the title may itself hold spaces and
    // "=".
    if (t != std::string::npos) m["titulo"] = linea.substr(t + 8);
    return m;
}

std::optional<Rect> leer_rect(const std::string& s) {
    Rect r;
    char c1, c2, c3;
    std::istringstream in(s);
    // "10,20,160,60" gives the four edges. "ninguna", printed for a window without a region, fails
    // at the first number and gives nothing.
    if (!(in >> r.izquierda >> c1 >> r.arriba >> c2 >> r.derecha >> c3 >> r.abajo)) return std::nullopt;
    return r;
}

// Takes the map by value because operator[] adds the names that are absent; such a field reads as
// empty text or false.
VentanaWindows ventana(std::map<std::string, std::string> m) {
    VentanaWindows v;
    v.hwnd = m["hwnd"];
    v.exe = m["exe"];
    v.clase = m["clase"];
    v.titulo = m["titulo"];
    v.visible = m["visible"] == "1";
    v.topmost = m["topmost"] == "1";
    v.toolwindow = m["toolwindow"] == "1";
    v.appwindow = m["appwindow"] == "1";
    v.rect = leer_rect(m["rect"]).value_or(Rect{});
    v.region = leer_rect(m["region"]);
    v.forma = m["forma"];
    v.dueno = m["dueno"];
    // Lines of child windows carry no "orden", and stoi() would throw on empty text.
    v.orden = m.count("orden") ? std::stoi(m["orden"]) : 0;
    return v;
}

// Through a file, not a pipe: the services that the first Wine process of a
// session starts inherit its output and would keep a pipe open for good.
std::string consulta(const std::vector<std::string>& argumentos) {
    static const Carpeta carpeta;
    std::vector<std::string> a{CONSULTA_EXE};
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    // `timeout` asks the program to end after 60 seconds and kills it 5 seconds later, so the 70
    // seconds below leave room for both.
    Proceso p(orden_wine(a, 60), {}, carpeta / "consulta.txt");
    p.esperar(std::chrono::seconds(70));
    return leer(carpeta / "consulta.txt");
}

}  // namespace

std::filesystem::path carpeta_descomprimida() { return variable("MORVANE_WINDOWS_DIR"); }

std::vector<std::string> orden_wine(const std::vector<std::string>& argumentos, int segundos) {
    std::vector<std::string> a{"timeout", "-k", "5", std::to_string(segundos), "wine"};
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    return a;
}

void SesionWine::SetUp() {
    // Called only for its exception, before any server is started.
    variable("WINEPREFIX");
    if (!con_monitores_) {
        servidor_ = std::make_unique<ServidorX>(con_gestor_);
    } else if (hay_xorg_de_prueba()) {
        monitores_ = std::make_unique<ServidorMonitores>();
    } else {
        // Monitors were asked for but there is no Xorg to provide them: both pointers stay null,
        // which TearDown() takes as nothing to end.
        return;
    }
    // Kept alive between the program's starts, so each start is warm.
    estado_de({"timeout", "30", "wineserver", "-p"});
    // The first Wine process of a session also starts Wine's own services;
    // let that happen here rather than inside the first test.
    consulta({"ventanas"});
    // After Wine's desktop process, which paints the screen black when it starts.
    char fondo[8];
    // "#", six hex digits and the final null fill the 8 bytes exactly.
    std::snprintf(fondo, sizeof fondo, "#%06x", FONDO);
    estado_de({"xsetroot", "-solid", fondo});
}

void SesionWine::TearDown() {
    if (!servidor_ && !monitores_) return;
    // Wine goes first, while the X server that its processes draw on is still there.
    estado_de({"timeout", "30", "wineserver", "-k"});
    servidor_.reset();
    monitores_.reset();
}

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.izquierda << ", " << r.arriba << ", " << r.derecha << ", " << r.abajo << ")";
}

std::vector<Rect> monitores_windows() {
    std::vector<Rect> r;
    std::istringstream in(consulta({"monitores"}));
    for (std::string l; std::getline(in, l);) {
        const auto p = l.find("rect=");
        // A rectangle that cannot be read still adds an entry, so the number of monitors stays
        // right.
        if (p != std::string::npos) r.push_back(leer_rect(l.substr(p + 5)).value_or(Rect{}));
    }
    return r;
}

std::vector<VentanaWindows> ventanas_windows() {
    std::vector<VentanaWindows> v;
    std::istringstream in(consulta({"ventanas"}));
    for (std::string l; std::getline(in, l);) {
        auto m = campos(l);
        if (m["tipo"] == "ventana") {
            v.push_back(ventana(m));
        } else if (m["tipo"] == "hijo" && !v.empty()) {
            // The helper prints the children right after their parent, so the last window added is
            // the parent.
            v.back().hijos.push_back(ventana(m));
        }
    }
    return v;
}

std::vector<VentanaWindows> ventanas_de_morvane() {
    std::vector<VentanaWindows> r;
    // Keeps the order of the helper's list, from the top of the Z order down.
    for (auto& v : ventanas_windows())
        if (v.visible && v.exe == "morvane.exe") r.push_back(std::move(v));
    return r;
}

std::optional<VentanaWindows> ventana_de_morvane(const std::string& titulo) {
    std::optional<VentanaWindows> r;
    for (auto& v : ventanas_de_morvane()) {
        if (v.titulo != titulo) continue;
        // Two visible windows with the same title give nothing rather than an arbitrary one of
        // them.
        if (r) return std::nullopt;
        r = std::move(v);
    }
    return r;
}

Delante ventana_delante() {
    std::istringstream in(consulta({"delante"}));
    std::string l;
    std::getline(in, l);
    auto m = campos(l);
    // With no window in front, the helper prints a null handle, so hwnd is "0x0" and the title is
    // empty.
    return {m["hwnd"], m["titulo"]};
}

// Only posts the message; the window may still be there on return, so callers have to wait for its
// end themselves.
void pedir_cierre(const std::string& hwnd) { consulta({"cerrar", hwnd}); }

EnPunto ventana_en(int x, int y) {
    std::istringstream in(consulta({"punto", std::to_string(x), std::to_string(y)}));
    std::string l;
    std::getline(in, l);
    // "punto X Y ventana=... clase=... raiz=... raiz_clase=... titulo=..."
    auto m = campos(l);
    // The title is that of the root window, not of the child found at the point.
    return {m["ventana"], m["clase"], m["raiz"], m["raiz_clase"], m["titulo"]};
}

}  // namespace prueba::wine

namespace prueba::wine {

// Characters outside ASCII are first given a key of their own by remapping punctuation keys, then
// xdotool types the whole text.
void teclear(const std::string& texto) {
    const auto faltan = fuera_de_ascii(texto);
    if (!faltan.empty()) {
        // Punctuation keys that the text does not use lend their places.
        const std::map<std::string, std::string> prestables{{"bracketleft", "[{"}, {"bracketright", "]}"},
                                                            {"grave", "`~"},       {"apostrophe", "'\""},
                                                            {"equal", "=+"},       {"comma", ",<"}};
        std::vector<std::string> teclas;
        std::istringstream in(salida_de({"xmodmap", "-pke"}));
        for (std::string l; std::getline(in, l);) {
            std::istringstream p(l);
            std::vector<std::string> w{std::istream_iterator<std::string>(p), {}};
            // In "keycode 34 = bracketleft braceleft", w[1] is the code and w[3] the unshifted
            // keysym; keys without a keysym have fewer than four words.
            if (w.size() < 4 || w[0] != "keycode") continue;
            const auto t = prestables.find(w[3]);
            // Both characters of the key are checked, plain and shifted, because remapping it
            // takes both away.
            if (t != prestables.end() && texto.find_first_of(t->second) == std::string::npos) teclas.push_back(w[1]);
        }
        std::vector<std::string> orden{"xmodmap"};
        for (size_t k = 0; k < faltan.size() && k < teclas.size(); ++k) {
            // Latin-1 keysyms are the code points; the rest are 0x1000000 + the code point.
            const uint32_t keysym = faltan[k] <= 0xFF ? faltan[k] : 0x1000000 + faltan[k];
            char hex[16];
            // é (U+00E9) gives 0xe9, and ő (U+0151) gives 0x1000151.
            std::snprintf(hex, sizeof hex, "0x%x", keysym);
            orden.insert(orden.end(), {"-e", "keycode " + teclas[k] + " = " + hex});
        }
        estado_de(orden);
        dormir(std::chrono::milliseconds(300));
    }
    estado_de({"xdotool", "type", "--delay", "40", texto});
}

void captura(const std::string& nombre) {
    const char* carpeta = std::getenv("MORVANE_WINE_CAPTURAS");
    // Without the variable no picture is taken, so tests can call this unconditionally.
    if (!carpeta || !*carpeta) return;
    std::filesystem::create_directories(carpeta);
    estado_de({"import", "-window", "root", (std::filesystem::path(carpeta) / (nombre + ".png")).string()});
}

}  // namespace prueba::wine
