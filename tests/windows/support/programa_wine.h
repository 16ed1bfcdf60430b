// morvane.exe from the unzipped package, copied into a fresh folder whose
// name has spaces and letters beyond ASCII, optionally with a settings file
// beside it, and run under Wine.
#pragma once

#include "support/carpeta.h"
#include "support/sesion_wine.h"

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace prueba::wine {

// One cover window's record in a settings file written by a test.
struct Registro {
    int x = 0, y = 0, w = 150, h = 40;
    bool resize = false;
};

// A settings file with both records, the language and the color, written
// with line breaks and indentation that the program never writes, so any
// save shows as a change of the text; `mas` adds members at the top level.
std::string ajustes(const Registro& v1, const Registro& v2, const std::string& idioma = "es",
                    const std::string& color = "white", const nlohmann::ordered_json& mas = nlohmann::ordered_json::object());

class ProgramaWine {
public:
    // `bajo`: where the program's folder is made (a slow disk, say); a
    // temporary folder of its own when empty.
    explicit ProgramaWine(const std::string& config = "", const std::filesystem::path& bajo = {});
    ~ProgramaWine();
    ProgramaWine(const ProgramaWine&) = delete;
    ProgramaWine& operator=(const ProgramaWine&) = delete;

    const std::filesystem::path& carpeta() const { return carpeta_; }
    std::filesystem::path config() const { return carpeta_ / "morvane_config.json"; }
    std::string leer_config() const { return leer(config()); }
    // Every entry of the program's folder with its size and modification time.
    std::string listado() const;

    // Starts the program and waits until Windows shows both cover windows.
    // como_el_explorador: through ShellExecute (`start`), as a double click
    // in the file manager does; a console program would get a console window.
    void iniciar(bool como_el_explorador = false);
    // The exit status, or nothing while it still runs after `limite`.
    std::optional<int> esperar_fin(std::chrono::milliseconds limite);
    bool vivo();
    // Kills the program outright (as a crash would end it); iniciar() may
    // start it again from the same folder.
    void matar();

    // Cover window "v1" or "v2" as Windows reports it (fails the test when absent).
    VentanaWindows ventana(const std::string& clave) const;

private:
    void terminar();

    Carpeta raiz_;
    std::filesystem::path carpeta_;
    pid_t pid_ = -1;
    bool por_el_explorador_ = false;
    std::optional<int> estado_;
};

}  // namespace prueba::wine
