/*
 * Checks three placement functions against made-up monitor layouts passed in as plain data, so no
 * test here opens a display. Covers go in as a list and come back as one, since where a moved
 * cover lands depends on the others; a menu and a dialog are placed singly. The cover and menu
 * checks run from tables of cases, the dialog ones are written out. In the tables that pass no
 * monitors, positions must come back as they went in.
 */
#include "window/colocacion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace morvane;

namespace {

// A monitor without a taskbar: the full area and the area left for windows are the same rectangle.
Monitor monitor(int x, int y, int w, int h) { return Monitor{{w, h, x, y}, {w, h, x, y}}; }
// Takes the position first, whereas Geometria's own order is size first.
Geometria tapa(int x, int y, int w = 150, int h = 40) { return Geometria{w, h, x, y}; }

const std::vector<Monitor> FULL_HD{monitor(0, 0, 1920, 1080)};
// 1280x1024 right of 1920x1080: a 56-pixel hole under the smaller one.
const std::vector<Monitor> DOS{monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)};
// A monitor left of the primary one has negative coordinates.
const std::vector<Monitor> A_LA_IZQUIERDA{monitor(0, 0, 1920, 1080), monitor(-1280, 0, 1280, 1024)};
const std::vector<Monitor> PI_7{monitor(0, 0, 800, 480)};
// A cover at x = 1000 shows only 24 of its pixels here, too few to stay.
const std::vector<Monitor> NETBOOK{monitor(0, 0, 1024, 600)};
// A taskbar along the bottom 40 pixels.
const std::vector<Monitor> CON_BARRA{Monitor{{1920, 1080, 0, 0}, {1920, 1040, 0, 0}}};

struct Caso {
    std::string nombre;
    std::vector<Monitor> monitores;
    // Matched by index: each shown cover must come back in the place of its saved one, even if
    // another was placed first.
    std::vector<Geometria> guardadas, mostradas;
};

// Joins the geometries into one string, so a failed comparison prints them readably and a missing
// or extra cover also counts as a difference.
std::string texto(const std::vector<Geometria>& gs) {
    std::string s;
    for (const Geometria& g : gs) s += cadena_geometria(g) + " ";
    return s;
}

}  // namespace

