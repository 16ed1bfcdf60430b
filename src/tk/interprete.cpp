/*
 * Runs Tcl commands for C++ and C++ callables for Tcl. Commands go through operator(), which turns
 * a Tcl error into ErrorTcl; callables come back through trampolin, al_vencer or
 * al_estar_inactivo. Timers and idle tasks stay in the interpreter's sets until they run, so that
 * the destructor can withdraw those still waiting. Tcl holds only raw pointers to these records,
 * so a record must live until its callback has started or been withdrawn.
 */
#include "tk/interprete.h"

#include "tk/biblioteca.h"
#include "tk/nombres_de_archivo.h"

#include <algorithm>
#include <array>

namespace tk {

struct Temporizador::Estado {
    Interprete* dueno = nullptr;
    // Non-null exactly while Tcl holds the timer: expiry, cancelling and the interpreter's
    // destructor all clear it.
    Tcl_TimerToken token = nullptr;
    Accion fn;
};

bool Temporizador::pendiente() const { return estado_ && estado_->token != nullptr; }

void Temporizador::cancelar() {
    if (!estado_ || !estado_->token) return;
    Tcl_DeleteTimerHandler(estado_->token);
    estado_->token = nullptr;
    // Drops the interpreter's share alone; estado_ still keeps the record alive. dueno is followed
    // only with a live token, so a handle that outlives the interpreter returns before reaching
    // it.
    estado_->dueno->temporizadores_.erase(estado_);
}

namespace {

struct ComandoRegistrado {
    Comando fn;
};

// The fence between Tcl and C++: nothing thrown inside may escape into Tcl.
extern "C" int trampolin(void* cd, Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) {
    try {
        auto* c = static_cast<ComandoRegistrado*>(cd);
        // objv[0] is the command's own name: a call with two arguments has objc 3 and gives fn a
        // span of 2.
        c->fn(Argumentos(objv + 1, static_cast<size_t>(objc - 1)));
        return TCL_OK;
    } catch (const std::exception& e) {
        Tcl_SetObjResult(ip, Tcl_NewStringObj(e.what(), -1));
    } catch (...) {
        Tcl_SetObjResult(ip, Tcl_NewStringObj("unexpected failure", -1));
    }
    return TCL_ERROR;
}

extern "C" void borrar_comando(void* cd) { delete static_cast<ComandoRegistrado*>(cd); }

// Fields Tk cannot give for an event arrive as "??"; they read as 0.
int entero_o_cero(Tcl_Obj* o) {
    int v = 0;
    if (Tcl_GetIntFromObj(nullptr, o, &v) != TCL_OK) return 0;
    return v;
}

void iniciar_tcl_una_vez() {
    static const bool hecho = [] {
        Tcl_FindExecutable(nullptr);
        return true;
    }();
    (void)hecho;
}

}  // namespace

int a_entero(Tcl_Interp* ip, Tcl_Obj* o) {
    int v = 0;
    if (Tcl_GetIntFromObj(ip, o, &v) != TCL_OK) throw ErrorTcl(Tcl_GetStringResult(ip));
    return v;
}

Interprete::Interprete() {
    iniciar_tcl_una_vez();
    ip_ = Tcl_CreateInterp();
    preparar_biblioteca(ip_);
    if (Tcl_Init(ip_) != TCL_OK || Tk_Init(ip_) != TCL_OK) {
        // Copied before the interpreter that owns the text is deleted. The destructor does not run
        // after a constructor throws, so the deletion has to happen here.
        std::string msg = Tcl_GetStringResult(ip_);
        Tcl_DeleteInterp(ip_);
        ip_ = nullptr;
        throw SinToolkit(msg);
    }
    fijar_codificacion_de_nombres();
    // Tk's default handler would open a dialog; errors in callbacks are
    // meant to end that callback alone, without a word.
    const std::string silencio = crear_comando("morvane_bgerror", [](Argumentos) {});
    (*this)({"interp", "bgerror", "", silencio});
}

Interprete::~Interprete() {
    // Timers and idle tasks go first, so that none is left holding a pointer into a destroyed
    // object.
    for (const auto& t : std::vector(temporizadores_.begin(), temporizadores_.end())) {
        Tcl_DeleteTimerHandler(t->token);
        t->token = nullptr;
    }
    temporizadores_.clear();
    for (Inactivo* a : inactivos_) {
        Tcl_CancelIdleCall(&Interprete::al_estar_inactivo, a);
        delete a;
    }
    inactivos_.clear();
    if (ip_) {
        // The windows go while the interpreter and its commands still exist, since destroying them
        // can run bound callbacks.
        if (Tk_MainWindow(ip_)) Tcl_EvalObjv(ip_, 2, std::array{Obj("destroy").get(), Obj(".").get()}.data(), TCL_EVAL_GLOBAL);
        Tcl_DeleteInterp(ip_);
    }
}

Obj Interprete::operator()(std::span<const Obj> objv) {
    std::vector<Tcl_Obj*> v;
    v.reserve(objv.size());
    for (const Obj& o : objv) v.push_back(o.get());
    if (Tcl_EvalObjv(ip_, static_cast<Tamano>(v.size()), v.data(), TCL_EVAL_GLOBAL) != TCL_OK) {
        throw ErrorTcl(Tcl_GetStringResult(ip_));
    }
    // Copied out before anything else can overwrite the interpreter's result.
    return Obj(Tcl_GetObjResult(ip_));
}

int Interprete::entero(std::initializer_list<Obj> objv) {
    Obj r = (*this)(objv);
    return a_entero(ip_, r.get());
}

std::string Interprete::crear_comando(std::string_view prefijo, Comando fn) {
    // The counter rises with each command: with siguiente_ at 6, the prefix "morvane_evento" gives
    // "::morvane_evento_7".
    std::string nombre = "::" + std::string(prefijo) + "_" + std::to_string(++siguiente_);
    Tcl_CreateObjCommand(ip_, nombre.c_str(), trampolin, new ComandoRegistrado{std::move(fn)},
                         borrar_comando);
    return nombre;
}

void Interprete::enlazar(const std::string& widget, const std::string& patron,
                         std::function<void(const Evento&)> fn) {
    const std::string cmd = crear_comando("morvane_evento", [fn = std::move(fn)](Argumentos a) {
        Evento e;
        if (a.size() == 5) {
            e.x = entero_o_cero(a[0]);
            e.y = entero_o_cero(a[1]);
            e.x_root = entero_o_cero(a[2]);
            e.y_root = entero_o_cero(a[3]);
            e.estado = entero_o_cero(a[4]);
        }
        fn(e);
    });
    // The script holds only our own command name and Tk's % fields.
    (*this)({"bind", widget, patron, cmd + " %x %y %X %Y %s"});
}

void Interprete::fijar_variable(const std::string& nombre, const Obj& valor) {
    if (!Tcl_SetVar2Ex(ip_, nombre.c_str(), nullptr, valor.get(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
        throw ErrorTcl(Tcl_GetStringResult(ip_));
    }
}

std::string Interprete::variable(const std::string& nombre) {
    Tcl_Obj* v = Tcl_GetVar2Ex(ip_, nombre.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    if (!v) throw ErrorTcl(Tcl_GetStringResult(ip_));
    return Obj(v).str();
}

void Interprete::al_vencer(void* cd) {
    auto* e = static_cast<Temporizador::Estado*>(cd);
    // Cleared before fn runs: inside it pendiente() is false and cancelar() does nothing.
    e->token = nullptr;
    auto& vivos = e->dueno->temporizadores_;
    auto it = std::find_if(vivos.begin(), vivos.end(), [e](const auto& p) { return p.get() == e; });
    if (it == vivos.end()) return;
    // Keeps the record alive through fn, which may itself replace the last Temporizador that
    // refers to it.
    std::shared_ptr<Temporizador::Estado> guardado = *it;
    vivos.erase(it);
    try {
        guardado->fn();
    } catch (...) {
        // A failed timer run ends that run alone.
    }
}

Temporizador Interprete::despues(int ms, Accion fn) {
    auto e = std::make_shared<Temporizador::Estado>();
    e->dueno = this;
    e->fn = std::move(fn);
    e->token = Tcl_CreateTimerHandler(ms, &Interprete::al_vencer, e.get());
    // The set's share keeps the timer running even if the caller drops the returned Temporizador.
    temporizadores_.insert(e);
    Temporizador t;
    t.estado_ = e;
    return t;
}

void Interprete::al_estar_inactivo(void* cd) {
    std::unique_ptr<Inactivo> propio(static_cast<Inactivo*>(cd));
    // Out of the set before fn runs, so that the destructor cannot delete it too; from here the
    // unique_ptr alone frees it, even if fn throws.
    propio->dueno->inactivos_.erase(propio.get());
    try {
        propio->fn();
    } catch (...) {
        // A failed idle task ends that task alone.
    }
}

void Interprete::cuando_inactivo(Accion fn) {
    auto* a = new Inactivo{this, std::move(fn)};
    inactivos_.insert(a);
    Tcl_DoWhenIdle(&Interprete::al_estar_inactivo, a);
}

// A detener() called from a callback ends the loop once that event is done. The flag is never
// lowered, so a later call returns at once.
void Interprete::bucle() {
    while (!detenido_) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

}  // namespace tk
