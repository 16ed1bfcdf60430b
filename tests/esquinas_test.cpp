// Rounded corners: the region arguments, the handle reading, and on this
// platform (not Windows) that nothing happens at all.
#include <gtest/gtest.h>

#include "support/entorno_x.h"
#include "support/programa_en_proceso.h"
#include "support/servidor_x.h"
#include "window/esquinas.h"

#include <optional>
#include <string>

using morvane::ArgumentosRegion;
using prueba::ProgramaEnProceso;

namespace {

const auto* const entorno = ::testing::AddGlobalTestEnvironment(new prueba::EntornoX);

// Counts the Tcl commands run while it lives: all of them, and the queries
// that shaping the corners makes (wm frame, winfo width and height of a
// toplevel; winfo id too, should it come back).
class Recuento {
   public:
    explicit Recuento(Tcl_Interp* ip) : ip_(ip) {
        traza_ = Tcl_CreateObjTrace(ip, 0, 0, &Recuento::paso, this, nullptr);
    }
    ~Recuento() { Tcl_DeleteTrace(ip_, traza_); }
    int ordenes = 0;
    int winfo_ventana = 0;

   private:
    static int paso(void* cd, Tcl_Interp*, int, const char*, Tcl_Command, int objc, Tcl_Obj* const objv[]) {
        auto* r = static_cast<Recuento*>(cd);
        ++r->ordenes;
        if (objc >= 3) {
            const std::string orden = Tcl_GetString(objv[0]), q = Tcl_GetString(objv[1]), w = Tcl_GetString(objv[2]);
            const bool consulta = (orden == "winfo" && (q == "id" || q == "width" || q == "height")) ||
                                  (orden == "wm" && q == "frame");
            if (consulta && (w == ".v1" || w == ".v2")) ++r->winfo_ventana;
        }
        return TCL_OK;
    }
    Tcl_Interp* ip_;
    Tcl_Trace traza_;
};

}  // namespace

TEST(esquinas_test, region_reaches_one_pixel_past_the_window_with_14_pixel_corners) {
    struct Caso {
        int w, h;
        std::optional<ArgumentosRegion> esperado;
    };
    const Caso casos[] = {
        {150, 40, ArgumentosRegion{0, 0, 151, 41, 14, 14}},
        {20, 15, ArgumentosRegion{0, 0, 21, 16, 14, 14}},
        {0, 40, std::nullopt},
        {150, 0, std::nullopt},
        {-5, 40, std::nullopt},
        {150, -1, std::nullopt},
    };
    for (const Caso& c : casos) EXPECT_EQ(morvane::argumentos_region(c.w, c.h), c.esperado) << c.w << "x" << c.h;
}

TEST(esquinas_test, the_native_handle_is_read_as_tk_reports_it) {
    EXPECT_EQ(morvane::leer_manejador("0x1a2B"), 0x1a2bu);
    EXPECT_EQ(morvane::leer_manejador("0X10"), 16u);
    EXPECT_EQ(morvane::leer_manejador("0x00000000001A0B2C"), 0x1a0b2cu);  // Tk on Windows: "0x" and a padded %p
    for (const char* malo : {"", "0x", "1a2b", "0xzz", "0x12 ", "-0x1", "0x-1"})
        EXPECT_THROW(morvane::leer_manejador(malo), std::invalid_argument) << '"' << malo << '"';
}

TEST(esquinas_test, off_windows_no_toolkit_query_ever_also_for_a_destroyed_window) {
    EXPECT_FALSE(morvane::esquinas_nativas());
    ProgramaEnProceso p(morvane::documento_por_defecto(), false);
    Recuento r(p.tk.tcl());
    p.construir_ventanas();  // its own call, then the delayed ones
    p.procesar(std::chrono::milliseconds(700));
    EXPECT_EQ(r.winfo_ventana, 0);

    Recuento directo(p.tk.tcl());
    p.v1->redondear_esquinas();
    EXPECT_EQ(directo.ordenes, 0);
    p.tk({"destroy", ".v1"});  // the destroy, and the close that its going runs
    const int antes = directo.ordenes;
    p.v1->redondear_esquinas();
    EXPECT_EQ(directo.ordenes, antes) << "nothing after the destroy";
}

TEST(esquinas_test, a_window_closed_within_500_ms_of_its_construction_raises_nothing) {
    ProgramaEnProceso p(morvane::documento_por_defecto(), false);
    int errores = 0;
    p.tk({"interp", "bgerror", "", p.tk.crear_comando("contar_errores", [&](tk::Argumentos) { ++errores; })});
    Recuento r(p.tk.tcl());
    p.construir_ventanas();
    p.procesar(std::chrono::milliseconds(50));
    p.v1->cerrar_ventana();
    p.tk({"destroy", ".v2"});  // gone without cerrar_ventana: its delayed calls still come
    p.procesar(std::chrono::milliseconds(700));
    EXPECT_EQ(errores, 0);
    EXPECT_EQ(r.winfo_ventana, 0);
}
