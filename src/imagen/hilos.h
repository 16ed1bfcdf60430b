// The little threading the facility uses, behind one switch: MinGW-w64's GCC
// before 13 in its win32 thread model has neither std::thread nor
// std::mutex. Without them the work runs on the calling thread and the lock
// does nothing (the program calls the facility from its one thread).
#pragma once

#include <version>

#if !defined(__GLIBCXX__) || defined(_GLIBCXX_HAS_GTHREADS)
#define MORVANE_HILOS 1
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#else
#define MORVANE_HILOS 0
#endif

namespace morvane::imagen {

#if MORVANE_HILOS
using Cerrojo = std::mutex;
inline unsigned nucleos_disponibles() { return std::thread::hardware_concurrency(); }
#else
struct Cerrojo {
    void lock() {}
    void unlock() {}
};
inline unsigned nucleos_disponibles() { return 1; }
#endif

// Holds a Cerrojo for as long as it lives.
class Cerrado {
public:
    explicit Cerrado(Cerrojo& c) : c_(c) { c_.lock(); }
    ~Cerrado() { c_.unlock(); }
    Cerrado(const Cerrado&) = delete;
    Cerrado& operator=(const Cerrado&) = delete;

private:
    Cerrojo& c_;
};

// Runs parte(0) .. parte(n - 1), parte(0) on the calling thread and the
// others on threads of their own where there are threads; parte must not
// throw.
template <class F>
void en_paralelo(unsigned n, F parte) {
#if MORVANE_HILOS
    std::vector<std::thread> otros;
    for (unsigned i = 1; i < n; ++i) {
        try {
            otros.emplace_back(parte, i);
        } catch (const std::system_error&) {
            parte(i);  // no thread to be had: this one does that part too
        }
    }
    parte(0);
    for (auto& o : otros) o.join();
#else
    for (unsigned i = 0; i < n; ++i) parte(i);
#endif
}

}  // namespace morvane::imagen
