// A global Tcl variable seen from C++: the shared choices and the resize
// modes are toolkit variables because menu entries are bound to them.
#pragma once

#include "tk/interprete.h"

#include <string>

namespace tk {

class Variable {
public:
    Variable(Interprete& ip, std::string nombre) : ip_(&ip), nombre_(std::move(nombre)) {}

    const std::string& nombre() const { return nombre_; }
    std::string get() const { return ip_->variable(nombre_); }
    void set(const Obj& v) const { ip_->fijar_variable(nombre_, v); }
    // Tcl's boolean reading ("1", "true", "yes", ...).
    bool get_bool() const {
        int b = 0;
        Obj v(get());
        if (Tcl_GetBooleanFromObj(ip_->tcl(), v.get(), &b) != TCL_OK) throw ErrorTcl(Tcl_GetStringResult(ip_->tcl()));
        return b != 0;
    }

private:
    Interprete* ip_;
    std::string nombre_;
};

}  // namespace tk
