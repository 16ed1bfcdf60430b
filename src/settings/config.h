// Reading and writing the settings file. The load never fails (anything
// unusable gives the defaults) and the save never reports a failure. An
// ordinary file that the load could not use is not lost: the first save to
// its path renames it to ruta_resguardo (morvane_config.json.bak) first.
// While the program runs, saves go through the application's Guardados
// (guardados.h), on the writer's thread.
#pragma once

#include "settings/documento.h"
#include "settings/escritura_atomica.h"
#include "settings/vistos.h"

#include <filesystem>
#include <string>

namespace morvane {

extern const Documento VENTANA_1_INICIAL;
extern const Documento VENTANA_2_INICIAL;

// A fresh document with both default records, "idioma" "es", "color" "black".
Documento documento_por_defecto();

// The load notes in `vistos` whether the file was one it could not use, for
// the saves to the same path that follow.
Documento cargar_config(const std::filesystem::path& ruta, ArchivosVistos& vistos);
// A load of its own, whose findings no later save sees.
Documento cargar_config(const std::filesystem::path& ruta);

// One try at saving a text to a settings file, on the caller's thread;
// the kept-aside copy of an unusable file that `vistos` knows of is made by
// the first that lands.
Escritura escribir_config(const std::filesystem::path& ruta, const std::string& texto, ArchivosVistos& vistos);
// The document, saved once on the caller's thread; a failure is ignored.
void guardar_config(const Documento& config, const std::filesystem::path& ruta, ArchivosVistos& vistos);
// A save of its own: nothing is known of an unusable file at the path.
void guardar_config(const Documento& config, const std::filesystem::path& ruta);

}  // namespace morvane
