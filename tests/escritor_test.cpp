// The writer of the settings file through its seam: a file that the test
// scripts (held, unwritable, stuck in a slow disk until the test lets it
// go), the writer's own thread, and short pauses and limits so that a held
// file's minute takes a fraction of a second.
#include "settings/escritor.h"

#include "support/proceso.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace morvane;
using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

namespace {

const std::filesystem::path RUTA = "morvane_config.json";

// The scripted file. Shared with the writer's thread, which may outlive a
// test that gave it up.
struct Disco {
    std::mutex m;
    std::condition_variable cambio;
    std::deque<Escritura> respuestas;  // what the next tries get, in order
    Escritura despues = Escritura::hecha;
    bool atascado = false;  // a write blocks until the test lets it go
    bool lanzar = false;    // the next write throws
    Milisegundos dura{0};   // what each write takes
    int dentro = 0;         // writes under way at once
    int mas_a_la_vez = 0;
    std::vector<std::string> intentos;  // every text tried, in order
    std::vector<Reloj::time_point> cuando;
    std::string archivo;  // what the file holds
    std::string otro;     // what the other file holds

    Escritura escribir(const std::filesystem::path& ruta, const std::string& texto) {
        std::unique_lock<std::mutex> l(m);
        intentos.push_back(texto);
        cuando.push_back(Reloj::now());
        mas_a_la_vez = std::max(mas_a_la_vez, ++dentro);
        cambio.notify_all();
        if (dura > Milisegundos{0}) {
            l.unlock();
            prueba::dormir(dura);
            l.lock();
        }
        cambio.wait(l, [&] { return !atascado; });
        --dentro;
        if (lanzar) {
            lanzar = false;
            throw std::runtime_error("disk gone");
        }
        Escritura r = despues;
        if (!respuestas.empty()) r = respuestas.front(), respuestas.pop_front();
        if (r == Escritura::hecha) (ruta == RUTA ? archivo : otro) = texto;
        return r;
    }
    void atascar(bool si) {
        const std::lock_guard<std::mutex> l(m);
        atascado = si;
        cambio.notify_all();
    }
    // Waits until `n` tries have begun.
    bool esperar_intentos(size_t n) {
        std::unique_lock<std::mutex> l(m);
        return cambio.wait_for(l, 10s, [&] { return intentos.size() >= n; });
    }
    template <typename F>
    auto leer(F f) {
        const std::lock_guard<std::mutex> l(m);
        return f();
    }
};

Escritor::Puertos puertos(const std::shared_ptr<Disco>& d) {
    Escritor::Puertos p;
    p.escribir = [d](const std::filesystem::path& r, const std::string& t) { return d->escribir(r, t); };
    p.retencion = 300ms;
    p.primera_pausa = 5ms;
    p.pausa_maxima = 40ms;
    return p;
}

using Textos = std::vector<std::string>;

TEST(escritor_test, only_the_newest_text_waits_while_a_write_is_under_way_and_handing_over_never_waits) {
    auto d = std::make_shared<Disco>();
    Escritor e(puertos(d));
    d->atascar(true);
    e.guardar(RUTA, "A");
    ASSERT_TRUE(d->esperar_intentos(1));
    // The disk holds "A" up: these return at once, and only "D" is kept.
    for (const char* t : {"B", "C", "D"}) e.guardar(RUTA, t);
    EXPECT_TRUE(e.pendiente());
    d->atascar(false);
    ASSERT_TRUE(e.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->intentos; }), (Textos{"A", "D"}));
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "D");
    EXPECT_FALSE(e.pendiente());
}

TEST(escritor_test, one_write_at_a_time_whatever_the_files_and_the_saves) {
    auto d = std::make_shared<Disco>();
    d->dura = 2ms;
    Escritor e(puertos(d));
    for (int i = 0; i < 200; ++i) {
        e.guardar(i % 3 ? RUTA : "otro.json", std::to_string(i));
        if (i % 17 == 0) prueba::dormir(1ms);
    }
    ASSERT_TRUE(e.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->mas_a_la_vez; }), 1);
    // Each file ends with its own last text.
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "199");
    EXPECT_EQ(d->leer([&] { return d->otro; }), "198");
}

TEST(escritor_test, a_held_file_is_tried_again_with_growing_pauses_until_it_lands_and_a_newer_text_takes_its_place) {
    auto d = std::make_shared<Disco>();
    Escritor e(puertos(d));
    d->respuestas = {Escritura::ocupada, Escritura::ocupada, Escritura::ocupada, Escritura::ocupada};
    e.guardar(RUTA, "A");
    ASSERT_TRUE(prueba::esperar_hasta([&] { return !e.pendiente(); }, 10s));
    const auto cuando = d->leer([&] { return d->cuando; });
    ASSERT_EQ(cuando.size(), 5u);
    // Pauses of 5, 10, 20 and 40 ms: each at least its length after the try before.
    for (size_t i = 1; i < cuando.size(); ++i) EXPECT_GE(cuando[i] - cuando[i - 1], 5ms * (1 << (i - 1))) << i;
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "A");

    // Held for good, then free: the newer text lands, once.
    d->leer([&] { return d->despues = Escritura::ocupada; });
    e.guardar(RUTA, "B");
    ASSERT_TRUE(d->esperar_intentos(7));
    d->leer([&] { return d->despues = Escritura::hecha; });
    e.guardar(RUTA, "C");
    ASSERT_TRUE(e.terminar(10s));
    const Textos intentos = d->leer([&] { return d->intentos; });
    EXPECT_EQ(intentos.back(), "C");
    EXPECT_EQ(std::count(intentos.begin(), intentos.end(), "C"), 1);
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "C");
}

