// A cover window built inside the test process, as the application builds
// "v1", with its settings file in a folder of the test. Needs DISPLAY.
#pragma once

#include "settings/config.h"
#include "settings/rutas.h"
#include "support/carpeta.h"
#include "support/proceso.h"
#include "tk/interprete.h"
#include "tk/variable.h"
#include "window/ventana_tapadora.h"

#include <chrono>
#include <functional>
#include <memory>

namespace prueba {

// Runs the toolkit's pending events until pred holds or the time is up.
inline bool procesar_hasta(const std::function<bool()>& pred,
                           std::chrono::milliseconds limite = std::chrono::seconds(5)) {
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fin) {
        while (Tcl_DoOneEvent(TCL_DONT_WAIT)) {
        }
        if (pred()) return true;
        dormir(std::chrono::milliseconds(5));
    }
    return pred();
}

inline void procesar(std::chrono::milliseconds t) {
    procesar_hasta([] { return false; }, t);
}

struct VentanaEnProceso {
    explicit VentanaEnProceso(morvane::Documento registro = morvane::documento_por_defecto()["v1"]) {
        morvane::CONFIG_PATH = carpeta / "morvane_config.json";
        config["v1"] = std::move(registro);
        tk({"wm", "withdraw", "."});
        idioma.set("es");
        color.set("black");
        tk({"toplevel", ".v1"});
        v = std::make_unique<morvane::VentanaTapadora>(".v1", config["v1"], "v1", config, idioma, color, tk);
        procesar_hasta([this] { return tk.entero({"winfo", "viewable", v->canvas}) == 1; });
        procesar(std::chrono::milliseconds(100));
    }

    std::string cursor() { return tk.texto({v->canvas, "cget", "-cursor"}); }

    Carpeta carpeta;
    tk::Interprete tk;
    morvane::Documento config = morvane::documento_por_defecto();
    tk::Variable idioma{tk, "::morvane_idioma"};
    tk::Variable color{tk, "::morvane_color"};
    std::unique_ptr<morvane::VentanaTapadora> v;
};

}  // namespace prueba
