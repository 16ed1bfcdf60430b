// The writer of the settings file through its seam: a file that the test
// scripts (held, unwritable, stuck in a slow disk until the test lets it
// go), the writer's own thread, and short pauses and limits so that a held
// file's minute takes a fraction of a second.
#include "settings/escritor.h"
#include "settings/guardados.h"

#include "support/proceso.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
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
    bool esperar_intentos(size_t n) { return esperar_intentos_en(n, 10s); }
    bool esperar_intentos_en(size_t n, Milisegundos limite) {
        std::unique_lock<std::mutex> l(m);
        return cambio.wait_for(l, limite, [&] { return intentos.size() >= n; });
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

// Runs f on a thread of its own and says whether it returned within
// `limite`; one that did not is waited for once the test has let the disk
// go, so the failure shows at the bound, never at the suite's time-out.
template <typename F>
bool vuelve_en(Milisegundos limite, F f, std::vector<std::thread>& pendientes) {
    auto hecho = std::make_shared<std::atomic<bool>>(false);
    std::thread t([f, hecho] {
        f();
        *hecho = true;
    });
    const bool a_tiempo = prueba::esperar_hasta([&] { return hecho->load(); }, limite);
    pendientes.push_back(std::move(t));
    return a_tiempo;
}

TEST(escritor_test, only_the_newest_text_waits_while_a_write_is_under_way_and_handing_over_never_waits) {
    auto d = std::make_shared<Disco>();
    Escritor e(puertos(d));
    std::vector<std::thread> colgados;
    d->atascar(true);
    e.guardar(RUTA, "A");
    ASSERT_TRUE(d->esperar_intentos(1));
    // The disk holds "A" up: these return at once, and only "D" is kept.
    const bool a_tiempo = vuelve_en(1s, [&e] {
        for (const char* t : {"B", "C", "D"}) e.guardar(RUTA, t);
    }, colgados);
    EXPECT_TRUE(a_tiempo) << "handing over waited for the write under way";
    EXPECT_TRUE(e.pendiente());
    d->atascar(false);
    for (std::thread& t : colgados) t.join();
    ASSERT_TRUE(e.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->intentos; }), (Textos{"A", "D"}));
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "D");
    EXPECT_FALSE(e.pendiente());
}

TEST(escritor_test, one_write_at_a_time_whatever_the_files_and_the_saves) {
    // A write held on one file keeps another file's write from starting.
    {
        auto d = std::make_shared<Disco>();
        Escritor e(puertos(d));
        d->atascar(true);
        e.guardar(RUTA, "A");
        ASSERT_TRUE(d->esperar_intentos(1));
        e.guardar("otro.json", "B");
        EXPECT_FALSE(d->esperar_intentos_en(2, 300ms)) << "a second write began beside the one under way";
        d->atascar(false);
        ASSERT_TRUE(e.terminar(10s));
        EXPECT_EQ(d->leer([&] { return d->mas_a_la_vez; }), 1);
        EXPECT_EQ(d->leer([&] { return d->otro; }), "B");
    }
    // Many saves to several files: each ends with its own last text.
    auto d = std::make_shared<Disco>();
    d->dura = 2ms;
    Escritor e(puertos(d));
    for (int i = 0; i < 200; ++i) {
        e.guardar(i % 3 ? RUTA : "otro.json", std::to_string(i));
        if (i % 17 == 0) prueba::dormir(1ms);
    }
    ASSERT_TRUE(e.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->mas_a_la_vez; }), 1);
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

// The application's saves (Guardados) over the same scripted disk: what
// the covers hand over reaches the writer as the settings file's text.
Documento con_x(int x) {
    Documento d = Documento::object();
    d["x"] = x;
    return d;
}

TEST(guardados_test, a_save_goes_to_the_writer_and_returns_at_once_and_the_end_waits_for_it_up_to_its_limit) {
    auto d = std::make_shared<Disco>();
    Guardados g(RUTA, puertos(d));
    ASSERT_TRUE(g.en_otro_hilo());
    std::vector<std::thread> colgados;
    d->atascar(true);
    EXPECT_TRUE(vuelve_en(1s, [&g] { g.guardar(con_x(1)); }, colgados)) << "the save waited for the disk";
    ASSERT_TRUE(d->esperar_intentos(1));
    EXPECT_TRUE(vuelve_en(1s, [&g] { g.guardar(con_x(2)); }, colgados)) << "the save waited for the write under way";
    // Waiting leaves the writer running; the end stops it at its limit.
    EXPECT_FALSE(g.esperar(100ms));
    const auto inicio = Reloj::now();
    EXPECT_FALSE(g.terminar(200ms));
    const auto tardo = Reloj::now() - inicio;
    EXPECT_GE(tardo, 200ms);
    EXPECT_LT(tardo, 5s);
    d->atascar(false);
    for (std::thread& t : colgados) t.join();
    // A save after the end is dropped.
    g.guardar(con_x(3));
    prueba::dormir(100ms);
    EXPECT_EQ(d->leer([&] { return d->intentos; }), (Textos{"{\"x\": 1}"}));
}

TEST(guardados_test, the_end_and_a_wait_let_the_newest_text_land) {
    auto d = std::make_shared<Disco>();
    d->dura = 50ms;
    Guardados g(RUTA, puertos(d));
    g.guardar(con_x(1));
    g.guardar(con_x(2));
    EXPECT_TRUE(g.esperar(10s));
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "{\"x\": 2}");
    // Still running after the wait.
    g.guardar(con_x(3));
    EXPECT_TRUE(g.terminar(10s));
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "{\"x\": 3}");
}

TEST(guardados_test, where_no_thread_can_start_each_save_is_written_on_the_callers_thread) {
    auto d = std::make_shared<Disco>();
    Escritor::Puertos p = puertos(d);
    bool pedido = false;
    p.lanzar = [&pedido](std::function<void()>) -> std::thread {
        pedido = true;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    Guardados g(RUTA, p);
    EXPECT_TRUE(pedido);
    EXPECT_FALSE(g.en_otro_hilo());
    g.guardar(con_x(1));
    // Written before the save returned, once, with nothing left to wait for.
    EXPECT_EQ(d->leer([&] { return d->archivo; }), "{\"x\": 1}");
    EXPECT_TRUE(g.esperar(0ms));
    EXPECT_TRUE(g.terminar(0ms));
    EXPECT_EQ(d->leer([&] { return d->intentos.size(); }), 1u);
}

}  // namespace
