#include "settings/config.h"
#include "settings/escritura_atomica.h"
#include "settings/formato_json.h"
#include "settings/rutas.h"
#include "propiedades.h"
#include "support/carpeta.h"
#include "support/usuario_comun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace morvane;
using prueba::Carpeta;
using prueba::escribir;
using prueba::leer;
using prueba::como_usuario_comun;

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

// What stands at the path is no settings file: the load gives the defaults
// at once without reading it (a FIFO or /dev/zero read would hang or fill
// the memory, and the test's time limit would end it). The first save keeps
// an ordinary file aside and leaves anything else where it is.
struct NoAjustes {
    const char* nombre;
    std::function<void(const std::filesystem::path&)> crear;
    bool apartado;
};

class NoAjustesTest : public ::testing::TestWithParam<NoAjustes> {};

TEST_P(NoAjustesTest, gives_the_defaults_at_once_and_the_save_loses_nothing) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    GetParam().crear(ruta);
    const auto tipo = std::filesystem::symlink_status(ruta).type();
    const auto destino = std::filesystem::status(ruta).type();
    const auto tamano = tipo == std::filesystem::file_type::regular ? std::filesystem::file_size(ruta) : 0;

    ArchivosVistos vistos;
    Documento d = cargar_config(ruta, vistos);
    EXPECT_EQ(a_texto_json(d), DEFECTO);
    d["color"] = "white";
    guardar_config(d, ruta, vistos);
    if (GetParam().apartado) {
        EXPECT_EQ(std::filesystem::file_size(ruta_resguardo(ruta)), tamano);
        EXPECT_EQ(leer(ruta), a_texto_json(d));
    } else {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ruta_resguardo(ruta))));
        EXPECT_EQ(std::filesystem::symlink_status(ruta).type(), tipo);
        EXPECT_EQ(std::filesystem::status(ruta).type(), destino);
    }
}

// A link to a zero device. The tests may run as root, where a save that
// wrongly replaced the device would replace the system's /dev/zero: root
// gets a zero device of its own in the test's folder.
void enlazar_a_cero(const std::filesystem::path& ruta) {
    const auto propio = ruta.parent_path() / "cero";
    if (::mknod(propio.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) {
        std::filesystem::create_symlink(propio, ruta);
    } else {
        ASSERT_NE(::geteuid(), 0u) << "root without mknod";
        std::filesystem::create_symlink("/dev/zero", ruta);
    }
}

// Valid JSON, so that only its size can make the load refuse it.
std::string json_de(size_t bytes) {
    const std::string base = R"({"idioma": "en"})";
    return base + std::string(bytes - base.size(), ' ');
}

INSTANTIATE_TEST_SUITE_P(
    settings_test, NoAjustesTest,
    ::testing::Values(
        NoAjustes{"fifo_without_writer", [](const auto& r) { ASSERT_EQ(::mkfifo(r.c_str(), 0644), 0); }, false},
        NoAjustes{"link_to_dev_zero", enlazar_a_cero, false},
        NoAjustes{"directory", [](const auto& r) { std::filesystem::create_directory(r); }, false},
        NoAjustes{"sparse_300_mib",
                  [](const auto& r) {
                      escribir(r, "");
                      ASSERT_EQ(::truncate(r.c_str(), 300L << 20), 0);
                  },
                  true},
        NoAjustes{"one_mib_and_one_byte", [](const auto& r) { escribir(r, json_de((1 << 20) + 1)); }, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(settings_test, a_file_of_exactly_one_mib_is_read) {
    EXPECT_TRUE(cargado(json_de(1 << 20)).starts_with(R"({"idioma": "en", )"));
}

TEST(settings_test, a_discarded_file_is_kept_aside_by_the_first_save_only) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    const auto bak = ruta_resguardo(ruta);
    EXPECT_EQ(bak, c / "morvane_config.json.bak");
    const std::string tecleado = R"({"v1": {"x": 5, "y": 9},, "idioma": "en"})";
    escribir(ruta, tecleado);
    escribir(bak, "an older copy");

    ArchivosVistos vistos;
    Documento d = cargar_config(ruta, vistos);
    EXPECT_EQ(a_texto_json(d), DEFECTO);
    d["v1"]["x"] = 40;
    guardar_config(d, ruta, vistos);
    EXPECT_EQ(leer(bak), tecleado);
    EXPECT_EQ(leer(ruta), a_texto_json(d));

    // The second save, from either window, leaves the kept-aside copy alone.
    struct stat antes {};
    ::stat(bak.c_str(), &antes);
    d["v2"]["x"] = 50;
    guardar_config(d, ruta, vistos);
    struct stat despues {};
    ::stat(bak.c_str(), &despues);
    EXPECT_EQ(leer(bak), tecleado);
    EXPECT_EQ(despues.st_ino, antes.st_ino);
    EXPECT_EQ(leer(ruta), a_texto_json(d));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 2);
}

TEST(settings_test, a_file_that_was_absent_or_usable_is_never_kept_aside) {
    for (const bool habia : {false, true}) {
        Carpeta c;
        const auto ruta = c / "morvane_config.json";
        if (habia) escribir(ruta, R"({"idioma": "en"})");
        ArchivosVistos vistos;
        Documento d = cargar_config(ruta, vistos);
        guardar_config(d, ruta, vistos);
        // A hand-made typo after the load is the program's to overwrite.
        escribir(ruta, "{,}");
        guardar_config(d, ruta, vistos);
        EXPECT_EQ(leer(ruta), a_texto_json(d));
        EXPECT_FALSE(std::filesystem::exists(ruta_resguardo(ruta))) << "file there: " << habia;
    }
}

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

TEST(settings_test, read_only_file_or_folder_is_read_and_never_written) {
    // A discarded read-only file is not moved aside either: the save that
    // would replace it is refused first.
    for (const std::string contenido : {R"({"idioma": "en"})", "{,}"}) {
        for (const bool carpeta_protegida : {false, true}) {
            Carpeta c;
            const auto ruta = c / "morvane_config.json";
            escribir(ruta, contenido);
            ::chmod(ruta.c_str(), 0444);
            ::chmod(c.ruta().c_str(), carpeta_protegida ? 0555 : 0777);
            const int r = como_usuario_comun([&] {
                Documento d = cargar_config(ruta);
                if (d["idioma"] != (contenido == "{,}" ? "es" : "en")) return false;
                d["color"] = "white";
                guardar_config(d, ruta);
                return true;
            });
            ::chmod(c.ruta().c_str(), 0700);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(leer(ruta), contenido) << "folder protected: " << carpeta_protegida;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.ruta()), {}), 1);
        }
    }
}

