// A long run of seeded random pointer input against the running program,
// under a window manager: drags that move and resize, menu choices, the
// open-file dialog, clicks beside open menus, pauses. After every action it
// checks what must always hold, and it ends by killing the program in a
// burst of saves and starting it again.
//
// MONKEY_SECONDS sets the length (60 by default); MONKEY_SEED replays a run.
#include <gtest/gtest.h>  // before Tk's headers, whose Xlib macros clash with its names

#include "settings/config.h"
#include "settings/documento.h"
#include "settings/formato_json.h"
#include "support/carpeta.h"
#include "support/guardados.h"
#include "support/menu_medido.h"
#include "support/proceso.h"
#include "support/servidor_x.h"
#include "texts/textos.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

using namespace std::chrono_literals;
using morvane::Documento;
using prueba::Geometria;
using Reloj = std::chrono::steady_clock;

namespace {

constexpr int ANCHO_PANTALLA = 1920, ALTO_PANTALLA = 1080;
// Windows stay within this size, so that both fit on the screen together.
constexpr int ANCHO_MAXIMO = 520, ALTO_MAXIMO = 260;
// Longer than Tk's double-click time: two presses on one window this far
// apart never close it.
constexpr auto ENTRE_PULSACIONES = 650ms;
constexpr auto ESPERA = 8s;

long entorno(const char* nombre, long por_defecto) {
    const char* v = std::getenv(nombre);
    return v && *v ? std::strtol(v, nullptr, 10) : por_defecto;
}

uint64_t semilla() {
    const char* v = std::getenv("MONKEY_SEED");
    if (v && *v) return std::strtoull(v, nullptr, 10);
    return (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

// Resident memory of a process in KiB, from /proc (0 when gone).
long rss_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string linea; std::getline(in, linea);) {
        if (linea.rfind("VmRSS:", 0) == 0) return std::strtol(linea.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// The X resources that one process holds on the server, by type.
struct RecursosX {
    int ventanas = -1, pixmaps = -1, total = -1;
    std::map<std::string, int> por_tipo;
};

std::string en_texto(const std::map<std::string, int>& m) {
    std::string r;
    for (const auto& [tipo, n] : m) r += (r.empty() ? "" : ", ") + tipo + " " + std::to_string(n);
    return r;
}

RecursosX recursos_x(pid_t pid) {
    RecursosX r;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return r;
    XResClientIdSpec todos{0, XRES_CLIENT_ID_PID_MASK};
    long n = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(d, 1, &todos, &n, &ids) == Success) {
        for (long i = 0; i < n; ++i) {
            if (XResGetClientIdType(&ids[i]) != XRES_CLIENT_ID_PID || XResGetClientPid(&ids[i]) != pid) continue;
            int tipos = 0;
            XResType* t = nullptr;
            // The 1.0 requests answer true on success, the 1.2 ones Success.
            if (!XResQueryClientResources(d, ids[i].spec.client, &tipos, &t)) break;
            r.ventanas = r.pixmaps = r.total = 0;
            for (int k = 0; k < tipos; ++k) {
                char* nombre = XGetAtomName(d, t[k].resource_type);
                const std::string s = nombre ? nombre : "";
                XFree(nombre);
                if (s == "WINDOW") r.ventanas = static_cast<int>(t[k].count);
                if (s == "PIXMAP") r.pixmaps = static_cast<int>(t[k].count);
                r.total += static_cast<int>(t[k].count);
                r.por_tipo[s] = static_cast<int>(t[k].count);
            }
            XFree(t);
            break;
        }
        XResClientIdsDestroy(n, ids);
    }
    XCloseDisplay(d);
    return r;
}

bool visible(const std::string& nombre) { return !prueba::ventanas_llamadas(nombre).empty(); }

std::optional<Geometria> unica(const std::string& nombre) {
    const auto ids = prueba::ventanas_llamadas(nombre);
    if (ids.size() != 1) return std::nullopt;
    return prueba::geometria(ids[0]);
}

// Any posted menu: Tk names the menu windows after the menus ("menu1",
// "menu2") and their submenus ("color", "idioma").
bool hay_menu() { return visible("menu[0-9]+") || visible("color") || visible("idioma"); }

bool dentro(const Geometria& g, int x, int y) { return x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h; }

// The edges that a press at (x, y) in a w x h window moves: the compass
// letters of the hit region, or "" for a move.
std::string region(int x, int y, int w, int h, bool resize) {
    if (!resize) return "";
    const bool izq = x <= 8, der = x >= w - 8, arr = y <= 8, aba = y >= h - 8;
    if (arr && izq) return "nw";
    if (arr && der) return "ne";
    if (aba && izq) return "sw";
    if (aba && der) return "se";
    if (izq) return "w";
    if (der) return "e";
    if (arr) return "n";
    if (aba) return "s";
    return "";
}

Geometria arrastrada(const std::string& bordes, Geometria g, int dx, int dy) {
    if (bordes.empty()) return {g.x + dx, g.y + dy, g.w, g.h};
    Geometria r = g;
    const auto tiene = [&](char c) { return bordes.find(c) != std::string::npos; };
    if (tiene('e')) r.w = std::max(20, g.w + dx);
    if (tiene('s')) r.h = std::max(15, g.h + dy);
    if (tiene('w')) {
        r.w = std::max(20, g.w - dx);
        r.x = g.x + (g.w - r.w);
    }
    if (tiene('n')) {
        r.h = std::max(15, g.h - dy);
        r.y = g.y + (g.h - r.h);
    }
    return r;
}

// Windows may go partly off the screen, past any edge, as long as enough
// of them stays on it to be reached.
bool en_pantalla(const Geometria& g) {
    const int ancho = std::min(g.x + g.w, ANCHO_PANTALLA) - std::max(g.x, 0);
    const int alto = std::min(g.y + g.h, ALTO_PANTALLA) - std::max(g.y, 0);
    return ancho >= std::min(g.w, 60) && alto >= std::min(g.h, 30) && g.w <= ANCHO_MAXIMO && g.h <= ALTO_MAXIMO;
}

// Files the program may leave beside itself: itself and its settings file.
std::set<std::string> archivos(const std::filesystem::path& carpeta) {
    std::set<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) r.insert(e.path().filename().string());
    return r;
}

// Logos the dialog is given: pictures of each format, and one file that is
// no picture at all.
const std::vector<std::string> IMAGENES = {"azul.jpg",      "entrelazada.png", "gris.jpg", "gris16.png",
                                           "paleta.bmp",    "paleta.png",      "rgb.bmp",  "rgba.png",
                                           "progresiva.jpg", "animable.gif"};
const std::string NO_IMAGEN = "generar.py";

class Mono {
public:
    explicit Mono(uint64_t semilla) : azar_(semilla) {
        disposicion_ = prueba::medir_menu();
        std::filesystem::copy_file(MORVANE_EXE, carpeta_ / "morvane");
    }

    // --- the program -------------------------------------------------------

    void iniciar() {
        proceso_ = std::make_unique<prueba::Proceso>(std::vector<std::string>{(carpeta_ / "morvane").string()},
                                                     carpeta_.ruta());
        ids_.clear();
        ASSERT_TRUE(prueba::esperar_hasta(
            [&] { return prueba::ventanas_llamadas("v1").size() == 1 && prueba::ventanas_llamadas("v2").size() == 1; },
            20s))
            << "the cover windows did not appear";
        for (const char* k : {"v1", "v2"}) ids_[k] = prueba::ventanas_llamadas(k).front();
        prueba::dormir(300ms);
    }

    pid_t pid() { return proceso_->pid(); }
    std::filesystem::path archivo() const { return carpeta_ / "morvane_config.json"; }

    // --- the model: the document the program holds -------------------------

    Geometria modelo(const std::string& k) const {
        const Documento& r = doc_[k];
        return {r["x"].get<int>(), r["y"].get<int>(), r["w"].get<int>(), r["h"].get<int>()};
    }
    std::string idioma() const { return doc_["idioma"].get<std::string>(); }
    std::string texto(std::string_view clave) const { return std::string(morvane::texto(idioma(), clave)); }

    // The program saves the document as it now is.
    void guarda() {
        historia_.push_back(morvane::a_texto_json(doc_));
        ++guardados_;
    }

    // --- invariants --------------------------------------------------------

    // Waits until the file is the last document the program should have
    // saved (or absent before the first save), then checks everything else.
    void comprobar(const std::string& accion) {
        SCOPED_TRACE(accion);
        ASSERT_TRUE(proceso_->vivo()) << "the program died";
        const std::string esperado = historia_.empty() ? "" : historia_.back();
        std::string leido;
        // Each save is one rename onto the file: as many as were asked for,
        // the last one holding the model.
        const bool igual = prueba::esperar_hasta(
            [&] {
                if (escrituras_.contar() < guardados_) return false;
                leido = std::filesystem::exists(archivo()) ? prueba::leer(archivo()) : "";
                return leido == esperado;
            },
            espera_);
        ASSERT_EQ(escrituras_.contar(), guardados_) << "saves seen and saves asked for";
        ASSERT_TRUE(igual) << "settings file\n  is: " << leido << "\n  expected: " << esperado;
        if (!leido.empty()) {
            const Documento releido = Documento::parse(leido);
            ASSERT_EQ(morvane::a_texto_json(releido), leido) << "not in the program's one-line form";
            ASSERT_TRUE(std::all_of(leido.begin(), leido.end(),
                                    [](char c) { return c >= 0x20 && c <= 0x7E; }))
                << "not one line of ASCII";
        }
        ASSERT_EQ(archivos(carpeta_.ruta()), archivos_esperados()) << "stray files beside the program";
        for (const char* k : {"v1", "v2"}) {
            std::optional<Geometria> g;
            prueba::esperar_hasta([&] { return (g = prueba::geometria(ids_[k])) == modelo(k); }, ESPERA);
            ASSERT_TRUE(g.has_value()) << k << " is gone";
            // The file's record, the model and the screen agree (the file
            // holds the model once anything was saved).
            ASSERT_EQ(*g, modelo(k)) << k;
            ASSERT_GE(g->w, 20) << k;
            ASSERT_GE(g->h, 15) << k;
        }
        ASSERT_TRUE(prueba::esperar_hasta([] { return !hay_menu(); }, 3s)) << "a menu stayed posted";
        muestrear();
    }

    std::set<std::string> archivos_esperados() const {
        std::set<std::string> r = restos_;
        r.insert("morvane");
        if (!historia_.empty()) r.insert("morvane_config.json");
        return r;
    }

    void muestrear() {
        const long rss = rss_kib(pid());
        const RecursosX x = recursos_x(pid());
        ASSERT_GT(x.ventanas, 0) << "the program's X resources could not be read";
        if (primera_rss_ == 0) {
            primera_rss_ = rss;
            primeras_x_ = x;
        }
        ultima_rss_ = rss;
        ultimas_x_ = x;
        if (!calentado_) return;
        if (base_rss_ == 0) {
            base_rss_ = rss;
            base_x_ = x;
        }
        max_rss_ = std::max(max_rss_, rss);
        max_x_.ventanas = std::max(max_x_.ventanas, x.ventanas);
        max_x_.pixmaps = std::max(max_x_.pixmaps, x.pixmaps);
        max_x_.total = std::max(max_x_.total, x.total);
        // A posted menu or an open dialog adds a few windows for a moment;
        // anything that keeps growing passes these bounds soon.
        ASSERT_LE(x.ventanas, base_x_.ventanas + 12) << "X windows keep growing";
        ASSERT_LE(x.pixmaps, base_x_.pixmaps + 12) << "X pixmaps keep growing";
#ifndef MORVANE_SANITIZE
        // The sanitizer's quarantine holds freed memory, so only the plain
        // build is held to a bound.
        ASSERT_LE(rss, base_rss_ + 6 * 1024) << "memory keeps growing (KiB)";
#endif
    }

    // --- pointer input -----------------------------------------------------

    // A point of window k that the other window does not cover, drawn by
    // `elegir` (in window coordinates), or nullopt after a few tries.
    std::optional<std::pair<int, int>> punto_libre(const std::string& k,
                                                   const std::function<std::pair<int, int>(Geometria)>& elegir) {
        const Geometria g = modelo(k), otra = modelo(k == "v1" ? "v2" : "v1");
        for (int i = 0; i < 30; ++i) {
            const auto [x, y] = elegir(g);
            if (x < 0 || y < 0 || x >= g.w || y >= g.h) continue;
            const Geometria pantalla{0, 0, ANCHO_PANTALLA, ALTO_PANTALLA};
            if (dentro(pantalla, g.x + x, g.y + y) && !dentro(otra, g.x + x, g.y + y)) return std::pair{x, y};
        }
        return std::nullopt;
    }

    // Any point of window k that the other does not cover: drawn at random
    // first, then looked for in order, so that a window left with a small
    // piece on screen, or mostly under the other, is still reached.
    std::optional<std::pair<int, int>> punto_libre_cualquiera(const std::string& k) {
        if (auto p = punto_libre(k, [&](Geometria g) { return std::pair{uniforme(0, g.w - 1), uniforme(0, g.h - 1)}; })) {
            return p;
        }
        const Geometria g = modelo(k);
        for (int y = 0; y < g.h; y += 3) {
            for (int x = 0; x < g.w; x += 3) {
                if (auto p = punto_libre(k, [x, y](Geometria) { return std::pair{x, y}; })) return p;
            }
        }
        return std::nullopt;
    }

    int uniforme(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }
    bool moneda(double p = 0.5) { return std::bernoulli_distribution(p)(azar_); }
    std::string ventana_al_azar() { return moneda() ? "v1" : "v2"; }

    void antes_de_pulsar(const std::string& k) {
        const auto desde = Reloj::now() - ultima_suelta_[k];
        if (desde < ENTRE_PULSACIONES) std::this_thread::sleep_for(ENTRE_PULSACIONES - desde);
    }

    // Press on window k at (x, y) of the window, move by (dx, dy) in a few
    // steps, release; the model follows.
    void arrastre(const std::string& k, int x, int y, int dx, int dy, bool rapido = false) {
        const Geometria g = modelo(k);
        antes_de_pulsar(k);
        prueba::mover_puntero(g.x + x, g.y + y);
        prueba::dormir(rapido ? 10ms : 40ms);
        prueba::pulsar(1);
        const int pasos = rapido ? uniforme(1, 3) : uniforme(1, 12);
        for (int i = 1; i <= pasos; ++i) {
            prueba::mover_puntero(g.x + x + dx * i / pasos, g.y + y + dy * i / pasos);
            if (!rapido) prueba::dormir(std::chrono::milliseconds(uniforme(0, 30)));
        }
        if (!rapido) prueba::dormir(std::chrono::milliseconds(uniforme(0, 80)));
        prueba::soltar(1);
        ultima_suelta_[k] = Reloj::now();
        const Geometria r = arrastrada(region(x, y, g.w, g.h, doc_[k]["resize"].get<bool>()), g, dx, dy);
        doc_[k]["x"] = r.x;
        doc_[k]["y"] = r.y;
        doc_[k]["w"] = r.w;
        doc_[k]["h"] = r.h;
        guarda();
    }

    // A displacement that keeps the window on the screen and the pointer
    // too; nullopt when none is found.
    std::optional<std::pair<int, int>> desplazamiento(const std::string& k, int x, int y, int alcance) {
        const Geometria g = modelo(k);
        const std::string bordes = region(x, y, g.w, g.h, doc_[k]["resize"].get<bool>());
        for (int i = 0; i < 40; ++i) {
            const int dx = uniforme(-alcance, alcance), dy = uniforme(-alcance, alcance);
            const int px = g.x + x + dx, py = g.y + y + dy;
            if (px < 0 || py < 0 || px >= ANCHO_PANTALLA || py >= ALTO_PANTALLA) continue;
            if (en_pantalla(arrastrada(bordes, g, dx, dy))) return std::pair{dx, dy};
        }
        return std::nullopt;
    }

    // --- the menu ----------------------------------------------------------

    std::optional<Geometria> abrir_menu(const std::string& k) {
        const auto p = punto_libre(k, [&](Geometria g) { return std::pair{uniforme(0, g.w - 1), uniforme(0, g.h - 1)}; });
        if (!p) return std::nullopt;
        const Geometria g = modelo(k);
        prueba::mover_puntero(g.x + p->first, g.y + p->second);
        prueba::dormir(40ms);
        prueba::clic(3);
        std::optional<Geometria> m;
        if (!prueba::esperar_hasta([&] { return (m = unica("menu[0-9]+")).has_value(); }, espera_) && !rafaga_)
            ADD_FAILURE() << "no menu after a right click on " << k;
        if (m) {
            EXPECT_EQ(m->h, disposicion_.alto) << "the menu's entries differ from the ones measured";
        }
        return m;
    }

    void pulsar_en(int x, int y) {
        prueba::mover_puntero(x, y);
        prueba::dormir(60ms);
        prueba::clic(1);
    }

    std::optional<Geometria> abrir_submenu(const Geometria& m, int cascada) {
        pulsar_en(m.x + 30, m.y + disposicion_.medio[cascada]);
        const std::string nombre = cascada == prueba::COLOR ? "color" : "idioma";
        std::optional<Geometria> s;
        if (!prueba::esperar_hasta([&] { return (s = unica(nombre)).has_value(); }, espera_) && !rafaga_)
            ADD_FAILURE() << "no " << nombre << " submenu";
        return s;
    }

    // A choice of the color or language submenu of window k's menu.
    bool elegir_en_submenu(const std::string& k, int cascada, int entrada) {
        const auto m = abrir_menu(k);
        if (!m) return false;
        const auto s = abrir_submenu(*m, cascada);
        if (!s) return false;
        pulsar_en(s->x + 20, s->y + disposicion_.medio_sub[entrada]);
        if (cascada == prueba::COLOR) {
            doc_["color"] = entrada == prueba::BLANCO ? "white" : "black";
        } else {
            doc_["idioma"] = entrada == prueba::ESPANOL ? "es" : "en";
        }
        guarda();
        return true;
    }

    bool elegir(const std::string& k, int entrada) {
        const auto m = abrir_menu(k);
        if (!m) return false;
        pulsar_en(m->x + 30, m->y + disposicion_.medio[entrada]);
        return true;
    }

    // Waits for a dialog titled `titulo`, puts the pointer over it, types
    // `texto` (if any) and presses `tecla`; true once it has gone.
    bool contestar(const std::string& titulo, const std::string& texto, const std::string& tecla) {
        std::optional<Geometria> d;
        EXPECT_TRUE(prueba::esperar_hasta([&] { return (d = unica(titulo)).has_value(); }, ESPERA))
            << "no window titled " << titulo;
        if (!d) return false;
        prueba::mover_puntero(d->x + d->w / 2, d->y + d->h / 2);
        prueba::dormir(250ms);
        if (!texto.empty()) prueba::teclear(texto, 4);
        prueba::estado_de({"xdotool", "key", tecla});
        const bool cerrado = prueba::esperar_hasta([&] { return !visible(titulo); }, ESPERA);
        EXPECT_TRUE(cerrado) << titulo << " stayed open";
        return cerrado;
    }

    // --- the actions -------------------------------------------------------

    std::string accion_al_azar() {
        struct Opcion {
            const char* nombre;
            int peso;
        };
        static const Opcion OPCIONES[] = {
            {"hover", 8},          {"move", 24},      {"edge", 20},        {"resize mode", 8},
            {"color", 7},          {"language", 7},   {"logo", 5},         {"logo cancelled", 3},
            {"logo not a picture", 2}, {"remove logo", 4}, {"click beside menu", 7}, {"pause", 5},
        };
        int total = 0;
        for (const Opcion& o : OPCIONES) total += o.peso;
        int r = uniforme(0, total - 1);
        for (const Opcion& o : OPCIONES) {
            if (r < o.peso) return o.nombre;
            r -= o.peso;
        }
        return "pause";
    }

    // Runs one action; returns a short description of what it did.
    std::string hacer(const std::string& accion) {
        const std::string k = ventana_al_azar();
        std::ostringstream d;
        d << accion << " " << k;
        if (accion == "hover") {
            const int n = uniforme(1, 6);
            for (int i = 0; i < n; ++i) {
                const Geometria g = modelo(moneda() ? "v1" : "v2");
                prueba::mover_puntero(std::clamp(g.x + uniforme(-10, g.w + 10), 0, ANCHO_PANTALLA - 1),
                                      std::clamp(g.y + uniforme(-10, g.h + 10), 0, ALTO_PANTALLA - 1));
                prueba::dormir(std::chrono::milliseconds(uniforme(0, 60)));
            }
        } else if (accion == "move" || accion == "edge") {
            const bool borde = accion == "edge";
            // Edge drags start within 10 pixels of an edge, moves anywhere;
            // whatever the resize mode makes of the point is what happens.
            const auto p = punto_libre(k, [&](Geometria g) {
                if (!borde) return std::pair{uniforme(0, g.w - 1), uniforme(0, g.h - 1)};
                const int x = moneda() ? uniforme(0, 10) : moneda() ? g.w - 1 - uniforme(0, 10) : uniforme(0, g.w - 1);
                const int y = moneda() ? uniforme(0, 10) : moneda() ? g.h - 1 - uniforme(0, 10) : uniforme(0, g.h - 1);
                return std::pair{x, y};
            });
            if (!p) return d.str() + ": covered";
            const auto mv = desplazamiento(k, p->first, p->second, borde ? 120 : 400);
            if (!mv) return d.str() + ": no room";
            const Geometria g = modelo(k);
            d << " at " << p->first << "," << p->second << " by " << mv->first << "," << mv->second << " ["
              << region(p->first, p->second, g.w, g.h, doc_[k]["resize"].get<bool>()) << "]";
            arrastre(k, p->first, p->second, mv->first, mv->second, moneda(0.25));
        } else if (accion == "resize mode") {
            if (!elegir(k, prueba::REDIMENSIONAR)) return d.str() + ": covered";
            doc_[k]["resize"] = !doc_[k]["resize"].get<bool>();
            guarda();
        } else if (accion == "color") {
            const int e = uniforme(0, 1);
            d << (e == prueba::BLANCO ? " white" : " black");
            if (!elegir_en_submenu(k, prueba::COLOR, e)) return d.str() + ": covered";
        } else if (accion == "language") {
            const int e = uniforme(0, 1);
            d << (e == prueba::ESPANOL ? " es" : " en");
            if (!elegir_en_submenu(k, prueba::IDIOMA, e)) return d.str() + ": covered";
        } else if (accion == "logo" || accion == "logo cancelled" || accion == "logo not a picture") {
            const std::string titulo = texto("dialog_title");
            if (!elegir(k, prueba::INSERTAR_LOGO)) return d.str() + ": covered";
            if (accion == "logo cancelled") {
                contestar(titulo, "", "Escape");
            } else if (accion == "logo") {
                const std::string nombre = IMAGENES[static_cast<size_t>(uniforme(0, int(IMAGENES.size()) - 1))];
                const std::string ruta = std::string(MORVANE_FIXTURES) + "/imagen/" + nombre;
                d << " " << nombre;
                if (contestar(titulo, ruta, "Return")) {
                    doc_[k]["logo"] = ruta;
                    guarda();
                }
            } else {
                const std::string error = texto("error_image_title");
                if (contestar(titulo, std::string(MORVANE_FIXTURES) + "/imagen/" + NO_IMAGEN, "Return")) {
                    contestar(error, "", "Return");
                }
            }
        } else if (accion == "remove logo") {
            if (!elegir(k, prueba::QUITAR_LOGO)) return d.str() + ": covered";
            doc_[k]["logo"] = nullptr;
            guarda();
        } else if (accion == "click beside menu") {
            const auto m = abrir_menu(k);
            if (!m) return d.str() + ": covered";
            std::optional<Geometria> s;
            if (moneda()) {
                s = abrir_submenu(*m, moneda() ? prueba::COLOR : prueba::IDIOMA);
                if (!s) return d.str() + ": no submenu";
            }
            int x = 0, y = 0;
            do {
                // Often on a cover window: the click must reach only the menu.
                const Geometria g = modelo(ventana_al_azar());
                if (moneda()) {
                    x = g.x + uniforme(0, g.w - 1);
                    y = g.y + uniforme(0, g.h - 1);
                } else {
                    x = uniforme(0, ANCHO_PANTALLA - 1);
                    y = uniforme(0, ALTO_PANTALLA - 1);
                }
                x = std::clamp(x, 0, ANCHO_PANTALLA - 1);
                y = std::clamp(y, 0, ALTO_PANTALLA - 1);
            } while (dentro(*m, x, y) || (s && dentro(*s, x, y)));
            d << " at " << x << "," << y;
            pulsar_en(x, y);
        } else {
            const int ms = uniforme(50, 1500);
            d << " " << ms << " ms";
            prueba::dormir(std::chrono::milliseconds(ms));
        }
        return d.str();
    }

    // --- the end: a kill in a burst of saves -------------------------------

    void matar_en_rafaga() {
        const size_t confirmado = historia_.size();  // the file holds historia_[confirmado - 1]
        const int tras_ms = uniforme(100, 5000);
        std::atomic<bool> muerto{false};
        const pid_t victima = pid();
        std::thread asesino([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(tras_ms));
            ::kill(victima, SIGKILL);
            muerto = true;
        });
        rafaga_ = true;
        espera_ = 1s;
        int n = 0;
        while (!muerto) {
            const std::string k = n % 2 == 0 ? "v1" : "v2";
            switch (uniforme(0, 2)) {
                case 0: {
                    const auto p = punto_libre(k, [&](Geometria g) { return std::pair{g.w / 2, g.h / 2}; });
                    const auto mv = p ? desplazamiento(k, p->first, p->second, 60) : std::nullopt;
                    if (mv) arrastre(k, p->first, p->second, mv->first, mv->second, true);
                    break;
                }
                case 1:
                    elegir_en_submenu(k, prueba::COLOR, uniforme(0, 1));
                    break;
                default:
                    elegir_en_submenu(k, prueba::IDIOMA, uniforme(0, 1));
            }
            ++n;
        }
        asesino.join();
        proceso_->esperar(5s);
        rafaga_ = false;
        espera_ = ESPERA;
        std::cout << "[ monkey   ] killed after " << tras_ms << " ms of a burst of " << n << " actions ("
                  << historia_.size() - confirmado << " saves asked for)\n";
        prueba::estado_de({"xdotool", "mouseup", "1"});
        prueba::mover_puntero(5, ALTO_PANTALLA - 5);

        // The file is whole and is one of the documents saved since the last
        // one seen on disk.
        ASSERT_TRUE(std::filesystem::exists(archivo()));
        const std::string texto = prueba::leer(archivo());
        const auto desde = historia_.begin() + static_cast<long>(std::max<size_t>(confirmado, 1)) - 1;
        const auto hallado = std::find(desde, historia_.end(), texto);
        ASSERT_NE(hallado, historia_.end()) << "after the kill the file holds a document never saved:\n" << texto;
        // A save cut short leaves its temporary file, until the next save.
        for (const std::string& f : archivos(carpeta_.ruta())) {
            if (archivos_esperados().contains(f)) continue;
            ASSERT_TRUE(f.starts_with("morvane_config.json.tmp-")) << "stray file after the kill: " << f;
            restos_.insert(f);
        }

        // Started again, the program shows that document.
        doc_ = Documento::parse(texto);
        historia_.erase(hallado + 1, historia_.end());
        guardados_ = escrituras_.contar();  // those that were made before the kill
        iniciar();
        if (::testing::Test::HasFatalFailure()) return;
        comprobar("restart");
        if (::testing::Test::HasFatalFailure()) return;
        // A click saves (the place it did not change) and takes the
        // leftovers of the killed save away.
        const auto p = punto_libre_cualquiera("v1");
        ASSERT_TRUE(p.has_value());
        arrastre("v1", p->first, p->second, 0, 0);
        const size_t restos = restos_.size();
        restos_.clear();
        comprobar("a click after the restart");
        std::cout << "[ monkey   ] restarted on the document of save request " << (hallado - historia_.begin() + 1)
                  << "; " << guardados_ << " saves made in all; " << restos
                  << " temporary files of a cut save were left and then removed\n";
    }

    prueba::Disposicion disposicion_;
    prueba::Carpeta carpeta_;
    prueba::Guardados escrituras_{carpeta_.ruta()};
    std::unique_ptr<prueba::Proceso> proceso_;
    std::map<std::string, std::string> ids_;
    std::mt19937_64 azar_;
    Documento doc_ = morvane::documento_por_defecto();
    std::vector<std::string> historia_;  // every text saved, in order
    int guardados_ = 0;
    std::map<std::string, Reloj::time_point> ultima_suelta_;
    // In the final burst the program may die under any step: waits are
    // short and a missing menu is no failure.
    bool rafaga_ = false;
    std::set<std::string> restos_;  // files a killed save may leave
    std::chrono::milliseconds espera_ = ESPERA;
    bool calentado_ = false;
    long primera_rss_ = 0, base_rss_ = 0, ultima_rss_ = 0, max_rss_ = 0;
    RecursosX primeras_x_, base_x_, ultimas_x_, max_x_;
};

}  // namespace

