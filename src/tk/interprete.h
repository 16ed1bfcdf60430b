// The one door to Tcl/Tk: every command goes in as a vector of Tcl_Obj,
// never as script text built from values, and every C++ callback that Tcl
// runs is fenced so that no exception crosses into the C library.
#pragma once

#include "tk/obj.h"

#include <tk.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tk {

// A Tcl command that returned TCL_ERROR; carries the interpreter's message.
class ErrorTcl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tcl or Tk could not start (no display, say); carries the toolkit's reason.
class SinToolkit : public ErrorTcl {
public:
    using ErrorTcl::ErrorTcl;
};

// Pointer fields of a bound event (Tk's %x %y %X %Y %s).
struct Evento {
    int x = 0;
    int y = 0;
    int x_root = 0;
    int y_root = 0;
    int estado = 0;  // buttons and modifiers held, as X reports them
};

// The bit of Evento::estado set while the left button is held (X's
// Button1Mask, which Tk keeps on every platform).
inline constexpr int boton_izquierdo_pulsado = 1 << 8;

using Argumentos = std::span<Tcl_Obj* const>;
using Comando = std::function<void(Argumentos)>;
using Accion = std::function<void()>;

// A pending one-shot timer; cancelling an expired one is harmless.
class Temporizador {
public:
    Temporizador() = default;
    void cancelar();
    bool pendiente() const;

private:
    friend class Interprete;
    struct Estado;
    std::shared_ptr<Estado> estado_;
};

class Interprete {
public:
    // Creates Tcl and Tk with the main window "." and a silent background
    // error handler. Throws SinToolkit when Tk cannot start (no display).
    Interprete();
    ~Interprete();
    Interprete(const Interprete&) = delete;
    Interprete& operator=(const Interprete&) = delete;

    Tcl_Interp* tcl() const { return ip_; }
    Tk_Window principal() const { return Tk_MainWindow(ip_); }

    // Runs one command; returns its result, throws ErrorTcl on error.
    Obj operator()(std::span<const Obj> objv);
    Obj operator()(std::initializer_list<Obj> objv) {
        return (*this)(std::span<const Obj>(objv.begin(), objv.size()));
    }
    std::string texto(std::initializer_list<Obj> objv) { return (*this)(objv).str(); }
    int entero(std::initializer_list<Obj> objv);

    // Registers a C++ callable as a Tcl command with a fresh unique name,
    // which it returns. An exception in it becomes a Tcl error of that
    // command alone.
    std::string crear_comando(std::string_view prefijo, Comando fn);

    // Binds a widget event to fn, which gets the event's pointer fields.
    void enlazar(const std::string& widget, const std::string& patron,
                 std::function<void(const Evento&)> fn);

    // Global Tcl variables (toolkit variables shared by menus and code).
    void fijar_variable(const std::string& nombre, const Obj& valor);
    std::string variable(const std::string& nombre);

    // One-shot timer after ms milliseconds; an exception in fn is swallowed.
    Temporizador despues(int ms, Accion fn);
    // Runs fn when the event loop is next idle.
    void cuando_inactivo(Accion fn);

    // The event loop: runs until detener() is called.
    void bucle();
    void detener() { detenido_ = true; }
    bool detenido() const { return detenido_; }

private:
    friend class Temporizador;
    static void al_vencer(void* cd);
    static void al_estar_inactivo(void* cd);

    Tcl_Interp* ip_ = nullptr;
    bool detenido_ = false;
    unsigned long siguiente_ = 0;
    std::set<std::shared_ptr<Temporizador::Estado>> temporizadores_;
    struct Inactivo {
        Interprete* dueno;
        Accion fn;
    };
    std::set<Inactivo*> inactivos_;
};

// Reads an integer from a Tcl value; throws ErrorTcl if it is not one.
int a_entero(Tcl_Interp* ip, Tcl_Obj* o);

}  // namespace tk
