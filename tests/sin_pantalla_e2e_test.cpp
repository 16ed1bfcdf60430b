// Started where the toolkit cannot start (no display, a wrong one): the
// program says why in one line on its standard error, ends with status 1
// and leaves the settings as they were.
#include "app/aviso.h"
#include "support/carpeta.h"
#include "support/proceso.h"
#include "support/programa.h"

#include <gtest/gtest.h>

#include <set>

using namespace prueba;
using namespace std::chrono_literals;

namespace {

TEST(AvisoSinToolkit, the_reason_becomes_one_line) {
    const struct {
        const char* razon;
        const char* linea;
    } casos[] = {
        {R"(couldn't connect to display ":0")", "morvane: couldn't connect to display \":0\"\n"},
        {"Can't find a usable init.tcl in the following directories: \n    /usr/lib/tcl9.0 /usr/share/tcl9.0\n",
         "morvane: Can't find a usable init.tcl in the following directories: /usr/lib/tcl9.0 /usr/share/tcl9.0\n"},
        {"\r\n\ta\t\tb \r\n", "morvane: a b\n"},
        {"", "morvane:\n"},
    };
    for (const auto& c : casos) EXPECT_EQ(morvane::aviso_sin_toolkit(c.razon), c.linea) << c.razon;
}

// The names in the program's folder.
std::set<std::string> nombres(const std::filesystem::path& carpeta) {
    std::set<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) r.insert(e.path().filename().string());
    return r;
}

TEST(SinPantalla, says_why_in_one_line_ends_with_1_and_writes_nothing) {
    // A display number that no server holds here.
    const std::string ausente = ":4711";
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4711"));
    const std::string config = R"({"color": "white", "idioma": "en"})";
    const struct {
        std::vector<std::string> entorno;
        std::string config;
        std::string linea;
    } casos[] = {
        {{"-u", "DISPLAY"}, "", "morvane: no display name and no $DISPLAY environment variable\n"},
        {{"DISPLAY=" + ausente}, config, "morvane: couldn't connect to display \"" + ausente + "\"\n"},
        {{"DISPLAY=" + ausente, "LANG=C", "LC_ALL=C"}, "", "morvane: couldn't connect to display \"" + ausente + "\"\n"},
    };
    for (const auto& c : casos) {
        Programa p(c.config);
        const std::filesystem::path carpeta = p.config().parent_path();
        const auto antes = nombres(carpeta);
        Carpeta salida;
        std::vector<std::string> argv{"env"};
        argv.insert(argv.end(), c.entorno.begin(), c.entorno.end());
        // Standard error to a file of its own, standard output to another.
        argv.insert(argv.end(), {"sh", "-c", "exec ./morvane 2>\"$0\"", (salida / "error.txt").string()});
        Proceso programa(argv, carpeta, salida / "salida.txt");
        EXPECT_EQ(programa.esperar(20s), 1) << c.linea;
        EXPECT_EQ(leer(salida / "error.txt"), c.linea);
        EXPECT_EQ(leer(salida / "salida.txt"), "") << c.linea;
        EXPECT_EQ(nombres(carpeta), antes) << c.linea;
        if (!c.config.empty()) {
            EXPECT_EQ(p.leer_config(), c.config);
        }
    }
}

}  // namespace
