// The Windows program's start-up scripts served from memory. The mechanism
// has no Windows call in it, so it runs here on this machine's own Tcl and Tk
// scripts, compiled into this binary the way the Windows build compiles the
// toolkit's: Tcl_Init and Tk_Init must succeed with no script read from disk.
// gtest first: the X11 headers under tk.h define None.
#include <gtest/gtest.h>

#include "support/carpeta.h"
#include "support/servidor_x.h"
#include "tk/biblioteca.h"

#include <tk.h>

#include <fstream>
#include <string>

namespace {

class BibliotecaEmbebida : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        servidor_ = new prueba::ServidorX();
        // Nothing may lead Tcl to the installed scripts.
        unsetenv("TCL_LIBRARY");
        unsetenv("TK_LIBRARY");
        Tcl_FindExecutable(nullptr);
    }
    static void TearDownTestSuite() { delete servidor_; }
    static prueba::ServidorX* servidor_;

    void SetUp() override {
        ip = Tcl_CreateInterp();
        tk::preparar_biblioteca(ip);
    }
    void TearDown() override {
        if (Tk_MainWindow(ip)) Tcl_EvalEx(ip, "destroy .", -1, 0);
        Tcl_DeleteInterp(ip);
    }
    std::string eval(const char* script) {
        EXPECT_EQ(Tcl_EvalEx(ip, script, -1, 0), TCL_OK) << script << ": " << Tcl_GetStringResult(ip);
        return Tcl_GetStringResult(ip);
    }
    Tcl_Interp* ip = nullptr;
};
prueba::ServidorX* BibliotecaEmbebida::servidor_ = nullptr;

}  // namespace

TEST_F(BibliotecaEmbebida, tcl_and_tk_start_from_memory_and_their_autoloaded_procedures_load) {
    ASSERT_EQ(Tcl_Init(ip), TCL_OK) << Tcl_GetStringResult(ip);
    ASSERT_EQ(Tk_Init(ip), TCL_OK) << Tcl_GetStringResult(ip);
    EXPECT_EQ(eval("set tcl_library"), "/morvane-biblioteca/tcl" TCL_VERSION);
    EXPECT_EQ(eval("set tk_library"), "/morvane-biblioteca/tk" TK_VERSION);
    EXPECT_EQ(eval("file exists [file join $tcl_library init.tcl]"), "0") << "the folder is in memory only";
    // Sourced by tk.tcl itself: the menus' procedures and ttk.
    EXPECT_EQ(eval("llength [info procs ::tk_popup]"), "1");
    EXPECT_EQ(eval("llength [info commands ::ttk::button]"), "1");
    // Found through the in-memory tclIndex files: Tcl's and Tk's.
    EXPECT_EQ(eval("llength [info procs ::parray]"), "0");
    EXPECT_EQ(eval("auto_load parray"), "1");
    EXPECT_EQ(eval("auto_load tk_dialog"), "1");
    EXPECT_EQ(eval("llength [info procs ::tk_dialog]"), "1");
    EXPECT_EQ(eval("info exists ::dir"), "0") << "the index's helper variable is gone";
}

TEST_F(BibliotecaEmbebida, source_keeps_working_for_files_on_disk) {
    ASSERT_EQ(Tcl_Init(ip), TCL_OK) << Tcl_GetStringResult(ip);
    prueba::Carpeta carpeta;
    const std::string archivo = (carpeta.ruta() / "guion.tcl").string();
    std::ofstream(archivo) << "set ::leido [info script]\nreturn hecho\nset ::despues 1\n";
    Tcl_SetVar(ip, "archivo", archivo.c_str(), TCL_GLOBAL_ONLY);
    EXPECT_EQ(eval("source -encoding utf-8 $archivo"), "hecho");
    EXPECT_EQ(eval("set ::leido"), archivo);
    EXPECT_EQ(eval("info exists ::despues"), "0");
    EXPECT_NE(Tcl_EvalEx(ip, "source /morvane-biblioteca/tk" TK_VERSION "/no-existe.tcl", -1, 0), TCL_OK);
}
