// The retry policy of a held settings file, through its seam: a scripted
// file that refuses as a held one does, a clock that moves only when the
// test says, and the event loop's timers kept in a list the test runs.
#include "settings/reintentos.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

using namespace morvane;
using namespace std::chrono_literals;

namespace {

class Banco {
public:
    // What the next tries get, in order; afterwards, `despues`.
    std::deque<Escritura> respuestas;
    Escritura despues = Escritura::hecha;
    std::vector<std::string> intentos;  // every text tried, in order
    std::string archivo;                // what the file holds
    Reintentos::Instante reloj{};
    std::vector<std::pair<Milisegundos, std::function<void()>>> timers;
    Milisegundos dormido{0};

    Reintentos politica(bool con_bucle = true) {
        Reintentos::Puertos p;
        p.escribir = [this](const std::filesystem::path&, const std::string& texto) {
            intentos.push_back(texto);
            Escritura r = despues;
            if (!respuestas.empty()) r = respuestas.front(), respuestas.pop_front();
            if (r == Escritura::hecha) archivo = texto;
            return r;
        };
        p.ahora = [this] { return reloj; };
        if (con_bucle) p.programar = [this](Milisegundos t, std::function<void()> fn) { timers.emplace_back(t, fn); };
        p.dormir = [this](Milisegundos t) {
            dormido += t;
            reloj += t;
            if (dormido >= liberado_tras) despues = Escritura::hecha;
        };
        return Reintentos(std::move(p));
    }

    // Runs the oldest pending timer after its pause; false when none is left.
    bool vencer() {
        if (timers.empty()) return false;
        auto [t, fn] = std::move(timers.front());
        timers.erase(timers.begin());
        reloj += t;
        fn();
        return true;
    }

    Milisegundos liberado_tras = Milisegundos::max();  // while sleeping at the end
};

constexpr auto O = Escritura::ocupada;
const std::filesystem::path RUTA = "morvane_config.json";

TEST(reintentos_test, a_held_file_gets_the_newest_text_once_it_is_free_and_nothing_older_after_it) {
    Banco b;
    Reintentos r = b.politica();
    b.respuestas = {O, O, O};
    r.guardar(RUTA, "A");
    r.guardar(RUTA, "B");  // the drag of the other window, while the file is still held
    ASSERT_EQ(b.timers.size(), 1u) << "one timer per file, however many saves wait";
    while (b.vencer()) {
    }
    EXPECT_EQ(b.archivo, "B");
    EXPECT_EQ(b.intentos, (std::vector<std::string>{"A", "B", "B", "B"}));
    EXPECT_FALSE(r.pendiente());
}

TEST(reintentos_test, a_newer_save_that_lands_makes_the_waiting_older_text_void) {
    Banco b;
    Reintentos r = b.politica();
    b.respuestas = {O};
    r.guardar(RUTA, "A");
    r.guardar(RUTA, "B");  // the holder let go in between
    EXPECT_EQ(b.archivo, "B");
    EXPECT_FALSE(r.pendiente());
    while (b.vencer()) {
    }
    EXPECT_EQ(b.intentos, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(b.archivo, "B");
}

TEST(reintentos_test, a_file_that_can_never_be_written_is_tried_once) {
    // Also a held file where no event loop runs to come back to it.
    for (const auto& [respuesta, con_bucle] : {std::pair{Escritura::imposible, true}, {O, false}}) {
        Banco b;
        Reintentos r = b.politica(con_bucle);
        b.respuestas = {respuesta};
        b.despues = Escritura::hecha;
        r.guardar(RUTA, "A");
        EXPECT_TRUE(b.timers.empty());
        EXPECT_FALSE(r.pendiente());
        EXPECT_EQ(b.intentos.size(), 1u);
    }
    // A held file that then turns out unwritable (made read-only) stops at once.
    Banco b;
    Reintentos r = b.politica();
    b.respuestas = {O, O, Escritura::imposible};
    b.despues = Escritura::hecha;
    r.guardar(RUTA, "A");
    while (b.vencer()) {
    }
    EXPECT_EQ(b.intentos.size(), 3u);
    EXPECT_EQ(b.archivo, "");
}

TEST(reintentos_test, a_file_held_for_good_is_given_up_after_the_limit_with_short_pauses_all_along) {
    Banco b;
    Reintentos r = b.politica();
    b.despues = O;
    r.guardar(RUTA, "A");
    std::vector<Milisegundos> pausas;
    const auto inicio = b.reloj;
    // Bounded, so that a policy that never gives up fails here rather than hangs.
    for (int i = 0; i < 100000 && !b.timers.empty(); ++i) {
        pausas.push_back(b.timers.front().first);
        b.vencer();
    }
    EXPECT_FALSE(r.pendiente());
    EXPECT_GE(b.reloj - inicio, RETENCION_MAXIMA);
    EXPECT_LT(b.reloj - inicio, RETENCION_MAXIMA + PAUSA_MAXIMA + 1ms);
    ASSERT_GE(pausas.size(), 3u);
    EXPECT_EQ(pausas.front(), PRIMERA_PAUSA);
    for (size_t i = 1; i < pausas.size(); ++i) {
        EXPECT_GE(pausas[i], pausas[i - 1]);
        EXPECT_LE(pausas[i], PAUSA_MAXIMA);
    }
    // A later change gets the whole limit again.
    b.despues = Escritura::hecha;
    b.respuestas = {O};
    r.guardar(RUTA, "B");
    while (b.vencer()) {
    }
    EXPECT_EQ(b.archivo, "B");
}

TEST(reintentos_test, quitting_waits_for_a_held_save_up_to_its_limit) {
    struct Caso {
        Milisegundos liberado_tras;
        std::string archivo;
        bool dentro_del_plazo;
    };
    for (const Caso& c : {Caso{1500ms, "B", true}, Caso{Milisegundos::max(), "", false}}) {
        SCOPED_TRACE(c.archivo);
        Banco b;
        Reintentos r = b.politica();
        b.despues = O;
        b.liberado_tras = c.liberado_tras;
        r.guardar(RUTA, "A");
        r.guardar(RUTA, "B");
        r.terminar(ESPERA_AL_SALIR);
        EXPECT_FALSE(r.pendiente());
        EXPECT_EQ(b.archivo, c.archivo);
        if (c.dentro_del_plazo) EXPECT_LT(b.dormido, c.liberado_tras + PAUSA_MAXIMA + 1ms);
        else EXPECT_LT(b.dormido, ESPERA_AL_SALIR + PAUSA_MAXIMA + 1ms);
        EXPECT_GE(b.dormido, std::min(c.liberado_tras, ESPERA_AL_SALIR));
        // The timer still listed from the event loop finds nothing to do.
        const size_t antes = b.intentos.size();
        while (b.vencer()) {
        }
        EXPECT_EQ(b.intentos.size(), antes);
    }
}

}  // namespace