// A cover stays if 30 pixels each way, or its whole side when shorter, lie on a monitor's full
// area; otherwise it is brought inside the area free of the taskbar. With the smaller monitor
// unplugged, x = 2100 and x = 2500 both become 1920 - 150 = 1770. The second would then cover the
// first, so it goes below, at 60 + 40 + 10 = 110. Covers that stay are reckoned with first: the
// one saved at 900 gives way to the later one at 640.
TEST(colocacion_test, covers_stay_where_the_dj_can_take_hold_and_come_whole_onto_the_nearest_monitor) {
    const std::vector<Caso> casos{
        {"whole on a monitor", FULL_HD, {tapa(800, 60), tapa(1000, 60)}, {tapa(800, 60), tapa(1000, 60)}},
        {"half over the right edge", FULL_HD, {tapa(1845, 500)}, {tapa(1845, 500)}},
        {"half over the top left corner", FULL_HD, {tapa(-75, -50, 150, 100)}, {tapa(-75, -50, 150, 100)}},
        {"30 pixels across on the monitor", FULL_HD, {tapa(1890, 500)}, {tapa(1890, 500)}},
        {"29 pixels across", FULL_HD, {tapa(1891, 500)}, {tapa(1770, 500)}},
        {"30 pixels down", FULL_HD, {tapa(100, 1050)}, {tapa(100, 1050)}},
        {"29 pixels down", FULL_HD, {tapa(100, 1051)}, {tapa(100, 1040)}},
        {"a side under 30 pixels must show whole", FULL_HD, {tapa(1900, 1070, 20, 15)}, {tapa(1900, 1065, 20, 15)}},
        {"far beyond, kept size", FULL_HD, {tapa(9000, -5000, 300, 100)}, {tapa(1620, 0, 300, 100)}},
        {"in the hole under the smaller monitor", DOS, {tapa(2500, 1040)}, {tapa(2500, 984)}},
        {"across both monitors", DOS, {tapa(1850, 500)}, {tapa(1850, 500)}},
        {"just above the hole", DOS, {tapa(2500, 994)}, {tapa(2500, 994)}},
        {"the smaller monitor unplugged", FULL_HD, {tapa(2100, 60), tapa(2500, 60)}, {tapa(1770, 60), tapa(1770, 110)}},
        {"on the monitor left of the primary", A_LA_IZQUIERDA, {tapa(-1000, 500)}, {tapa(-1000, 500)}},
        {"half off the left monitor's left edge", A_LA_IZQUIERDA, {tapa(-1355, 500)}, {tapa(-1355, 500)}},
        {"beyond the left monitor", A_LA_IZQUIERDA, {tapa(-1500, 1100)}, {tapa(-1280, 984)}},
        {"defaults on 800x480", PI_7, {tapa(800, 60), tapa(1000, 60)}, {tapa(650, 60), tapa(650, 110)}},
        {"defaults on 1024x600", NETBOOK, {tapa(800, 60), tapa(1000, 60)}, {tapa(800, 60), tapa(874, 110)}},
        {"bigger than the monitor", PI_7, {tapa(5000, 0, 1000, 600)}, {tapa(0, 0, 800, 480)}},
        {"a moved cover goes beside one that stays", PI_7, {tapa(900, 60), tapa(640, 60)}, {tapa(650, 110), tapa(640, 60)}},
        {"covers the dj put over each other stay so", FULL_HD, {tapa(100, 100), tapa(120, 110)},
         {tapa(100, 100), tapa(120, 110)}},
        {"no room beside: over the other", {monitor(0, 0, 150, 40)}, {tapa(500, 0), tapa(900, 0)},
         {tapa(0, 0), tapa(0, 0)}},
        {"over the taskbar, it stays", CON_BARRA, {tapa(100, 1050)}, {tapa(100, 1050)}},
        {"brought back, it stays off the taskbar", CON_BARRA, {tapa(100, 1500)}, {tapa(100, 1000)}},
        {"no monitor known", {}, {tapa(9000, 9000)}, {tapa(9000, 9000)}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(colocar_tapadoras(c.guardadas, c.monitores)), texto(c.mostradas)) << c.nombre;
}

TEST(colocacion_test, a_menu_is_moved_onto_the_monitor_under_the_pointer) {
    struct Menu {
        std::string nombre;
        int x, y;
        std::pair<int, int> lugar;
    };
    // The menu is 200 x 207. At y = 1000 it would end at 1207, so it moves up to 1024 - 207 = 817.
    // At x = 1900 it goes back to 1920 - 200 = 1720 rather than spill onto the neighbour.
    const std::vector<Menu> casos{
        {"room below", 2575, 500, {2575, 500}},
        {"near the bottom of the smaller monitor", 2575, 1000, {2575, 817}},
        {"near the right edge of the larger one", 1900, 100, {1720, 100}},
        {"near the right edge of the screen", 3150, 100, {3000, 100}},
        {"a point in the hole: the nearest monitor", 2575, 1050, {2575, 817}},
    };
    for (const Menu& m : casos) EXPECT_EQ(lugar_de_menu(m.x, m.y, 200, 207, DOS), m.lugar) << m.nombre;
    EXPECT_EQ(lugar_de_menu(3150, 1000, 200, 207, {}), (std::pair{3150, 1000})) << "no monitor known";
}

TEST(colocacion_test, a_dialog_comes_whole_onto_the_monitor_that_shows_most_of_it) {
    // The smaller monitor below and right: the screen's middle is their corner.
    const std::vector<Monitor> diagonal{monitor(0, 0, 1920, 1080), monitor(1920, 1080, 1280, 1024)};
    // Only the upper monitor shows any of it, and its bottom would be at 1180, so y becomes 1080 -
    // 256 = 824.
    EXPECT_EQ(entera_en_un_monitor(tapa(1392, 924, 416, 256), diagonal), tapa(1392, 824, 416, 256));
    // The upper monitor shows 120 x 80 pixels of it, the lower one 296 x 176.
    EXPECT_EQ(entera_en_un_monitor(tapa(1800, 1000, 416, 256), diagonal), tapa(1920, 1080, 416, 256))
        << "most of it on the lower one";
    EXPECT_EQ(entera_en_un_monitor(tapa(100, 100, 416, 256), diagonal), tapa(100, 100, 416, 256));
    // The lower monitor is 1080 - 356 = 724 pixels away, the upper one 3000 - 1920 = 1080; x then
    // becomes 3200 - 416 = 2784.
    EXPECT_EQ(entera_en_un_monitor(tapa(3000, 100, 416, 256), diagonal), tapa(2784, 1080, 416, 256))
        << "in a hole: the nearest";
}