TEST(escritor_test, a_file_held_for_good_is_given_up_after_its_limit_and_a_later_save_gets_the_whole_limit_again) {
    auto d = std::make_shared<Disco>();
    Escritor e(puertos(d));
    d->despues = Escritura::ocupada;
    const auto inicio = Reloj::now();
    e.guardar(RUTA, "A");
    ASSERT_TRUE(prueba::esperar_hasta([&] { return !e.pendiente(); }, 10s));
    const auto cuando = d->leer([&] { return d->cuando; });
    EXPECT_GE(cuando.back() - inicio, 300ms - 40ms);
    EXPECT_GE(cuando.size(), 6u);
    for (size_t i = 1; i < cuando.size(); ++i) EXPECT_GE(cuando[i] - cuando[i - 1], 5ms);

    d->leer([&] {
        d->respuestas = {Escritura::ocupada};
        return d->despues = Escritura::hecha;
    });
    e.guardar(RUTA, "B");
    ASSERT_TRUE(e.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "B");
}

TEST(escritor_test, a_file_that_can_never_be_written_is_tried_once_and_the_next_save_still_goes) {
    struct Caso {
        const char* nombre;
        std::deque<Escritura> respuestas;
        bool lanzar;
        size_t intentos;
    };
    for (const Caso& c : {Caso{"unwritable", {Escritura::imposible}, false, 1},
                          Caso{"held, then unwritable", {Escritura::ocupada, Escritura::imposible}, false, 2},
                          Caso{"the write throws", {}, true, 1}}) {
        SCOPED_TRACE(c.nombre);
        auto d = std::make_shared<Disco>();
        d->respuestas = c.respuestas;
        d->lanzar = c.lanzar;
        Escritor e(puertos(d));
        e.guardar(RUTA, "A");
        ASSERT_TRUE(prueba::esperar_hasta([&] { return !e.pendiente(); }, 10s));
        // Long enough for any retry to show.
        prueba::dormir(100ms);
        EXPECT_EQ(d->leer([&] { return d->intentos.size(); }), c.intentos);
        EXPECT_EQ(d->leer([&] { return d->archivo; }), "");
        e.guardar(RUTA, "B");
        ASSERT_TRUE(e.terminar(10s));
        EXPECT_EQ(d->leer([&] { return d->archivo; }), "B");
    }
}

TEST(escritor_test, the_end_waits_for_the_newest_text_and_gives_up_at_its_limit) {
    // A slow disk: the write under way and the newest after it both land.
    {
        auto d = std::make_shared<Disco>();
        Escritor e(puertos(d));
        d->atascar(true);
        e.guardar(RUTA, "A");
        ASSERT_TRUE(d->esperar_intentos(1));
        e.guardar(RUTA, "B");
        std::thread soltar([d] {
            prueba::dormir(200ms);
            d->atascar(false);
        });
        EXPECT_TRUE(e.terminar(10s));
        soltar.join();
        EXPECT_EQ(d->leer([&] { return d->archivo; }), "B");
    }
    // A disk that never comes back, and a file held past the end's limit:
    // the end gives up once the limit has passed, not much later, and the
    // text still waiting is never written.
    for (const bool atascado : {true, false}) {
        SCOPED_TRACE(atascado ? "stuck in a write" : "held");
        auto d = std::make_shared<Disco>();
        d->despues = Escritura::ocupada;
        Escritor e(puertos(d));
        d->atascar(atascado);
        e.guardar(RUTA, "A");
        ASSERT_TRUE(d->esperar_intentos(1));
        e.guardar(RUTA, "B");
        const auto inicio = Reloj::now();
        EXPECT_FALSE(e.terminar(150ms));
        const auto tardo = Reloj::now() - inicio;
        EXPECT_GE(tardo, 150ms);
        EXPECT_LT(tardo, 5s);
        const size_t tras_el_fin = d->leer([&] { return d->intentos.size(); });
        d->leer([&] { return d->despues = Escritura::hecha; });
        d->atascar(false);
        prueba::dormir(100ms);
        EXPECT_EQ(d->leer([&] { return d->intentos.size(); }), tras_el_fin);
        EXPECT_NE(d->leer([&] { return d->archivo; }), "B");
        // A save after the end is dropped, never written.
        e.guardar(RUTA, "C");
        prueba::dormir(50ms);
        EXPECT_EQ(d->leer([&] { return d->intentos.size(); }), tras_el_fin);
    }
}

}  // namespace