TEST(monkey_e2e_test, random_pointer_input_keeps_the_program_whole) {
    const uint64_t s = semilla();
    const long segundos = entorno("MONKEY_SECONDS", 60);
    std::cout << "[ monkey   ] MONKEY_SEED=" << s << " MONKEY_SECONDS=" << segundos << std::endl;
    RecordProperty("seed", std::to_string(s));
    prueba::ServidorX servidor(/*con_gestor=*/true);
    prueba::mover_puntero(5, ALTO_PANTALLA - 5);
    Mono mono(s);
    mono.iniciar();
    if (HasFatalFailure()) return;
    mono.comprobar("start");

    const auto inicio = Reloj::now();
    const auto fin = inicio + std::chrono::seconds(segundos);
    // Memory and X resources settle once every kind of action has run a few
    // times: the bounds hold from a quarter of the run on, and not before the
    // file dialog has opened once (Tk keeps its X windows for the next time).
    const auto calentado = inicio + std::chrono::seconds(std::max(20L, segundos / 4));
    std::map<std::string, int> cuenta;
    int acciones = 0;
    std::vector<std::string> ultimas;
    auto informe = inicio + 5min;  // a line of figures every five minutes
    while (Reloj::now() < fin) {
        const std::string accion = mono.accion_al_azar();
        const std::string hecho = mono.hacer(accion);
        ultimas.push_back(hecho);
        if (ultimas.size() > 8) ultimas.erase(ultimas.begin());
        ++acciones;
        ++cuenta[accion];
        const bool dialogo_abierto = cuenta.contains("logo") || cuenta.contains("logo cancelled") ||
                                     cuenta.contains("logo not a picture");
        if (!mono.calentado_ && Reloj::now() >= calentado && dialogo_abierto) mono.calentado_ = true;
        mono.comprobar("action " + std::to_string(acciones) + ": " + hecho);
        if (Reloj::now() >= informe) {
            informe += 5min;
            std::cout << "[ monkey   ] " << std::chrono::duration_cast<std::chrono::seconds>(Reloj::now() - inicio).count()
                      << " s: " << acciones << " actions, " << mono.guardados_ << " saves, RSS " << mono.ultima_rss_
                      << " KiB, X windows " << mono.ultimas_x_.ventanas << ", pixmaps " << mono.ultimas_x_.pixmaps
                      << std::endl;
        }
        if (HasFailure()) {
            std::cout << "[ monkey   ] failed at action " << acciones << "; the last ones:\n";
            for (const auto& u : ultimas) std::cout << "               " << u << "\n";
            break;
        }
    }
    std::cout << "[ monkey   ] " << acciones << " actions, " << mono.guardados_ << " saves in "
              << std::chrono::duration_cast<std::chrono::seconds>(Reloj::now() - inicio).count() << " s:";
    for (const auto& [a, n] : cuenta) std::cout << " " << a << " " << n << ";";
    std::cout << "\n[ monkey   ] RSS KiB: start " << mono.primera_rss_ << ", after warm-up " << mono.base_rss_
              << ", max " << mono.max_rss_ << ", end " << mono.ultima_rss_ << "\n";
    std::cout << "[ monkey   ] X windows: start " << mono.primeras_x_.ventanas << ", after warm-up "
              << mono.base_x_.ventanas << ", max " << mono.max_x_.ventanas << ", end " << mono.ultimas_x_.ventanas
              << "; pixmaps: start " << mono.primeras_x_.pixmaps << ", after warm-up " << mono.base_x_.pixmaps
              << ", max " << mono.max_x_.pixmaps << ", end " << mono.ultimas_x_.pixmaps
              << "\n[ monkey   ] all X resources at start: " << en_texto(mono.primeras_x_.por_tipo)
              << "\n[ monkey   ] all X resources at end: " << en_texto(mono.ultimas_x_.por_tipo) << std::endl;
    if (HasFailure()) return;
    mono.matar_en_rafaga();
}
