// Reading and writing the settings file. The load never fails (anything
// unusable gives the defaults) and the save never reports a failure. An
// ordinary file that the load could not use is not lost: the first save to
// its path renames it to ruta_resguardo (morvane_config.json.bak) first.
// While the program runs, saves go to the writer's thread (escritor.h):
// the caller turns the document into its text and goes on.
#pragma once

#include "settings/documento.h"
#include "settings/escritor.h"

#include <filesystem>

namespace morvane {

extern const Documento VENTANA_1_INICIAL;
extern const Documento VENTANA_2_INICIAL;

// A fresh document with both default records, "idioma" "es", "color" "black".
Documento documento_por_defecto();

Documento cargar_config(const std::filesystem::path& ruta);
Documento cargar_config();  // from CONFIG_PATH

void guardar_config(const Documento& config, const std::filesystem::path& ruta);
void guardar_config(const Documento& config);  // to CONFIG_PATH

// Starts the writer: from here on a save returns at once and a held file
// is tried again. Until then (and where no thread can start) a save is
// written on the caller's thread, tried once.
void iniciar_guardados();
// At the program's end: waits up to `plazo` for the writer to land the
// newest texts, then stops it; saves after it are written at once again.
// False when something was left unwritten.
bool terminar_guardados(Milisegundos plazo);

}  // namespace morvane
