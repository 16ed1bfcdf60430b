// One Wine session per test binary: a private X server, a warm wineserver on
// the Wine prefix that scripts/test-windows prepared, and what Windows
// itself reports about the windows of the session (through consulta.exe).
#pragma once

#include <gtest/gtest.h>

#include "support/servidor_x.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace prueba::wine {

// The colour of the bare screen: what a rounded-off corner shows.
inline constexpr uint32_t FONDO = 0x00FF00;

// The folder where scripts/test-windows unzipped the program (MORVANE_WINDOWS_DIR).
std::filesystem::path carpeta_descomprimida();

// The command line that runs a Windows program (or a Wine tool) under Wine,
// ended by `timeout` if it outlives `segundos`.
std::vector<std::string> orden_wine(const std::vector<std::string>& argumentos, int segundos = 120);

// Starts the X server and the wineserver for the whole binary and ends them
// (wineserver -k) at its end.
// With `monitores`, the X server is Xorg with the dummy driver, whose
// monitors the test lays out (monitores()), and Windows reports them.
class SesionWine : public ::testing::Environment {
public:
    // con_gestor: openbox on the X server, as a desktop has a window manager.
    explicit SesionWine(bool con_monitores = false, bool con_gestor = false)
        : con_monitores_(con_monitores), con_gestor_(con_gestor) {}
    void SetUp() override;
    void TearDown() override;
    ServidorMonitores* monitores() const { return monitores_.get(); }

private:
    bool con_monitores_;
    bool con_gestor_;
    std::unique_ptr<ServidorX> servidor_;
    std::unique_ptr<ServidorMonitores> monitores_;
};

struct Rect {
    int izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
    int ancho() const { return derecha - izquierda; }
    int alto() const { return abajo - arriba; }
    bool operator==(const Rect&) const = default;
};
void PrintTo(const Rect& r, std::ostream* os);
// The rectangle of a window at (x, y) of w x h, as Windows writes it.
inline Rect rect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// A window as Windows sees it.
struct VentanaWindows {
    std::string hwnd, exe, clase, titulo;
    std::string dueno;  // the owner's handle, "0x0" for none
    bool visible = false, topmost = false, toolwindow = false, appwindow = false;
    Rect rect;
    std::optional<Rect> region;  // the box of its window region, if it has one
    // "redonda": the region is exactly the rounded rectangle (0, 0, w + 1,
    // h + 1) with 14 x 14 corner ellipses for the window's own size.
    std::string forma;
    int orden = 0;  // place in the Z order, 0 on top (top-level windows)
    std::vector<VentanaWindows> hijos;
};

// The monitors that Windows reports now, as Windows writes their rectangles.
std::vector<Rect> monitores_windows();

// Every top-level window of the session with its direct children.
std::vector<VentanaWindows> ventanas_windows();
// The visible top-level windows of morvane.exe.
std::vector<VentanaWindows> ventanas_de_morvane();
// The visible top-level window of morvane.exe titled `titulo` (a cover
// window's key), if there is exactly one.
std::optional<VentanaWindows> ventana_de_morvane(const std::string& titulo);

// The window that Windows finds under a screen point (WindowFromPoint),
// and the top-level window that holds it.
struct EnPunto {
    std::string hwnd, clase, raiz, raiz_clase, titulo;
};
EnPunto ventana_en(int x, int y);

// The foreground window: its handle and title.
struct Delante {
    std::string hwnd, titulo;
};
Delante ventana_delante();
// Posts WM_CLOSE to a window: what Alt+F4 on it (through DefWindowProcW)
// and a polite taskkill send.
void pedir_cierre(const std::string& hwnd);

// Types text with xdotool. With no window manager the keys go to the window
// under the pointer. Letters beyond ASCII first take the places of
// punctuation keys that the text does not use: Wine turns only keys of its
// own keyboard layout into characters, so a spare key, or the key that
// xdotool remaps for the moment of one press, would type nothing.
void teclear(const std::string& texto);

// Saves a picture of the whole screen as <MORVANE_WINE_CAPTURAS>/<nombre>.png
// when that variable names a folder: what a failing run looked like.
void captura(const std::string& nombre);

}  // namespace prueba::wine
