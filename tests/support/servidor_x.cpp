/*
 * Runs test X servers as child processes and points DISPLAY at them. Window queries and pointer or
 * key input go through command-line tools such as xwininfo and xdotool, whose printed text is
 * parsed here, while pixels, the pointer position and key bindings use short Xlib connections
 * opened and closed within one function. Both routes reach whichever display DISPLAY names at that
 * moment, so a server object has to be built before the functions that look at its screen or act
 * on it.
 */
#include "support/servidor_x.h"

#include "support/carpeta.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace prueba {

namespace {

// Starts an X server whose arguments `argv` lack only the -displayfd that
// this adds; returns its display, which DISPLAY then names.
std::string iniciar_servidor(std::unique_ptr<Proceso>& servidor, std::vector<std::string> argv,
                             const std::filesystem::path& salida = {}) {
    // The server picks a free display number itself and writes it to this pipe. pipe() sets no
    // close-on-exec flag, so the write end stays open across exec and its number can be passed as
    // an argument.
    int tubo[2];
    if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
    // Goes in at index 1, straight after the program name, so argv must not be empty.
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(tubo[1])});
    servidor = std::make_unique<Proceso>(argv, std::filesystem::path(), salida);
    ::close(tubo[1]);
    // The loop ends at the newline or at end of file. The parent closes its own write end first:
    // while that stayed open, a server that died early would leave read() blocked instead of
    // giving an empty number.
    std::string numero;
    char c;
    while (::read(tubo[0], &c, 1) == 1 && c != '\n') numero += c;
    ::close(tubo[0]);
    if (numero.empty()) throw std::runtime_error(argv.front() + " did not start");
    // A server that writes "99" gives ":99". The environment change reaches this process and the
    // children it starts from now on.
    const std::string display = ":" + numero;
    ::setenv("DISPLAY", display.c_str(), 1);
    return display;
}

}  // namespace

