// The slow disk that end-to-end tests stand on: it passes everything
// through, makes the chosen calls wait, and never stays mounted behind a
// test that ended, however it ended.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "support/disco_lento.h"

namespace {

using namespace std::chrono;
using prueba::DiscoLento;
using prueba::montado;
using prueba::Retrasos;

// The steady clock keeps a change of the system time out of the result, and the cast drops any
// fraction of a millisecond, so a lower bound passes only once that whole time has gone by.
milliseconds medir(const std::function<void()>& f) {
    const auto t0 = steady_clock::now();
    f();
    return duration_cast<milliseconds>(steady_clock::now() - t0);
}

// Writes a temporary file, flushes it, then renames it over the target. A failed ASSERT leaves
// only this helper, so the caller still runs on to its own checks.
void guardar_como_un_programa(const std::filesystem::path& tmp, const std::filesystem::path& destino) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "nuevo", 5), 5);
    ASSERT_EQ(::fsync(fd), 0);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_EQ(std::rename(tmp.c_str(), destino.c_str()), 0);
}

TEST(DiscoLento, PasaTodoAlaCarpetaYSoloHaceEsperarLasLlamadasElegidas) {
    DiscoLento disco({.fsync = 300, .rename = 400});
    ASSERT_TRUE(montado(disco.ruta()));
    prueba::escribir(disco.origen() / "viejo", "de antes");
    EXPECT_EQ(prueba::leer(disco / "viejo"), "de antes");

    const auto t = medir([&] { guardar_como_un_programa(disco / "tmp", disco / "viejo"); });
    // The two waits come one after the other: 300 ms in fsync plus 400 ms in rename.
    EXPECT_GE(t, milliseconds(700));
    EXPECT_EQ(prueba::leer(disco.origen() / "viejo"), "nuevo");
    EXPECT_FALSE(std::filesystem::exists(disco.origen() / "tmp"));

    // Changed while mounted: from the next call on.
    disco.cambiar({.write = 300});
    // Nothing is written here, so the new write delay stays out of the measurement, and a total
    // under 300 ms shows that the old fsync delay is gone.
    const auto sin_fsync = medir([&] {
        const int fd = ::open((disco / "otro").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    });
    EXPECT_LT(sin_fsync, milliseconds(300));
    EXPECT_GE(medir([&] { prueba::escribir(disco / "otro", "x"); }), milliseconds(300));
    EXPECT_EQ(prueba::leer(disco.origen() / "otro"), "x");
}

TEST(DiscoLento, SeDesmontaAlAcabarAunqueUnProgramaLoTengaAbierto) {
    std::filesystem::path ruta;
    int abierto = -1;
    {
        DiscoLento disco;
        ruta = disco.ruta();
        prueba::escribir(disco / "f", "f");
        // Opened through the mount and kept past the block, so the file system is still in use
        // when disco is destroyed.
        abierto = ::open((disco / "f").c_str(), O_RDONLY);
        ASSERT_GE(abierto, 0);
    }
    EXPECT_FALSE(montado(ruta));
    ::close(abierto);
}

TEST(DiscoLento, SeDesmontaSiElSistemaMuereDeGolpe) {
    DiscoLento disco;
    ASSERT_TRUE(montado(disco.ruta()));
    ASSERT_EQ(::kill(disco.pid_del_sistema(), SIGKILL), 0);
    // SIGKILL leaves the process no chance to unmount, so the mount goes away a little later, from
    // outside it, and has to be polled for.
    EXPECT_TRUE(prueba::esperar_hasta([&] { return !montado(disco.ruta()); }));
}

}  // namespace
