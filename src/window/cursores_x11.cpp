// Tk on X11 knows only the X cursor font: other names than on Windows, and
// no diagonal double arrow at all. The two diagonals are drawn here and
// handed to Tk as XBM files that live only until Tk has read them. Tk keeps
// a loaded cursor under its descriptor string (per display) while a reference to
// it is held, and this file holds one for the life of the interpreter, so
// every later -cursor with the same string comes from that cache.
#include "window/cursores.h"

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace morvane {
namespace {

// Font cursors with the look of the Windows names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> DE_LA_FUENTE{{
    {"size_we", "sb_h_double_arrow"},
    {"size_ns", "sb_v_double_arrow"},
}};

// What a diagonal shows when it cannot be drawn (no usable temp folder).
constexpr std::string_view DIAGONAL_DE_RESERVA = "sizing";

constexpr int LADO = 15;
constexpr int CENTRO = 7;  // the hot spot, on both axes

// The arrow from top left to bottom right; its mirror is the other diagonal.
constexpr std::array<std::string_view, LADO> FLECHA_NW_SE{
    "...............",
    ".#######.......",
    ".######........",
    ".#####.........",
    ".####..........",
    ".###.#.........",
    ".##...#........",
    ".#.....#.....#.",
    "........#...##.",
    ".........#.###.",
    "..........####.",
    ".........#####.",
    "........######.",
    ".......#######.",
    "...............",
};

using Forma = std::array<std::array<bool, LADO>, LADO>;

Forma dibujo(bool espejo) {
    Forma f{};
    for (int y = 0; y < LADO; ++y)
        for (int x = 0; x < LADO; ++x) f[y][x] = FLECHA_NW_SE[y][espejo ? LADO - 1 - x : x] == '#';
    return f;
}

// The mask: the shape grown by one pixel, so a white rim shows it on black.
Forma contorno(const Forma& f) {
    Forma m{};
    for (int y = 0; y < LADO; ++y)
        for (int x = 0; x < LADO; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy >= 0 && yy < LADO && xx >= 0 && xx < LADO && f[yy][xx]) m[y][x] = true;
                }
    return m;
}

std::string xbm(const Forma& f, const std::string& nombre) {
    std::string s;
    for (const char* campo : {"_width", "_height"})
        s += "#define " + nombre + campo + " " + std::to_string(LADO) + "\n";
    for (const char* campo : {"_x_hot", "_y_hot"})
        s += "#define " + nombre + campo + " " + std::to_string(CENTRO) + "\n";
    s += "static unsigned char " + nombre + "_bits[] = {\n";
    for (int y = 0; y < LADO; ++y) {
        for (int byte = 0; byte * 8 < LADO; ++byte) {
            unsigned v = 0;
            for (int bit = 0; bit < 8 && byte * 8 + bit < LADO; ++bit)
                if (f[y][byte * 8 + bit]) v |= 1u << bit;  // the leftmost pixel is the lowest bit
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x,", v);
            s += hex;
        }
        s += "\n";
    }
    return s + "};\n";
}

bool escribir(const std::filesystem::path& ruta, const std::string& texto) {
    std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
    out << texto;
    out.close();
    return !out.fail();
}

// The descriptors of the drawn cursors that Tk holds for one interpreter.
struct Dibujados {
    bool intentado = false;
    std::map<std::string, std::string, std::less<>> descriptor;
};

constexpr const char* CLAVE_ASOCIADA = "morvane_cursores_dibujados";

extern "C" void borrar_dibujados(void* cd, Tcl_Interp*) { delete static_cast<Dibujados*>(cd); }

Dibujados& dibujados(Tcl_Interp* ip) {
    auto* d = static_cast<Dibujados*>(Tcl_GetAssocData(ip, CLAVE_ASOCIADA, nullptr));
    if (!d) {
        d = new Dibujados;
        Tcl_SetAssocData(ip, CLAVE_ASOCIADA, borrar_dibujados, d);
    }
    return *d;
}

// "@source mask fg bg" as a Tcl list, so any path survives Tk's parsing.
std::string descriptor_de(const std::filesystem::path& fuente, const std::filesystem::path& mascara) {
    return tk::lista({"@" + fuente.string(), mascara.string(), "black", "white"}).str();
}

// Tk reads the files once here; the reference taken is never given back.
void cargar(tk::Interprete& tk, Dibujados& d) {
    d.intentado = true;
    Tk_Window principal = tk.principal();
    if (!principal) return;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::absolute(std::filesystem::temp_directory_path(ec), ec);
    if (ec) return;
    std::string plantilla = (base / "morvane-cursores-XXXXXX").string();
    if (!::mkdtemp(plantilla.data())) return;
    const std::filesystem::path carpeta = plantilla;
    for (const auto& [nombre, espejo] : {std::pair<std::string, bool>{"size_nw_se", false}, {"size_ne_sw", true}}) {
        const Forma forma = dibujo(espejo);
        const std::filesystem::path fuente = carpeta / (nombre + ".xbm");
        const std::filesystem::path mascara = carpeta / (nombre + "_mask.xbm");
        if (!escribir(fuente, xbm(forma, nombre)) || !escribir(mascara, xbm(contorno(forma), nombre + "_mask")))
            continue;
        std::string descriptor = descriptor_de(fuente, mascara);
        tk::Obj valor(descriptor);
        if (Tk_AllocCursorFromObj(tk.tcl(), principal, valor.get()) == nullptr) {
            Tcl_ResetResult(tk.tcl());
            continue;
        }
        d.descriptor.emplace(nombre, std::move(descriptor));
    }
    std::filesystem::remove_all(carpeta, ec);
}

}  // namespace

std::string cursor_de_plataforma(tk::Interprete& tk, std::string_view nombre) {
    for (const auto& [windows, x11] : DE_LA_FUENTE)
        if (nombre == windows) return std::string(x11);
    if (nombre != "size_nw_se" && nombre != "size_ne_sw") return std::string(nombre);
    Dibujados& d = dibujados(tk.tcl());
    if (!d.intentado) cargar(tk, d);
    const auto it = d.descriptor.find(nombre);
    return std::string(it != d.descriptor.end() ? std::string_view(it->second) : DIAGONAL_DE_RESERVA);
}

}  // namespace morvane