ServidorX::ServidorX(bool con_gestor, int dpi) {
    // Copied into a string before iniciar_servidor overwrites the variable. An unset DISPLAY
    // leaves the optional empty, which the destructor tells apart from a set one.
    if (const char* d = std::getenv("DISPLAY")) display_anterior_ = d;
    // -noreset: left without clients, Xvfb resets itself for about 100 ms
    // and drops a client that connects meanwhile, as a program started just
    // after the last one ended does.
    std::vector<std::string> argv{"Xvfb", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"};
    if (dpi > 0) argv.insert(argv.end(), {"-dpi", std::to_string(dpi)});
    display_ = iniciar_servidor(xvfb_, argv);
    if (con_gestor) {
        gestor_ = std::make_unique<Proceso>(std::vector<std::string>{"openbox", "--sm-disable"});
        // xprop prints a line even when the property is missing, so output alone proves nothing;
        // "window id" appears once a window manager has announced itself on the root window.
        esperar_hasta([] { return !salida_de({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).empty() &&
                                  salida_de({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                                      std::string::npos; });
    }
}

ServidorX::~ServidorX() {
    // The window manager is a client of Xvfb, so it goes first, while its server still runs.
    gestor_.reset();
    xvfb_.reset();
    if (display_anterior_) {
        ::setenv("DISPLAY", display_anterior_->c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

namespace {

// One dummy device with room for a 4096x2160 screen; its monitor takes any
// timing, so every mode that gtf makes is accepted.
constexpr const char* CONFIGURACION_XORG = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "tarjeta"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "pantalla"
  Device "tarjeta"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2160
  EndSubSection
EndSection
)";

// The folder is made on the first call and lives until the process exits, so successive
// ServidorMonitores objects share it for configuration, log and output.
const std::filesystem::path& carpeta_xorg() {
    static const Carpeta carpeta;
    return carpeta.ruta();
}

}  // namespace

bool hay_xorg_de_prueba() {
    return ::geteuid() == 0 && std::filesystem::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so") &&
           !salida_de({"sh", "-c", "command -v Xorg xrandr gtf"}).empty();
}

ServidorMonitores::ServidorMonitores() {
    const std::filesystem::path configuracion = carpeta_xorg() / "xorg.conf";
    escribir(configuracion, CONFIGURACION_XORG);
    const std::filesystem::path registro = carpeta_xorg() / ("xorg-" + std::to_string(::getpid()) + ".log");
    // -sharevts -novtswitch: on a machine with a console, the test's Xorg
    // neither takes it over nor switches away from it.
    display_ = iniciar_servidor(xorg_, {"Xorg", "-config", configuracion.string(), "-noreset", "-nolisten", "tcp",
                                        "-sharevts", "-novtswitch", "-logfile", registro.string()},
                                carpeta_xorg() / "salida.txt");
}

ServidorMonitores::~ServidorMonitores() {
    // Asked to end, Xorg removes its lock file and socket.
    ::kill(xorg_->pid(), SIGTERM);
    // The wait comes before xorg_ is destroyed as a member, which gives the server time to act on
    // the signal.
    xorg_->esperar(std::chrono::seconds(5));
}

// Builds a single xrandr command that covers the outputs and the screen size together, and creates
// missing modes on the way. It can be called repeatedly on one server, because modos_ remembers
// which modes exist.
void ServidorMonitores::disponer(const std::vector<Geometria>& monitores) {
    std::vector<std::string> xrandr{"xrandr"};
    int ancho = 0, alto = 0;
    for (size_t i = 0; i < 16; ++i) {
        const std::string salida = "DUMMY" + std::to_string(i);
        if (i >= monitores.size()) {
            xrandr.insert(xrandr.end(), {"--output", salida, "--off"});
            continue;
        }
        const Geometria& m = monitores[i];
        const std::string modo = "prueba_" + std::to_string(m.w) + "x" + std::to_string(m.h);
        // xrandr refuses a second --newmode under the same name, so two monitors of equal size, or
        // a later layout, reuse the first mode.
        if (std::find(modos_.begin(), modos_.end(), modo) == modos_.end()) {
            // gtf's Modeline, whose first field is its own name.
            std::istringstream linea(salida_de({"gtf", std::to_string(m.w), std::to_string(m.h), "60"}));
            std::vector<std::string> campos;
            for (std::string c; linea >> c;) campos.push_back(c);
            const auto p = std::find(campos.begin(), campos.end(), "Modeline");
            // p + 2 skips the word Modeline and the quoted name, which modo replaces. Three fields
            // are the least that leave any timing to pass on.
            if (p == campos.end() || campos.end() - p < 3) throw std::runtime_error("gtf gave no Modeline");
            std::vector<std::string> nuevo{"xrandr", "--newmode", modo};
            nuevo.insert(nuevo.end(), p + 2, campos.end());
            if (estado_de(nuevo) != 0) throw std::runtime_error("xrandr --newmode " + modo);
            modos_.push_back(modo);
        }
        // A new mode belongs to no output until it is added, so this runs for each monitor, even
        // when the mode itself was made earlier.
        estado_de({"xrandr", "--addmode", salida, modo});  // fails harmlessly when already added
        xrandr.insert(xrandr.end(), {"--output", salida, "--mode", modo, "--pos",
                                     std::to_string(m.x) + "x" + std::to_string(m.y)});
        // The far edges give the screen size: 1920x1080 at (0, 0) beside 1280x1024 at (1920, 0)
        // makes ancho 3200 and alto 1080.
        ancho = std::max(ancho, m.x + m.w);
        alto = std::max(alto, m.y + m.h);
    }
    xrandr.insert(xrandr.end(), {"--fb", std::to_string(ancho) + "x" + std::to_string(alto)});
    if (estado_de(xrandr) != 0) throw std::runtime_error("xrandr could not lay the monitors out");
    // Asked once more, the server probes its outputs again and tells every
    // client: Wine's desktop misses a change made in one request otherwise,
    // and goes on reporting the monitors as they were.
    salida_de({"xrandr", "--listmonitors"});
}

// nombre lands inside a regular expression, so characters such as "." or "(" keep their special
// meaning. The anchors make "v1" match v1 but not v10.
std::vector<std::string> ventanas_llamadas(const std::string& nombre, bool solo_visibles) {
    std::vector<std::string> argv{"xdotool", "search"};
    if (solo_visibles) argv.push_back("--onlyvisible");
    argv.insert(argv.end(), {"--name", "^" + nombre + "$"});
    std::istringstream in(salida_de(argv));
    std::vector<std::string> ids;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) ids.push_back(l);
    return ids;
}

namespace {

// std::stoi skips the blanks after the label and stops at the first character that is no digit, so
// "Width: 640" followed by a newline gives 640. It reads the first occurrence of the label.
int campo(const std::string& texto, const std::string& etiqueta) {
    const auto p = texto.find(etiqueta);
    if (p == std::string::npos) throw std::runtime_error("no " + etiqueta);
    return std::stoi(texto.substr(p + etiqueta.size()));
}

}  // namespace

std::optional<Geometria> geometria(const std::string& id) {
    const std::string s = salida_de({"xwininfo", "-id", id});
    // Without this line there is no geometry to read, as when the window has closed since its id
    // was found; campo would throw instead.
    if (s.find("Absolute upper-left X:") == std::string::npos) return std::nullopt;
    return Geometria{campo(s, "Absolute upper-left X:"), campo(s, "Absolute upper-left Y:"), campo(s, "Width:"),
                     campo(s, "Height:")};
}

bool override_redirect(const std::string& id) {
    return salida_de({"xwininfo", "-id", id}).find("Override Redirect State: yes") != std::string::npos;
}

uint32_t pixel(int x, int y) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0xFFFFFFFF;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    // The failure value cannot be mistaken for a colour: the mask below keeps 24 bits, so white
    // reads as 0x00FFFFFF.
    uint32_t v = 0xFFFFFFFF;
    if (img) {
        v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return v;
}

// Fetches the rectangle in one image, so its pixels come from one request. Pixel (i, j) ends up at
// index j * w + i. The rectangle must lie inside the screen, or the server answers XGetImage with
// a BadMatch error.
std::vector<uint32_t> pixeles(int x, int y, int w, int h) {
    std::vector<uint32_t> v;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return v;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
    if (img) {
        v.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) v.push_back(static_cast<uint32_t>(XGetPixel(img, i, j)) & 0xFFFFFF);
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return v;
}


std::optional<std::pair<int, int>> posicion_puntero() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::nullopt;
    Window raiz, hijo;
    int x = 0, y = 0, wx, wy;
    unsigned int mascara;
    const bool bien = XQueryPointer(d, DefaultRootWindow(d), &raiz, &hijo, &x, &y, &wx, &wy, &mascara);
    XCloseDisplay(d);
    // XQueryPointer returns False when the pointer is on another screen of the display; x and y
    // then hold no position.
    if (!bien) return std::nullopt;
    return std::pair{x, y};
}

void mover_puntero(int x, int y) {
    // xdotool's --sync waits (seconds) for a motion that never comes when
    // the pointer is already there.
    if (posicion_puntero() == std::pair{x, y}) return;
    estado_de({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void pulsar(int boton) { estado_de({"xdotool", "mousedown", std::to_string(boton)}); }
void soltar(int boton) { estado_de({"xdotool", "mouseup", std::to_string(boton)}); }

void clic(int boton, int veces) {
    estado_de({"xdotool", "click", "--repeat", std::to_string(veces), "--delay", "60", std::to_string(boton)});
}

void arrastrar_puntero(int x0, int y0, int x1, int y1, int pasos) {
    mover_puntero(x0, y0);
    dormir(std::chrono::milliseconds(50));
    pulsar(1);
    dormir(std::chrono::milliseconds(50));
    // Multiplying before dividing keeps the integer steps even, and i == pasos lands exactly on
    // the end point. From 100 to 180 in 8 steps, i = 3 gives 100 + 80 * 3 / 8 = 130. With pasos 0
    // the loop is skipped and the button is pressed and released in place.
    for (int i = 1; i <= pasos; ++i) {
        mover_puntero(x0 + (x1 - x0) * i / pasos, y0 + (y1 - y0) * i / pasos);
        dormir(std::chrono::milliseconds(20));
    }
    dormir(std::chrono::milliseconds(50));
    soltar(1);
    dormir(std::chrono::milliseconds(100));
}

std::vector<uint32_t> fuera_de_ascii(const std::string& texto) {
    std::vector<uint32_t> puntos;
    for (size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        // The lead byte gives the sequence length, and the mask on the next line keeps its payload
        // bits. For é, bytes C3 A9: n is 2, C3 & 1F is 3, and (3 << 6) | 29 hex makes E9.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        // The size check stops at the end of the text when the last sequence is cut short.
        for (int k = 1; k < n && i + k < texto.size(); ++k) cp = (cp << 6) | (texto[i + k] & 0x3F);
        if (cp >= 0x80 && std::find(puntos.begin(), puntos.end(), cp) == puntos.end()) puntos.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return puntos;
}

void teclear(const std::string& texto, int retardo_ms) {
    const auto puntos = fuera_de_ascii(texto);
    if (!puntos.empty()) {
        Display* d = XOpenDisplay(nullptr);
        if (!d) throw std::runtime_error("no display to bind keys on");
        int primera = 0, ultima = 0, por_tecla = 0;
        XDisplayKeycodes(d, &primera, &ultima);
        // The table holds por_tecla keysyms per keycode, one keycode after another, starting at
        // primera; entry j of keycode primera + k is mapa[k * por_tecla + j].
        KeySym* mapa = XGetKeyboardMapping(d, static_cast<KeyCode>(primera), ultima - primera + 1, &por_tecla);
        std::vector<int> libres;
        std::vector<KeySym> presentes;
        for (int k = 0; k <= ultima - primera; ++k) {
            bool vacia = true;
            for (int j = 0; j < por_tecla; ++j) {
                const KeySym s = mapa[k * por_tecla + j];
                if (s == NoSymbol) continue;
                presentes.push_back(s);
                vacia = false;
            }
            // A keycode counts as free only when none of its entries holds a keysym.
            if (vacia) libres.push_back(primera + k);
        }
        XFree(mapa);
        // One free key stays free: xdotool needs it for anything else.
        size_t usadas = 0;
        for (const uint32_t cp : puntos) {
            // Latin-1 keysyms are the code points; the rest are 0x1000000 + the code point.
            KeySym s = cp <= 0xFF ? cp : 0x1000000 + cp;
            // é becomes keysym 0xE9 and € (U+20AC) becomes 0x10020AC. A character that some key
            // already carries needs no new binding.
            if (std::find(presentes.begin(), presentes.end(), s) != presentes.end()) continue;
            // With three free keys, two get bound and the third stays. Characters beyond that are
            // left to xdotool's own rebinding.
            if (usadas + 1 >= libres.size()) break;
            XChangeKeyboardMapping(d, libres[usadas++], 1, &s, 1);
        }
        // Waits until the server has processed the new bindings, so that xdotool, a separate
        // client, finds them when it reads the keyboard map.
        XSync(d, False);
        XCloseDisplay(d);
    }
    estado_de({"xdotool", "type", "--delay", std::to_string(retardo_ms), texto});
}

}  // namespace prueba
