// The start-up path when the image facility is missing, run in a child of
// this test so that the box can be found and dismissed with real input.
// gtest before Tk: X11's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "app/aplicacion.h"
#include "imagen/comprobacion.h"
#include "settings/rutas.h"
#include "support/carpeta.h"
#include "support/servidor_x.h"
#include "tk/obj.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// The parent finds the box on the display by this exact text, and compares it again with the title
// the child reads through Tk.
const std::string TITULO = "Falta un componente / Missing component";

// Passed as a raw pointer to the timer, so it must outlive every pending call. The interpreter is
// filled in before the first timer is set.
struct Nota {
    Tcl_Interp* ip;
    std::filesystem::path destino;
};

// In the child: once the box is up, writes its title and body to a file.
void anotar_caja(void* cd) {
    auto* nota = static_cast<Nota*>(cd);
    // The arrays below hold bare pointers into these objects, which therefore stay alive until the
    // calls return.
    const tk::Obj winfo("winfo"), exists("exists"), caja(".__tk__messagebox"), msg(".__tk__messagebox.msg");
    std::array existe{winfo.get(), exists.get(), msg.get()};
    if (Tcl_EvalObjv(nota->ip, 3, existe.data(), 0) == TCL_OK && tk::Obj(Tcl_GetObjResult(nota->ip)).str() == "1") {
        const tk::Obj wm("wm"), title("title"), cget("cget"), text("-text");
        std::array titulo{wm.get(), title.get(), caja.get()};
        std::array cuerpo{msg.get(), cget.get(), text.get()};
        std::string s;
        // A query that fails leaves its part empty, so the parent's comparison fails instead of
        // waiting for a file.
        if (Tcl_EvalObjv(nota->ip, 3, titulo.data(), 0) == TCL_OK) s += Tcl_GetStringResult(nota->ip);
        s += "\n--\n";
        if (Tcl_EvalObjv(nota->ip, 3, cuerpo.data(), 0) == TCL_OK) s += Tcl_GetStringResult(nota->ip);
        prueba::escribir(nota->destino, s);
        return;
    }
    // A Tcl timer fires once, so it is set again every 50 ms until the message widget exists.
    Tcl_CreateTimerHandler(50, anotar_caja, nota);
}

}  // namespace

TEST(falta_componente_test, only_the_box_is_shown_and_the_program_ends_with_status_1_writing_nothing) {
    prueba::ServidorX servidor;
    prueba::Carpeta carpeta;
    const auto config = carpeta / "morvane_config.json";
    const auto leido = carpeta / "caja.txt";

    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    // The child never leaves this block: _exit skips the destructors of its copies of the server
    // and the folder, which the parent still uses, and the rest of gtest.
    if (hijo == 0) {
        morvane::CONFIG_PATH = config;
        Nota nota{nullptr, leido};
        // Stays 3 if ejecutar throws, which the parent can tell from the expected 1.
        int estado = 3;
        try {
            estado = morvane::ejecutar(morvane::Arranque{[&](tk::Interprete& tk) {
                nota.ip = tk.tcl();
                // Set before returning, since the box appears only after this callback has
                // answered false.
                Tcl_CreateTimerHandler(50, anotar_caja, &nota);
                return false;
            }});
        } catch (...) {
        }
        ::_exit(estado);
    }

    ASSERT_TRUE(prueba::esperar_hasta([] { return !prueba::ventanas_llamadas(TITULO).empty(); }, 20s));
    // Looked for once the box is up; earlier, their absence would prove nothing.
    EXPECT_TRUE(prueba::ventanas_llamadas("v1", false).empty());
    EXPECT_TRUE(prueba::ventanas_llamadas("v2", false).empty());
    ASSERT_TRUE(prueba::esperar_hasta([&] { return std::filesystem::exists(leido); }));
    const std::string nombre = morvane::imagen::NOMBRE_BIBLIOTECA;
    EXPECT_EQ(prueba::leer(leido), TITULO + "\n--\n" + "Este programa necesita la biblioteca de im\xC3\xA1genes " +
                                      nombre + ".\nThis program needs the image library " + nombre + ".\n\n    " +
                                      morvane::imagen::ORDEN_INSTALACION);

    const auto g = prueba::geometria(prueba::ventanas_llamadas(TITULO).front());
    ASSERT_TRUE(g);
    prueba::mover_puntero(g->x + g->w / 2, g->y + g->h / 2);
    prueba::dormir(300ms);
    prueba::estado_de({"xdotool", "key", "Return"});

    int st = 0;
    // With WNOHANG waitpid gives 0 while the child runs, so a hung child cannot block the test.
    // Success also reaps it and fills st.
    const bool termino = prueba::esperar_hasta([&] { return ::waitpid(hijo, &st, WNOHANG) == hijo; });
    if (!termino) {
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, &st, 0);
    }
    ASSERT_TRUE(termino);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    // Checked after the child has ended, when it can no longer write the file.
    EXPECT_FALSE(std::filesystem::exists(config));
}
