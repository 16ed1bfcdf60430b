// The pointer shape of a cover window under real pointer motion: the
// canvas's -cursor, and the cursor the X server really shows.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>

#include "support/servidor_x.h"
#include "support/programa_en_proceso.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

using namespace morvane;
using prueba::procesar;
using prueba::procesar_hasta;

namespace {

prueba::ServidorX& servidor() {
    static prueba::ServidorX x;
    return x;
}

// The cursor on the screen, as XFixes reports it: ARGB pixels and hot spot.
struct ImagenCursor {
    int w = 0, h = 0, xhot = 0, yhot = 0;
    unsigned long serie = 0;
    std::vector<uint32_t> px;
    bool operator==(const ImagenCursor& o) const { return w == o.w && h == o.h && px == o.px; }
    bool opaco(int x, int y) const { return (px[y * w + x] >> 24) != 0; }
    bool negro(int x, int y) const { return px[y * w + x] == 0xFF000000u; }
    // Width and height of the box around the opaque pixels.
    std::pair<int, int> caja() const {
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (opaco(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        return {x1 - x0 + 1, y1 - y0 + 1};
    }
};

class PantallaX {
public:
    PantallaX() : d_(XOpenDisplay(nullptr)) {
        int mayor = 2, menor = 0;
        if (d_) XFixesQueryVersion(d_, &mayor, &menor);
    }
    ~PantallaX() {
        if (d_) XCloseDisplay(d_);
    }
    ImagenCursor cursor() const {
        ImagenCursor r;
        XFixesCursorImage* i = XFixesGetCursorImage(d_);
        if (!i) return r;
        r = {i->width, i->height, i->xhot, i->yhot, i->cursor_serial, {}};
        for (int k = 0; k < i->width * i->height; ++k) r.px.push_back(static_cast<uint32_t>(i->pixels[k]));
        XFree(i);
        return r;
    }

private:
    Display* d_;
};

// Moves the pointer onto a screen point (from one pixel aside, so that the
// canvas surely gets a motion there) and lets the window react.
void apuntar(int x, int y) {
    prueba::mover_puntero(x - 1, y);
    prueba::mover_puntero(x, y);
    procesar(std::chrono::milliseconds(60));
}

// Window "v1" by default: 150 x 40 at (800, 60).
Documento con_resize(bool activo) {
    Documento r = documento_por_defecto()["v1"];
    r["resize"] = activo;
    return r;
}

struct Lugar {
    const char* region;
    int x, y;            // on the screen
    const char* cursor;  // the Windows cursor's name, which the X11 one stands for
};
const std::vector<Lugar> LUGARES{
    {"move", 875, 80, "fleur"},     {"w", 803, 80, "size_we"},      {"e", 946, 80, "size_we"},
    {"n", 875, 63, "size_ns"},      {"s", 875, 97, "size_ns"},      {"nw", 802, 62, "size_nw_se"},
    {"ne", 947, 62, "size_ne_sw"}, {"sw", 802, 97, "size_ne_sw"}, {"se", 947, 97, "size_nw_se"},
};

class CursoresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { servidor(); }
    void SetUp() override {
        prueba::mover_puntero(10, 10);
        ::setenv("TMPDIR", temporales.ruta().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("TMPDIR"); }

    prueba::Carpeta temporales;
};

}  // namespace

TEST_F(CursoresTest, each_region_sets_the_cursor_that_x11_can_show) {
    prueba::VentanaEnProceso p(con_resize(true));
    EXPECT_EQ(p.cursor(), "");  // nothing before the first motion
    PantallaX pantalla;
    std::map<std::string, ImagenCursor> vistas;
    for (const Lugar& l : LUGARES) {
        apuntar(l.x, l.y);
        const std::string c = p.cursor();
        const std::string nombre = l.cursor;
        if (nombre == "size_we") {
            EXPECT_EQ(c, "sb_h_double_arrow") << l.region;
        } else if (nombre == "size_ns") {
            EXPECT_EQ(c, "sb_v_double_arrow") << l.region;
        } else if (nombre == "fleur") {
            EXPECT_EQ(c, "fleur") << l.region;
        } else {
            // A drawn bitmap: "@source mask black white", named after the Windows cursor.
            tk::Tamano n = 0;
            const char** e = nullptr;
            ASSERT_EQ(Tcl_SplitList(nullptr, c.c_str(), &n, &e), TCL_OK) << c;
            ASSERT_EQ(n, 4) << c;
            EXPECT_EQ(e[0][0], '@');
            EXPECT_NE(std::string(e[0]).find(nombre), std::string::npos) << c;
            EXPECT_EQ(std::string(e[2]) + " " + e[3], "black white");
            Tcl_Free(reinterpret_cast<char*>(e));
        }
        ASSERT_TRUE(procesar_hasta([&] { return !pantalla.cursor().px.empty(); }));
        vistas[l.region] = pantalla.cursor();
    }
    // What the server shows: one image per cursor name, distinct across names.
    EXPECT_EQ(vistas["w"], vistas["e"]);
    EXPECT_EQ(vistas["n"], vistas["s"]);
    EXPECT_EQ(vistas["nw"], vistas["se"]);
    EXPECT_EQ(vistas["ne"], vistas["sw"]);
    const std::vector<std::string> distintos{"move", "w", "n", "nw", "ne"};
    for (size_t i = 0; i < distintos.size(); ++i)
        for (size_t j = i + 1; j < distintos.size(); ++j)
            EXPECT_FALSE(vistas[distintos[i]] == vistas[distintos[j]]) << distintos[i] << " vs " << distintos[j];
    // The edge arrows lie the right way.
    EXPECT_GT(vistas["w"].caja().first, vistas["w"].caja().second);
    EXPECT_LT(vistas["n"].caja().first, vistas["n"].caja().second);
    // The diagonals: hot spot in the middle, black heads in the named corners,
    // nothing in the other two, and one the mirror of the other.
    const ImagenCursor& nw = vistas["nw"];
    const ImagenCursor& ne = vistas["ne"];
    ASSERT_EQ(nw.w, ne.w);
    ASSERT_EQ(nw.h, ne.h);
    EXPECT_EQ(nw.xhot, nw.w / 2);
    EXPECT_EQ(nw.yhot, nw.h / 2);
    EXPECT_TRUE(nw.negro(1, 1) && nw.negro(nw.w - 2, nw.h - 2));
    EXPECT_FALSE(nw.opaco(nw.w - 2, 1) || nw.opaco(1, nw.h - 2));
    for (int y = 0; y < nw.h; ++y)
        for (int x = 0; x < nw.w; ++x) {
            ASSERT_EQ(nw.px[y * nw.w + x], ne.px[y * ne.w + (ne.w - 1 - x)]) << x << "," << y;
            ASSERT_EQ(nw.opaco(x, y), nw.opaco(nw.w - 1 - x, nw.h - 1 - y)) << x << "," << y;
        }
}

TEST_F(CursoresTest, drawn_cursors_leave_no_files_and_stay_usable_by_their_name) {
    prueba::VentanaEnProceso p(con_resize(true));
    apuntar(802, 62);
    const std::string nw_se = p.cursor();
    ASSERT_EQ(nw_se[0], '@');
    for (const auto& e : std::filesystem::directory_iterator(temporales.ruta()))
        EXPECT_EQ(e.path().filename().string().find("morvane-cursores"), std::string::npos) << e.path();
    // The files are gone, yet the same descriptor works on another widget and the
    // other diagonal, loaded at the same time, comes from the cache too.
    EXPECT_NO_THROW(p.tk({"frame", ".otro", "-cursor", nw_se}));
    apuntar(947, 62);
    EXPECT_EQ(p.cursor()[0], '@');
    EXPECT_NE(p.cursor(), nw_se);
    apuntar(947, 97);
    EXPECT_EQ(p.cursor(), nw_se);
}

TEST_F(CursoresTest, without_a_temp_folder_the_diagonals_fall_back_to_a_font_cursor) {
    prueba::VentanaEnProceso p(con_resize(true));
    ::setenv("TMPDIR", (temporales.ruta() / "no-existe").c_str(), 1);
    apuntar(802, 62);
    EXPECT_EQ(p.cursor(), "sizing");
    apuntar(947, 97);
    EXPECT_EQ(p.cursor(), "sizing");
    apuntar(875, 80);
    EXPECT_EQ(p.cursor(), "fleur");
}

TEST_F(CursoresTest, resize_mode_off_shows_the_move_cursor_everywhere) {
    prueba::VentanaEnProceso p(con_resize(false));
    for (const Lugar& l : LUGARES) {
        apuntar(l.x, l.y);
        EXPECT_EQ(p.cursor(), "fleur") << l.region;
    }
}

TEST_F(CursoresTest, the_cursor_holds_during_a_drag_until_the_pointer_moves_after_release) {
    prueba::VentanaEnProceso p(con_resize(true));
    PantallaX pantalla;
    apuntar(946, 80);
    ASSERT_EQ(p.cursor(), "sb_h_double_arrow");
    const ImagenCursor flecha = pantalla.cursor();
    prueba::pulsar(1);
    procesar(std::chrono::milliseconds(50));
    // Dragging the east edge to the right: the pointer crosses no zone of
    // the growing window, then goes back over its middle.
    for (int x = 950; x <= 990; x += 10) {
        prueba::mover_puntero(x, 80);
        procesar(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(p.cursor(), "sb_h_double_arrow");
    prueba::soltar(1);
    procesar(std::chrono::milliseconds(80));
    EXPECT_EQ(p.cursor(), "sb_h_double_arrow");
    EXPECT_EQ(pantalla.cursor(), flecha);
    apuntar(900, 80);
    EXPECT_EQ(p.cursor(), "fleur");
    EXPECT_FALSE(pantalla.cursor() == flecha);
}
