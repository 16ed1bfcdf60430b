#include "window/region.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace morvane;

namespace {

std::string region(int x, int y, int w, int h, bool resize = true) {
    return std::string(nombre_region(region_en(x, y, w, h, resize)));
}

struct Punto {
    int x, y, w, h;
    const char* esperada;
};

}  // namespace

TEST(region_test, hit_test_of_a_150_by_40_window) {
    const std::vector<Punto> casos{
        // mid-height columns: 0..8 west, 9..141 move, 142..149 east
        {0, 20, 150, 40, "w"}, {8, 20, 150, 40, "w"}, {9, 20, 150, 40, "move"},
        {141, 20, 150, 40, "move"}, {142, 20, 150, 40, "e"}, {149, 20, 150, 40, "e"},
        // mid-width rows: 0..8 north, 9..31 move, 32..39 south
        {75, 0, 150, 40, "n"}, {75, 8, 150, 40, "n"}, {75, 9, 150, 40, "move"},
        {75, 31, 150, 40, "move"}, {75, 32, 150, 40, "s"}, {75, 39, 150, 40, "s"},
        // corner pixels and the inner corners of the corner zones
        {0, 0, 150, 40, "nw"}, {149, 0, 150, 40, "ne"}, {0, 39, 150, 40, "sw"}, {149, 39, 150, 40, "se"},
        {8, 8, 150, 40, "nw"}, {142, 8, 150, 40, "ne"}, {8, 32, 150, 40, "sw"}, {142, 32, 150, 40, "se"},
        {9, 8, 150, 40, "n"}, {8, 9, 150, 40, "w"}, {141, 32, 150, 40, "s"}, {142, 31, 150, 40, "e"},
    };
    for (const Punto& p : casos)
        EXPECT_EQ(region(p.x, p.y, p.w, p.h), p.esperada) << "(" << p.x << ", " << p.y << ")";
}

TEST(region_test, overlapping_zones_of_small_windows_follow_the_table_order) {
    const std::vector<Punto> casos{
        {8, 8, 16, 16, "nw"},  // all four tests hold
        {8, 15, 16, 16, "sw"}, {15, 8, 16, 16, "ne"}, {15, 15, 16, 16, "se"},
        // 150 x 15: rows 7 and 8 are both top and bottom
        {75, 7, 150, 15, "n"}, {75, 8, 150, 15, "n"}, {0, 7, 150, 15, "nw"}, {149, 8, 150, 15, "ne"},
        {75, 9, 150, 15, "s"}, {75, 6, 150, 15, "n"},
        // 16 wide: column 8 is both left and right, left wins
        {8, 20, 16, 40, "w"},
    };
    for (const Punto& p : casos)
        EXPECT_EQ(region(p.x, p.y, p.w, p.h), p.esperada) << p.w << "x" << p.h << " (" << p.x << ", " << p.y << ")";
    // Under 18 pixels in one dimension no point moves the window.
    for (int x = 0; x < 150; ++x)
        for (int y = 0; y < 17; ++y) ASSERT_NE(region(x, y, 150, 17), "move") << x << "," << y;
    EXPECT_EQ(region(75, 9, 150, 18), "move");
}

TEST(region_test, resize_mode_off_gives_move_everywhere) {
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {149, 39}, {0, 20}, {75, 0}, {75, 20}, {8, 8}})
        EXPECT_EQ(region(x, y, 150, 40, false), "move");
    EXPECT_EQ(region(8, 8, 16, 16, false), "move");
}