// Every change of the process's umask made in this binary, the saves'
// included, counted on its way to the kernel.
std::atomic<int> cambios_de_umask{0};

}  // namespace

extern "C" mode_t umask(mode_t mascara) noexcept {
    ++cambios_de_umask;
    return static_cast<mode_t>(::syscall(SYS_umask, mascara));
}

namespace {

TEST(settings_test, a_new_file_gets_the_mode_of_any_new_file_an_old_one_keeps_its_own_and_no_save_touches_the_umask) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    const mode_t antes = ::umask(027);
    cambios_de_umask = 0;
    ASSERT_EQ(escribir_atomico(ruta, "{}"), Escritura::hecha);
    struct stat st {};
    ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::chmod(ruta.c_str(), 0604), 0);
    ASSERT_EQ(escribir_atomico(ruta, "{}"), Escritura::hecha);
    ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // The umask is the whole process's: a save on the writer's thread that
    // changed it, even for a moment, would give a file that the event loop
    // made meanwhile the wrong mode.
    EXPECT_EQ(cambios_de_umask.load(), 0);
    ::umask(antes);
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

    // The killed save's temporary file goes with the next save; files of the
    // user's own beside it, even with names much like it, stay.
    std::set<std::string> antes;
    for (const auto& e : std::filesystem::directory_iterator(c.ruta())) antes.insert(e.path().filename().string());
    ASSERT_EQ(antes.size(), 2u);
    const std::set<std::string> del_usuario = {"morvane_config.json.backup", "morvane_config.json.tmp-copia",
                                               "morvane_config.json.tmp-abc"};
    for (const auto& n : del_usuario) escribir(c / n, "mine");
    ASSERT_EQ(escribir_atomico(ruta, DEFECTO), Escritura::hecha);
    std::set<std::string> despues;
    for (const auto& e : std::filesystem::directory_iterator(c.ruta())) despues.insert(e.path().filename().string());
    std::set<std::string> esperado = del_usuario;
    esperado.insert("morvane_config.json");
    EXPECT_EQ(despues, esperado);
}

TEST(settings_test, failed_write_leaves_no_temporary_file) {
    Carpeta c;
    const auto ruta = c / "morvane_config.json";
    escribir(ruta, DEFECTO);
    prueba::ceder_al_usuario_comun(c.ruta());
    // A file larger than the process may write fails at write(), like a full
    // disk. A small save under the same limit first shows that the child
    // reaches the folder, so the large one can only fail at writing.
    const std::string pequeno = R"({"idioma": "en"})";
    const int r = como_usuario_comun([&] {
        struct rlimit lim {4096, 4096};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        return escribir_atomico(ruta, pequeno) == Escritura::hecha &&
               escribir_atomico(ruta, std::string(100000, 'x')) != Escritura::hecha;
    });
    EXPECT_EQ(r, 0) << "the small save must succeed and the large one fail";
    EXPECT_EQ(leer(ruta), pequeno);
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
