#include "support/servidor_x.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace prueba {

ServidorX::ServidorX(bool con_gestor) {
    int tubo[2];
    if (::pipe(tubo) != 0) throw std::runtime_error("pipe");
    xvfb_ = std::make_unique<Proceso>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(tubo[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    ::close(tubo[1]);
    std::string numero;
    char c;
    while (::read(tubo[0], &c, 1) == 1 && c != '\n') numero += c;
    ::close(tubo[0]);
    if (numero.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + numero;
    ::setenv("DISPLAY", display_.c_str(), 1);
    if (con_gestor) {
        gestor_ = std::make_unique<Proceso>(std::vector<std::string>{"openbox", "--sm-disable"});
        esperar_hasta([] { return !salida_de({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).empty() &&
                                  salida_de({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                                      std::string::npos; });
    }
}

ServidorX::~ServidorX() {
    gestor_.reset();
    xvfb_.reset();
}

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

int campo(const std::string& texto, const std::string& etiqueta) {
    const auto p = texto.find(etiqueta);
    if (p == std::string::npos) throw std::runtime_error("no " + etiqueta);
    return std::stoi(texto.substr(p + etiqueta.size()));
}

}  // namespace

std::optional<Geometria> geometria(const std::string& id) {
    const std::string s = salida_de({"xwininfo", "-id", id});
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
    uint32_t v = 0xFFFFFFFF;
    if (img) {
        v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return v;
}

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
    for (int i = 1; i <= pasos; ++i) {
        mover_puntero(x0 + (x1 - x0) * i / pasos, y0 + (y1 - y0) * i / pasos);
        dormir(std::chrono::milliseconds(20));
    }
    dormir(std::chrono::milliseconds(50));
    soltar(1);
    dormir(std::chrono::milliseconds(100));
}

}  // namespace prueba
