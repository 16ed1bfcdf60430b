// The two cover windows built in this process the way start-up builds them,
// on the test's X server, saving into a folder of the test's own. Header
// only: a test binary that uses it links morvane_window.
#pragma once

#include "settings/config.h"
#include "settings/rutas.h"
#include "support/carpeta.h"
#include "support/eventos.h"
#include "support/guardado_directo.h"
#include "support/proceso.h"
#include "tk/interprete.h"
#include "tk/variable.h"
#include "window/registro.h"
#include "window/ventana_tapadora.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace prueba {


struct ProgramaEnProceso {
    Carpeta carpeta;
    tk::Interprete tk;
    morvane::Documento config;
    tk::Variable idioma_var{tk, "::morvane_idioma"};
    tk::Variable color_var{tk, "::morvane_color"};
    GuardadoDirecto guardados;
    std::optional<morvane::VentanaTapadora> v1, v2;

    explicit ProgramaEnProceso(morvane::Documento doc = morvane::documento_por_defecto(), bool construir = true)
        : config(std::move(doc)) {
        morvane::CONFIG_PATH = carpeta / "morvane_config.json";
        tk({"wm", "withdraw", "."});
        idioma_var.set(config["idioma"].get<std::string>());
        color_var.set(config["color"].get<std::string>());
        if (construir) construir_ventanas();
    }
    ~ProgramaEnProceso() { morvane::VENTANAS_ACTIVAS.clear(); }

    // "v1", then "v2", then both into the registry.
    void construir_ventanas() {
        morvane::VENTANAS_ACTIVAS.clear();
        tk({"toplevel", ".v1"});
        v1.emplace(".v1", config["v1"], "v1", config, idioma_var, color_var, tk, guardados);
        tk({"toplevel", ".v2"});
        v2.emplace(".v2", config["v2"], "v2", config, idioma_var, color_var, tk, guardados);
        morvane::VENTANAS_ACTIVAS = {&*v1, &*v2};
    }

    // Runs the event loop for a while (timers, idle work, X events).
    void procesar(std::chrono::milliseconds t = std::chrono::milliseconds(50)) {
        const auto fin = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < fin) {
            while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
            }
            dormir(std::chrono::milliseconds(5));
        }
    }
    // Only the pending idle work, such as a replaced menu's removal.
    void inactivo() {
        while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
        }
    }

    bool archivo_existe() const { return std::filesystem::exists(morvane::CONFIG_PATH); }
    morvane::Documento guardado() const { return morvane::Documento::parse(leer(morvane::CONFIG_PATH)); }

    std::string s(std::initializer_list<tk::Obj> objv) { return tk.texto(objv); }
};

// Window "v1" alone, shown, for tests of one window's pointer handling.
struct VentanaEnProceso : ProgramaEnProceso {
    explicit VentanaEnProceso(morvane::Documento registro = morvane::documento_por_defecto()["v1"])
        : ProgramaEnProceso(con_v1(std::move(registro)), false) {
        tk({"toplevel", ".v1"});
        v1.emplace(".v1", config["v1"], "v1", config, idioma_var, color_var, tk, guardados);
        v = &*v1;
        procesar_hasta([this] { return tk.entero({"winfo", "viewable", v->canvas}) == 1; });
        procesar(std::chrono::milliseconds(100));
    }

    std::string cursor() { return tk.texto({v->canvas, "cget", "-cursor"}); }

    morvane::VentanaTapadora* v = nullptr;

private:
    static morvane::Documento con_v1(morvane::Documento registro) {
        morvane::Documento d = morvane::documento_por_defecto();
        d["v1"] = std::move(registro);
        return d;
    }
};

}  // namespace prueba
