// Reading and writing the settings file. The load never fails (anything
// unusable gives the defaults) and the save never reports a failure. An
// ordinary file that the load could not use is not lost: the first save to
// its path renames it to ruta_resguardo (morvane_config.json.bak) first.
#pragma once

#include "settings/documento.h"
#include "settings/reintentos.h"

#include <filesystem>
#include <functional>

namespace morvane {

extern const Documento VENTANA_1_INICIAL;
extern const Documento VENTANA_2_INICIAL;

// A fresh document with both default records, "idioma" "es", "color" "black".
Documento documento_por_defecto();

Documento cargar_config(const std::filesystem::path& ruta);
Documento cargar_config();  // from CONFIG_PATH

void guardar_config(const Documento& config, const std::filesystem::path& ruta);
void guardar_config(const Documento& config);  // to CONFIG_PATH

// A save that finds the file held by another program goes on, on the event
// loop's timer given here (reintentos.h); until then it is tried once.
void programar_reintentos(std::function<void(Milisegundos, std::function<void()>)> programar);
// At the program's end: waits up to `plazo` for saves still held, then
// drops the timer.
void terminar_guardados(Milisegundos plazo);

}  // namespace morvane
