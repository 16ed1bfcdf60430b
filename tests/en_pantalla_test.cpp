// The placement's memory between looks, as a changing world meets it: a
// monitor plugged in, one unplugged during a drag, a release that never came.
// GoogleTest first: the toolkit's header brings Xlib's macros (None, Bool).
#include <gtest/gtest.h>

#include "window/en_pantalla.h"

#include <utility>
#include <vector>

using namespace morvane;

namespace {

Monitor monitor(int x, int y, int w, int h) { return Monitor{{w, h, x, y}, {w, h, x, y}}; }
Geometria tapa(int x, int y) { return Geometria{150, 40, x, y}; }

const std::vector<Monitor> GRANDE{monitor(0, 0, 1920, 1080)};
// 1280x1024 right of the larger one.
const std::vector<Monitor> DOS{monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)};

// A cover standing where its record says.
TapadoraVista quieta(int x, int y) { return TapadoraVista{tapa(x, y), tapa(x, y), false}; }

using Movimientos = std::vector<std::pair<std::size_t, Geometria>>;

}  // namespace

TEST(en_pantalla_test, only_a_change_of_the_monitors_moves_covers_and_each_look_follows_until_they_stand_there) {
    EnPantalla estado;
    // The first look counts as a change: a cover no monitor shows comes back.
    EXPECT_EQ(estado.revisar(GRANDE, {quieta(300, 200), quieta(2500, 60)}, false).movimientos,
              (Movimientos{{1, tapa(1770, 60)}}));
    // The toolkit left the move pending: the next look asks again.
    EXPECT_EQ(estado.revisar(GRANDE, {quieta(300, 200), TapadoraVista{tapa(2500, 60), tapa(2500, 60)}}, false)
                  .movimientos,
              (Movimientos{{1, tapa(1770, 60)}}));
    // It stands there now: nothing more, ever, until the monitors change.
    const TapadoraVista devuelta{tapa(2500, 60), tapa(1770, 60)};
    EXPECT_TRUE(estado.revisar(GRANDE, {quieta(300, 200), devuelta}, false).movimientos.empty());
    // A cover the DJ has just dropped mostly off the monitor stays there.
    EXPECT_TRUE(estado.revisar(GRANDE, {quieta(1905, 80), devuelta}, false).movimientos.empty());
    // A monitor plugged in: what the DJ never touched goes back to its record.
    EXPECT_EQ(estado.revisar(DOS, {quieta(1905, 80), devuelta}, false).movimientos,
              (Movimientos{{1, tapa(2500, 60)}}));
}

TEST(en_pantalla_test, a_cover_in_a_drag_when_its_monitor_goes_away_is_placed_once_the_drag_ends) {
    EnPantalla estado;
    EXPECT_TRUE(estado.revisar(DOS, {quieta(300, 200), quieta(2500, 60)}, false).movimientos.empty());
    // The smaller monitor goes while v2 is dragged, button held: v2 stays
    // under the pointer, look after look.
    const TapadoraVista en_arrastre{tapa(2500, 60), tapa(1909, 80), true};
    for (int i = 0; i < 2; ++i) {
        const Revision r = estado.revisar(GRANDE, {quieta(300, 200), en_arrastre}, true);
        EXPECT_TRUE(r.movimientos.empty());
        EXPECT_TRUE(r.arrastres_perdidos.empty());
    }
    // Let go with 15 pixels on the monitor, the release saved that place:
    // the same rule as for any cover brings it whole onto the monitor.
    EXPECT_EQ(estado.revisar(GRANDE, {quieta(300, 200), quieta(1905, 80)}, false).movimientos,
              (Movimientos{{1, tapa(1770, 80)}}));
}

TEST(en_pantalla_test, a_drag_whose_release_never_came_is_ended_and_its_cover_placed_when_the_monitors_change) {
    EnPantalla estado;
    const TapadoraVista perdida{tapa(300, 200), tapa(2525, 80), true};
    EXPECT_TRUE(estado.revisar(DOS, {quieta(300, 200), quieta(600, 200)}, false).movimientos.empty());
    // Without a change the release is left to the cover's own events.
    EXPECT_TRUE(estado.revisar(DOS, {perdida, quieta(600, 200)}, false).arrastres_perdidos.empty());
    EXPECT_TRUE(estado.revisar(DOS, {perdida, quieta(600, 200)}, false).arrastres_perdidos.empty());
    // The monitor goes away: no event will ever reach the cover there.
    const Revision r = estado.revisar(GRANDE, {perdida, quieta(600, 200)}, false);
    EXPECT_EQ(r.arrastres_perdidos, std::vector<std::size_t>{0});
    EXPECT_EQ(r.movimientos, (Movimientos{{0, tapa(1770, 80)}}));
    // Ended (it saved where it stood) and moved: nothing more to do.
    EXPECT_TRUE(estado.revisar(GRANDE, {TapadoraVista{tapa(2525, 80), tapa(1770, 80)}, quieta(600, 200)}, false)
                    .movimientos.empty());
}
