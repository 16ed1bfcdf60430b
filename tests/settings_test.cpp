#include "settings/config.h"
#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "propiedades.h"
#include "support/carpeta.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvane;
using prueba::Carpeta;
using prueba::escribir;
using prueba::leer;

namespace {

const std::string DEFECTO =
    R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false}, )"
    R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false}, )"
    R"("idioma": "es", "color": "black"})";

// What a load of this file content gives, written back in the file form.
std::string cargado(const std::string& contenido) {
    Carpeta c;
    escribir(c / "morvane_config.json", contenido);
    return a_texto_json(cargar_config(c / "morvane_config.json"));
}

struct Caso {
    const char* nombre;
    std::string archivo;
    std::string esperado;
};

class CargaTest : public ::testing::TestWithParam<Caso> {};

TEST_P(CargaTest, loads_to_expected_document) {
    EXPECT_EQ(cargado(GetParam().archivo), GetParam().esperado);
}

const std::string V1 = R"({"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false})";
const std::string V2 = R"({"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": false})";

INSTANTIATE_TEST_SUITE_P(
    settings_test, CargaTest,
    ::testing::Values(
        // Anything the load cannot use gives the defaults.
        Caso{"empty", "", DEFECTO}, Caso{"invalid", "{\"v1\": ", DEFECTO},
        Caso{"trailing_garbage", "{} x", DEFECTO},
        Caso{"byte_order_mark", "\xEF\xBB\xBF{\"idioma\": \"en\"}", DEFECTO},
        Caso{"array", "[1, 2]", DEFECTO}, Caso{"number", "5", DEFECTO}, Caso{"string", "\"x\"", DEFECTO},
        Caso{"v1_null", R"({"v1": null})", DEFECTO}, Caso{"v1_array", R"({"v1": []})", DEFECTO},
        Caso{"v2_string", R"({"v2": "x"})", DEFECTO}, Caso{"v2_number", R"({"v2": 3})", DEFECTO},
        Caso{"invalid_utf8", "{\"idioma\": \"\xff\"}", DEFECTO},
        // Completion keeps the file's order and appends what is missing.
        Caso{"only_idioma", R"( {"idioma": "en"} )", R"({"idioma": "en", "v1": )" + V1 + R"(, "v2": )" + V2 +
                                                       R"(, "color": "black"})"},
        Caso{"record_with_only_x", R"({"v1": {"x": 5}})",
             R"({"v1": {"x": 5, "w": 150, "h": 40, "y": 60, "logo": null, "resize": false}, "v2": )" + V2 +
                 R"(, "idioma": "es", "color": "black"})"},
        Caso{"unknown_members_stay", R"({"extra": [1.5, true, {"a": null}], "v2": {"z": "q", "w": 20}})",
             R"({"extra": [1.5, true, {"a": null}], "v2": {"z": "q", "w": 20, "h": 40, "x": 1000, "y": 60, )"
             R"("logo": null, "resize": false}, "v1": )" +
                 V1 + R"(, "idioma": "es", "color": "black"})"},
        // A repeated key: the last value, at the place of the first.
        Caso{"duplicate_key", R"({"color": "white", "idioma": "en", "color": "red"})",
             R"({"color": "red", "idioma": "en", "v1": )" + V1 + R"(, "v2": )" + V2 + "}"},
        // Values the program can use pass unchanged, whatever they mean.
        Caso{"usable_values_kept", R"({"idioma": "fr", "color": "red", "v1": {"x": -40, "y": -7, "w": 1.0e1}})",
             R"({"idioma": "fr", "color": "red", "v1": {"x": -40, "y": -7, "w": 10.0, "h": 40, "logo": null, )"
             R"("resize": false}, "v2": )" +
                 V2 + "}"},
        // Record members a window cannot use fall back one by one.
        Caso{"unusable_members_reset",
             R"({"v1": {"w": "150", "h": -3, "x": 1.5, "y": 99999, "logo": 7, "resize": "yes", "k": 1}})",
             R"({"v1": {"w": 150, "h": 40, "x": 800, "y": 60, "logo": null, "resize": false, "k": 1}, "v2": )" + V2 +
                 R"(, "idioma": "es", "color": "black"})"},
        Caso{"zero_and_huge_sizes", R"({"v2": {"w": 0, "h": 40000, "x": -32768, "y": 32767}})",
             R"({"v2": {"w": 150, "h": 40, "x": -32768, "y": 32767, "logo": null, "resize": false}, "v1": )" + V1 +
                 R"(, "idioma": "es", "color": "black"})"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(settings_test, missing_file_gives_defaults_and_writes_nothing) {
    Carpeta c;
    EXPECT_EQ(a_texto_json(cargar_config(c / "morvane_config.json")), DEFECTO);
    EXPECT_FALSE(std::filesystem::exists(c / "morvane_config.json"));
}

TEST(settings_test, strings_are_escaped_ascii_and_read_back_the_same) {
    Carpeta c;
    Documento d = documento_por_defecto();
    // n with tilde, a music symbol above U+FFFF, DEL, controls, quote, slash.
    const std::string ruta = "/m\u00fasica/\U0001F3B5 \"x\"\\y\t\n\x01\x7f/a.png";
    d["v1"]["logo"] = ruta;
    guardar_config(d, c / "morvane_config.json");
    const std::string texto = leer(c / "morvane_config.json");
    EXPECT_NE(texto.find(R"("logo": "/m\u00fasica/\ud83c\udfb5 \"x\"\\y\t\n\u0001\u007f/a.png")"), std::string::npos)
        << texto;
    EXPECT_EQ(texto.find('\n'), std::string::npos);
    for (unsigned char ch : texto) EXPECT_LT(ch, 0x80);
    EXPECT_EQ(cargar_config(c / "morvane_config.json")["v1"]["logo"], ruta);
}

TEST(settings_test, tcl_forms_of_nul_and_astral_characters_are_written_as_proper_escapes) {
    Documento d = "a\xC0\x80" "b\xED\xA0\xBC\xED\xBE\xB5";  // Tcl's U+0000 and U+1F3B5
    EXPECT_EQ(a_texto_json(d), R"("a\u0000b\ud83c\udfb5")");
}

TEST(settings_test, nesting_deeper_than_any_settings_need_gives_defaults) {
    const auto anidado = [](int n) { return "{\"x\": " + std::string(n, '[') + std::string(n, ']') + "}"; };
    EXPECT_EQ(cargado(anidado(100000)), DEFECTO);
    EXPECT_TRUE(cargado(anidado(200)).starts_with("{\"x\": [[["));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(cargado("{\"x\": \"" + std::string(1000, '[') + "\"}").starts_with("{\"x\": \"[[["));
}

TEST(settings_test, successive_saves_hold_every_change) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    Documento d = cargar_config(ruta);
    d["v1"]["x"] = -12;
    guardar_config(d, ruta);
    d["v2"]["resize"] = true;
    guardar_config(d, ruta);
    d["color"] = "white";
    guardar_config(d, ruta);
    EXPECT_EQ(leer(ruta), R"({"v1": {"w": 150, "h": 40, "x": -12, "y": 60, "logo": null, "resize": false}, )"
                          R"("v2": {"w": 150, "h": 40, "x": 1000, "y": 60, "logo": null, "resize": true}, )"
                          R"("idioma": "es", "color": "white"})");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 1) << "no stray temporary files";
}

TEST(settings_test, directory_in_the_way_gives_defaults_and_saves_fail_silently) {
    Carpeta c;
    std::filesystem::create_directory(c / "morvane_config.json");
    Documento d = cargar_config(c / "morvane_config.json");
    EXPECT_EQ(a_texto_json(d), DEFECTO);
    guardar_config(d, c / "morvane_config.json");
    EXPECT_TRUE(std::filesystem::is_directory(c / "morvane_config.json"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 1);
}

// Permissions bind root only through a lost privilege: the check runs in a
// child that gives its privileges up first.
template <class F>
int como_usuario_comun(F&& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(f() ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(settings_test, read_only_file_or_folder_is_read_and_never_written) {
    for (const bool carpeta_protegida : {false, true}) {
        Carpeta c;
        const auto ruta = c / "morvane_config.json";
        escribir(ruta, R"({"idioma": "en"})");
        ::chmod(ruta.c_str(), 0444);
        ::chmod(c.ruta().c_str(), carpeta_protegida ? 0555 : 0777);
        const int r = como_usuario_comun([&] {
            Documento d = cargar_config(ruta);
            if (d["idioma"] != "en") return false;
            d["color"] = "white";
            guardar_config(d, ruta);
            return true;
        });
        ::chmod(c.ruta().c_str(), 0700);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(leer(ruta), R"({"idioma": "en"})") << "folder protected: " << carpeta_protegida;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 1);
    }
}

TEST(settings_test, interrupted_save_leaves_the_old_file_whole) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    escribir(ruta, DEFECTO);
    // A child killed in the middle of a huge save: the old file must stay.
    const pid_t pid = ::fork();
    if (pid == 0) {
        escribir_atomico(ruta, std::string(size_t(1) << 28, ' '));
        ::_exit(0);
    }
    while (std::distance(std::filesystem::directory_iterator(c.ruta()), {}) < 2) ::usleep(1000);
    ::usleep(20000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(leer(ruta), DEFECTO);
    EXPECT_EQ(a_texto_json(cargar_config(ruta)), DEFECTO);
}

TEST(settings_test, failed_write_leaves_no_temporary_file) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    escribir(ruta, DEFECTO);
    // A file larger than the process may write fails at write(), like a full disk.
    const int r = como_usuario_comun([&] {
        struct rlimit lim {4096, 4096};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        return !escribir_atomico(ruta, std::string(100000, 'x'));
    });
    (void)r;
    EXPECT_EQ(leer(ruta), DEFECTO);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 1);
}

// The seeds of the settings fuzz target and every input that once made it
// fail: each loads to a complete document whose save is one line of ASCII
// and comes back from a load and a save byte for byte.
TEST(settings_test, fixtures_and_inputs_that_once_broke_the_load_round_trip) {
    const std::filesystem::path fixturas(MORVANE_FIXTURES);
    for (const auto& carpeta : {fixturas / "ajustes", fixturas / "fallos" / "ajustes"}) {
        for (const auto& f : std::filesystem::directory_iterator(carpeta)) {
            Carpeta c;
            EXPECT_EQ(morvane::fuzz::comprobar_ajustes(c.ruta(), leer(f.path())), "") << f.path();
        }
    }
}

}  // namespace
