// A program built on a static toolkit (the Windows program and the portable
// Linux one) is handed out alone: Tcl's and Tk's start-up scripts live in
// the executable. Tcl_Init and Tk_Init call tclInit and tkInit when those
// commands exist; ours point tcl_library and tk_library at a folder that
// exists only in memory, and `source` reads any file under it from the
// compiled-in table, handing every other path to Tcl's own command. Tcl's
// auto-loader cannot open the in-memory tclIndex files, so they are read
// here, once, at start.
#include "tk/biblioteca.h"

#include "tk/biblioteca_datos.h"
#include "tk/obj.h"

#include <tk.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace tk {
namespace {

// A folder of no disk: rooted but without a drive, under a name that no
// installation uses, on Windows as on Linux.
constexpr std::string_view RAIZ = "/morvane-biblioteca/";
constexpr const char* SOURCE_DEL_DISCO = "::tcl::morvane_source_del_disco";
// Named as the toolkit names its own library folders ("tcl8.6", "tk8.6"): the
// scripts of Tk's packages ask for the version of the Tcl they run in.
constexpr std::string_view CARPETA_TCL = "tcl" TCL_VERSION;
constexpr std::string_view CARPETA_TK = "tk" TK_VERSION;

const biblioteca::ArchivoEmbebido* buscar(std::string_view ruta) {
    // `file normalize` puts the current drive in front.
    if (ruta.size() > 2 && std::isalpha(static_cast<unsigned char>(ruta[0])) && ruta[1] == ':') ruta.remove_prefix(2);
    if (!ruta.starts_with(RAIZ)) return nullptr;
    ruta.remove_prefix(RAIZ.size());
    for (const auto& a : biblioteca::archivos_embebidos())
        if (a.ruta == ruta) return &a;
    return nullptr;
}

int evaluar_global(Tcl_Interp* ip, std::initializer_list<Obj> objv) {
    std::array<Tcl_Obj*, 4> v{};
    int n = 0;
    for (const Obj& o : objv) v[static_cast<size_t>(n++)] = o.get();
    return Tcl_EvalObjv(ip, n, v.data(), TCL_EVAL_GLOBAL);
}

// source ?-encoding name? fileName, at the caller's level as Tcl's own.
extern "C" int source_embebido(void*, Tcl_Interp* ip, int objc, Tcl_Obj* const objv[]) {
    const biblioteca::ArchivoEmbebido* a = objc >= 2 ? buscar(Tcl_GetString(objv[objc - 1])) : nullptr;
    if (!a) {
        Obj orden(SOURCE_DEL_DISCO);
        std::vector<Tcl_Obj*> v(objv, objv + objc);
        v[0] = orden.get();
        return Tcl_EvalObjv(ip, objc, v.data(), 0);
    }
    // `info script` names the file while it runs, as Tcl's source does.
    Obj ruta(objv[objc - 1]);
    if (evaluar_global(ip, {"info", "script"}) != TCL_OK) return TCL_ERROR;
    Obj anterior(Tcl_GetObjResult(ip));
    evaluar_global(ip, {"info", "script", ruta});
    const int r = Tcl_EvalEx(ip, a->texto.data(), static_cast<Tamano>(a->texto.size()), 0);
    Obj resultado(Tcl_GetObjResult(ip));
    evaluar_global(ip, {"info", "script", anterior});
    Tcl_SetObjResult(ip, resultado.get());
    // A `return` at the top of a file ends the file, not its caller.
    return r == TCL_RETURN ? TCL_OK : r;
}

// Sets the library variable, reads the folder's auto-load index and then
// its start-up file, at global level (the start-up file may call procedures
// that the index names).
int cargar(Tcl_Interp* ip, const char* variable, std::string_view carpeta, std::string_view inicio) {
    const std::string dir = std::string(RAIZ) + std::string(carpeta);
    if (!Tcl_SetVar(ip, variable, dir.c_str(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) return TCL_ERROR;
    // The index's entries are written in terms of $dir.
    if (!Tcl_SetVar(ip, "dir", dir.c_str(), TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) return TCL_ERROR;
    const int r = evaluar_global(ip, {"source", dir + "/tclIndex"});
    Tcl_UnsetVar(ip, "dir", TCL_GLOBAL_ONLY);
    if (r != TCL_OK) return r;
    return evaluar_global(ip, {"source", dir + "/" + std::string(inicio)});
}

extern "C" int tcl_init(void*, Tcl_Interp* ip, int, Tcl_Obj* const[]) {
    return cargar(ip, "tcl_library", CARPETA_TCL, "init.tcl");
}

extern "C" int tk_init(void*, Tcl_Interp* ip, int, Tcl_Obj* const[]) {
    if (evaluar_global(ip, {"lappend", "auto_path", std::string(RAIZ) + std::string(CARPETA_TK)}) != TCL_OK)
        return TCL_ERROR;
    return cargar(ip, "tk_library", CARPETA_TK, "tk.tcl");
}

}  // namespace

void preparar_biblioteca(Tcl_Interp* ip) {
    if (evaluar_global(ip, {"rename", "source", SOURCE_DEL_DISCO}) != TCL_OK) return;
    Tcl_CreateObjCommand(ip, "::source", source_embebido, nullptr, nullptr);
    Tcl_CreateObjCommand(ip, "::tclInit", tcl_init, nullptr, nullptr);
    Tcl_CreateObjCommand(ip, "::tkInit", tk_init, nullptr, nullptr);
}

}  // namespace tk
