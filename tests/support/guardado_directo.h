// The covers' saves for tests that build them in their own process: each
// written on the caller's thread to CONFIG_PATH, so the file holds a change
// as soon as the handler that made it returns.
#pragma once

#include "settings/config.h"
#include "settings/guardado.h"
#include "settings/rutas.h"

namespace prueba {

struct GuardadoDirecto final : morvane::Guardado {
    void guardar(const morvane::Documento& config) override { morvane::guardar_config(config, morvane::CONFIG_PATH); }
};

}  // namespace prueba
