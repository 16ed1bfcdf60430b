// What the save benches share: a C++ function run by Tcl's own timer, the
// event loop they measure, and small helpers for times and files.
#pragma once

#include <tcl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace banco {

using Reloj = std::chrono::steady_clock;

// A C++ function run once by a Tcl timer; what it throws ends it alone,
// as in the program, and never crosses Tcl's C code.
inline void programar_tcl(std::chrono::milliseconds t, std::function<void()> fn) {
    auto* propia = new std::function<void()>(std::move(fn));
    Tcl_CreateTimerHandler(
        static_cast<int>(t.count()),
        [](ClientData cd) {
            std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(cd));
            try {
                (*f)();
            } catch (...) {
            }
        },
        propia);
}

inline double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline std::string leer(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace banco
