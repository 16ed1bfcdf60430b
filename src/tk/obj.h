// Owning handle for a Tcl_Obj: holds one reference for as long as it lives,
// so every value handed to Tcl_EvalObjv stays alive for the whole call.
#pragma once

#include "tk/tamano.h"

#include <tcl.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace tk {

class Obj {
public:
    Obj() : Obj(Tcl_NewObj()) {}
    explicit Obj(Tcl_Obj* p) : p_(p) { Tcl_IncrRefCount(p_); }
    Obj(std::string_view s) : Obj(Tcl_NewStringObj(s.data(), static_cast<Tamano>(s.size()))) {}
    Obj(const char* s) : Obj(std::string_view(s)) {}
    Obj(const std::string& s) : Obj(std::string_view(s)) {}
    Obj(int v) : Obj(Tcl_NewIntObj(v)) {}
    Obj(long v) : Obj(Tcl_NewWideIntObj(v)) {}
    Obj(double v) : Obj(Tcl_NewDoubleObj(v)) {}

    Obj(const Obj& o) : Obj(o.p_) {}
    Obj(Obj&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Obj& operator=(Obj o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Obj() {
        if (p_) Tcl_DecrRefCount(p_);
    }

    Tcl_Obj* get() const { return p_; }

    std::string str() const {
        Tamano n = 0;
        const char* s = Tcl_GetStringFromObj(p_, &n);
        return std::string(s, static_cast<size_t>(n));
    }

private:
    Tcl_Obj* p_;
};

// A Tcl list of the given values, built as a list, never as text.
inline Obj lista(std::initializer_list<Obj> elementos) {
    Obj l(Tcl_NewListObj(0, nullptr));
    for (const Obj& e : elementos) Tcl_ListObjAppendElement(nullptr, l.get(), e.get());
    return l;
}

}  // namespace tk
