// A Windows file handle closed when it goes out of scope.
#pragma once

#include <windows.h>

namespace morvane {

class Manija {
public:
    explicit Manija(HANDLE h) : h_(h) {}
    ~Manija() { cerrar(); }
    Manija(const Manija&) = delete;
    Manija& operator=(const Manija&) = delete;

    HANDLE get() const { return h_; }
    bool valida() const { return h_ != INVALID_HANDLE_VALUE; }
    // False when closing reports a failure (data not written, say).
    bool cerrar() {
        if (!valida()) return true;
        const bool bien = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return bien;
    }

private:
    HANDLE h_;
};

}  // namespace morvane