TEST(region_test, drag_arithmetic_from_the_press_state) {
    const Geometria inicio{150, 40, 800, 60};  // w, h, x, y
    struct Caso {
        Region r;
        int dx, dy;
        Geometria esperada;
    };
    const std::vector<Caso> casos{
        {Region::move, 30, -20, {150, 40, 830, 40}},
        {Region::move, -900, -100, {150, 40, -100, -40}},  // negative positions are kept
        {Region::move, 0, 0, {150, 40, 800, 60}},          // back at the press point
        {Region::e, 25, 99, {175, 40, 800, 60}},
        {Region::w, -25, 99, {175, 40, 775, 60}},
        {Region::s, 99, 10, {150, 50, 800, 60}},
        {Region::n, 99, -10, {150, 50, 800, 50}},
        {Region::se, 10, 5, {160, 45, 800, 60}},
        {Region::nw, 10, 5, {140, 35, 810, 65}},
        {Region::ne, 10, 5, {160, 35, 800, 65}},
        {Region::sw, 10, 5, {140, 45, 810, 60}},
        // minimums: width 20, height 15, the opposite edge stays
        {Region::e, -500, 0, {20, 40, 800, 60}},
        {Region::w, 500, 0, {20, 40, 930, 60}},
        {Region::s, 0, -500, {150, 15, 800, 60}},
        {Region::n, 0, 500, {150, 15, 800, 85}},
        {Region::se, -500, -500, {20, 15, 800, 60}},
        {Region::nw, 500, 500, {20, 15, 930, 85}},
        // a west drag past the screen's left edge
        {Region::w, -900, 0, {1050, 40, -100, 60}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(geometria_arrastrada(c.r, inicio, c.dx, c.dy), c.esperada)
            << nombre_region(c.r) << " " << c.dx << "," << c.dy;
    }
}

TEST(region_test, a_window_below_the_minimum_grows_at_the_first_drag_step) {
    const Geometria chica{10, 5, 100, 100};
    EXPECT_EQ(geometria_arrastrada(Region::e, chica, 0, 0), (Geometria{20, 5, 100, 100}));
    EXPECT_EQ(geometria_arrastrada(Region::s, chica, 0, 0), (Geometria{10, 15, 100, 100}));
    // West and north keep the right and bottom edges: the window grows left and up.
    EXPECT_EQ(geometria_arrastrada(Region::w, chica, 0, 0), (Geometria{20, 5, 90, 100}));
    EXPECT_EQ(geometria_arrastrada(Region::n, chica, 0, 0), (Geometria{10, 15, 100, 90}));
    EXPECT_EQ(geometria_arrastrada(Region::nw, chica, 3, 3), (Geometria{20, 15, 90, 90}));
    EXPECT_EQ(geometria_arrastrada(Region::move, chica, 0, 0), chica);
}

TEST(region_test, geometry_strings) {
    EXPECT_EQ(cadena_geometria({150, 40, 800, 60}), "150x40+800+60");
    EXPECT_EQ(cadena_geometria({20, 15, -40, -7}), "20x15+-40+-7");
    EXPECT_EQ(cadena_posicion(-40, 60), "+-40+60");
    EXPECT_EQ(cadena_posicion(0, 0), "+0+0");
}

TEST(region_test, geometry_read_back_as_tk_reports_it_on_a_3200_by_1080_screen) {
    struct Lectura {
        const char* texto;
        std::optional<Geometria> esperada;
    };
    const std::vector<Lectura> casos{
        {"600x400+1300+340", Geometria{600, 400, 1300, 340}},
        {"600x400+-5+-7", Geometria{600, 400, -5, -7}},
        // After a minus sign: the far edge that many pixels from the screen's.
        {"600x400-0-0", Geometria{600, 400, 2600, 680}},
        {"600x400-100+20", Geometria{600, 400, 2500, 20}},
        {"600x400+20-30", Geometria{600, 400, 20, 650}},
        {"600x400--10+0", Geometria{600, 400, 2610, 0}},
        // Anything else is refused, not half read.
        {"600x400", std::nullopt},
        {"600x400+1300", std::nullopt},
        {"600x400*1300+340", std::nullopt},
        {"600x400+1300+340 ", std::nullopt},
        {"600x400+1300+", std::nullopt},
        {"x400+1+1", std::nullopt},
        {"-600x400+1+1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Lectura& c : casos) EXPECT_EQ(leer_geometria(c.texto, 3200, 1080), c.esperada) << c.texto;
}
