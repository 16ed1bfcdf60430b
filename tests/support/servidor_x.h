// A private X server (Xvfb) per test binary, optionally with a window
// manager, and small readers of what is on it.
#pragma once

#include "support/proceso.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace prueba {

struct Geometria {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Geometria&) const = default;
};
inline void PrintTo(const Geometria& g, std::ostream* os) { *os << g.w << "x" << g.h << "+" << g.x << "+" << g.y; }

class ServidorX {
public:
    // Starts Xvfb on a free display (1920x1080x24) and points DISPLAY at it;
    // con_gestor also starts openbox on it. dpi: the resolution the server
    // reports (0: Xvfb's own, 100). The end points DISPLAY back where it was.
    explicit ServidorX(bool con_gestor = false, int dpi = 0);
    ~ServidorX();
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<Proceso> xvfb_;
    std::unique_ptr<Proceso> gestor_;
    std::string display_;
    std::optional<std::string> display_anterior_;
};

// Xorg with the dummy video driver, which shows several monitors through
// RandR as Xvfb cannot, on a free display that DISPLAY then names; at 96
// DPI. Xorg needs root. It starts with one 2048x1536 monitor.
class ServidorMonitores {
public:
    ServidorMonitores();
    ~ServidorMonitores();
    const std::string& display() const { return display_; }
    // Lays the monitors out as given (outputs DUMMY0, DUMMY1... in order;
    // the rest switched off) on a screen that is their bounding box.
    void disponer(const std::vector<Geometria>& monitores);

private:
    std::unique_ptr<Proceso> xorg_;
    std::string display_;
    std::vector<std::string> modos_;
};

// Whether Xorg with the dummy driver can run here: as root, installed.
bool hay_xorg_de_prueba();


// Top-level windows whose WM_NAME is exactly `nombre` (xdotool search).
std::vector<std::string> ventanas_llamadas(const std::string& nombre, bool solo_visibles = true);
// Position on the screen and size, as xwininfo reports them.
std::optional<Geometria> geometria(const std::string& id);
bool override_redirect(const std::string& id);
// The pixel at a screen point, as 0xRRGGBB.
uint32_t pixel(int x, int y);
// The pixels of a screen rectangle, row by row, as 0xRRGGBB (empty on failure).
std::vector<uint32_t> pixeles(int x, int y, int w, int h);

// Where the pointer is on the screen.
std::optional<std::pair<int, int>> posicion_puntero();
// Real pointer input through xdotool.
void mover_puntero(int x, int y);
void pulsar(int boton);
void soltar(int boton);
void clic(int boton, int veces = 1);
// Press at (x0,y0), move in steps to (x1,y1), release.
void arrastrar_puntero(int x0, int y0, int x1, int y1, int pasos = 8);

// The code points of `texto` (UTF-8) beyond ASCII, each once.
std::vector<uint32_t> fuera_de_ascii(const std::string& texto);
// Types `texto` with real key presses, `retardo_ms` apart. Every character
// beyond ASCII first gets a key of its own that has none: xdotool would
// otherwise rebind one spare key for each in turn, and a program that reads
// its keys late would read them with a later binding.
void teclear(const std::string& texto, int retardo_ms);

}  // namespace prueba
