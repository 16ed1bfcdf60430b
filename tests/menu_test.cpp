// The popup menu and the shared choices, in process: two cover windows
// built as start-up builds them, on a private X server.
// gtest first: the X11 headers that Tk brings in define None and Bool.
#include <gtest/gtest.h>

#include "support/entorno_x.h"
#include "support/programa_en_proceso.h"
#include "support/servidor_x.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

using morvane::Documento;
using morvane::VentanaTapadora;
using prueba::ProgramaEnProceso;

namespace {

// Registered during static initialisation, before the tests start, as gtest requires. gtest takes
// ownership of the object, so nothing here deletes it; the pointer exists only to give the call an
// initialiser to run in.
const auto* const entorno = ::testing::AddGlobalTestEnvironment(new prueba::EntornoX);

// One expected menu row: the entry type as Tk's "type" subcommand reports it, then its label in
// Spanish and in English. Separators carry empty labels, which are not compared.
struct Fila {
    const char* tipo;
    const char* es;
    const char* en;
};

// Top to bottom, with the labels each language gives them.
const Fila MENU[] = {
    {"checkbutton", "Redimensionar bordes", "Resize borders"},
    {"separator", "", ""},
    {"command", "Insertar logo...", "Insert logo..."},
    {"command", "Quitar logo", "Remove logo"},
    {"separator", "", ""},
    {"cascade", "Color de la ventana", "Window color"},
    {"cascade", "Idioma / Language", "Idioma / Language"},
    {"separator", "", ""},
    {"command", "Cerrar esta ventana", "Close this window"},
    {"command", "Salir del programa", "Quit the program"},
};
// A row's position is also the entry number passed to elegir(), so 1 means black in the first
// table and English in the second. The language names read the same in both columns: they are not
// translated.
const Fila SUBMENU_COLOR[] = {{"radiobutton", "Blanco", "White"}, {"radiobutton", "Negro", "Black"}};
const Fila SUBMENU_IDIOMA[] = {{"radiobutton", "Espa\u00f1ol", "Espa\u00f1ol"}, {"radiobutton", "English", "English"}};
// Positions in MENU counted from 0 with the separators included, as Tk numbers its entries.
// Inserting a row above them means changing these and the literal entry numbers used in the tests
// below.
constexpr int CASCADA_COLOR = 5, CASCADA_IDIOMA = 6;

// Asks the window's current menu for the path of its submenu. A language change replaces v.menu,
// so the path is looked up again on each call instead of being kept.
std::string submenu(ProgramaEnProceso& p, const VentanaTapadora& v, int cascada) {
    return p.s({v.menu, "entrycget", cascada, "-menu"});
}

// Invokes an entry of a submenu the way a click on it does.
void elegir(ProgramaEnProceso& p, const VentanaTapadora& v, int cascada, int entrada) {
    // Tk's "invoke" on a radio entry first stores the entry's value in its variable and then runs
    // its command, all before returning. The tests can therefore check the effects at once.
    p.tk({submenu(p, v, cascada), "invoke", entrada});
}

// Compares a whole menu with its table. A tear-off line would take index 0 and push the real
// entries down by one, so its absence is checked first. The last index fixes the count: the ten
// rows of MENU must give "9".
void comprobar_filas(ProgramaEnProceso& p, const std::string& m, std::span<const Fila> filas, bool en) {
    EXPECT_EQ(p.s({m, "cget", "-tearoff"}), "0");
    EXPECT_EQ(p.s({m, "index", "end"}), std::to_string(filas.size() - 1));
    for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
        SCOPED_TRACE(m + " entry " + std::to_string(i));
        EXPECT_EQ(p.s({m, "type", i}), filas[i].tipo);
        // Tk separators have no -label option; asking for it would be a Tcl error.
        if (std::string_view(filas[i].tipo) != "separator") {
            EXPECT_EQ(p.s({m, "entrycget", i, "-label"}), en ? filas[i].en : filas[i].es);
        }
    }
}

// Commands by entry: 0 resize, 2 insert, 3 remove, 8 close, 9 quit; then
// the two colors and the two languages.
std::vector<std::string> comandos(ProgramaEnProceso& p, const VentanaTapadora& v) {
    std::vector<std::string> c;
    for (int i : {0, 2, 3, 8, 9}) c.push_back(p.s({v.menu, "entrycget", i, "-command"}));
    // These land at fixed places after the five above: 5 and 6 are the colors, 7 and 8 the
    // languages. comprobar_menu() relies on that order.
    for (int cascada : {CASCADA_COLOR, CASCADA_IDIOMA})
        for (int i : {0, 1}) c.push_back(p.s({submenu(p, v, cascada), "entrycget", i, "-command"}));
    return c;
}

// Checks the wiring of one window's menu as well as its text: which variable each choice is bound
// to, the values it stores and the commands it runs. It reads v.menu afresh, so it can be called
// again after a rebuild.
void comprobar_menu(ProgramaEnProceso& p, const VentanaTapadora& v, bool en) {
    SCOPED_TRACE(v.clave + (en ? " in English" : " in Spanish"));
    const std::string& m = v.menu;
    // Being a child of the window's toplevel, the menu is destroyed by Tk together with it.
    EXPECT_EQ(p.s({"winfo", "parent", m}), v.win);
    comprobar_filas(p, m, MENU, en);
    // The check entry is tied to this window's own variable, whereas the color and language
    // entries below are tied to the two variables shared by the program.
    EXPECT_EQ(p.s({m, "entrycget", 0, "-variable"}), v.resize_mode.nombre());
    EXPECT_EQ(p.s({m, "entrycget", 0, "-onvalue"}), "1");  // Tk's defaults: none given
    EXPECT_EQ(p.s({m, "entrycget", 0, "-offvalue"}), "0");

    // This array and the next run in parallel: k = 0 is the color submenu with "white" and
    // "black", k = 1 the language submenu with "es" and "en".
    const std::pair<int, const tk::Variable*> cascadas[] = {{CASCADA_COLOR, &p.color_var},
                                                            {CASCADA_IDIOMA, &p.idioma_var}};
    const std::pair<const char*, const char*> valores[] = {{"white", "black"}, {"es", "en"}};
    for (int k = 0; k < 2; ++k) {
        const std::string sub = submenu(p, v, cascadas[k].first);
        EXPECT_EQ(p.s({"winfo", "parent", sub}), m);
        comprobar_filas(p, sub, k == 0 ? std::span<const Fila>(SUBMENU_COLOR) : std::span<const Fila>(SUBMENU_IDIOMA),
                        en);
        for (int i : {0, 1}) {
            EXPECT_EQ(p.s({sub, "entrycget", i, "-variable"}), cascadas[k].second->nombre());
            EXPECT_EQ(p.s({sub, "entrycget", i, "-value"}), i == 0 ? valores[k].first : valores[k].second);
        }
    }
    const std::vector<std::string> c = comandos(p, v);
    EXPECT_EQ(c[5], c[6]) << "both colors run one command";
    EXPECT_EQ(c[7], c[8]) << "both languages run one command";
    // Nine commands, with one shared by the two colors and one by the two languages, leave 9 - 2 =
    // 7 distinct ones. A smaller set would mean that two different operations run the same
    // command.
    EXPECT_EQ(std::set<std::string>(c.begin(), c.end()).size(), 7u);
    for (const std::string& cmd : c) EXPECT_FALSE(cmd.empty());
}

// Reads an option of the canvas item tagged "cartel", the caption drawn on the cover.
std::string cartel(ProgramaEnProceso& p, const VentanaTapadora& v, const char* opcion) {
    return p.s({v.canvas, "itemcget", "cartel", opcion});
}

// Counts w itself plus its descendants, recursively; a widget without children gives 1. The
// default "." covers the whole application.
int contar_widgets(ProgramaEnProceso& p, const std::string& w = ".") {
    int n = 1;
    tk::Obj hijos = p.tk({"winfo", "children", w});
    tk::Tamano len = 0;
    Tcl_Obj** elems = nullptr;
    // elems points into storage owned by the list object, so hijos has to stay alive until the
    // loop ends.
    Tcl_ListObjGetElements(nullptr, hijos.get(), &len, &elems);
    for (tk::Tamano i = 0; i < len; ++i) n += contar_widgets(p, tk::Obj(elems[i]).str());
    return n;
}

// Number of elements in the list that a Tcl command returns. The temporary result lives until the
// end of the full expression, long enough for the length to be read.
int longitud(ProgramaEnProceso& p, std::initializer_list<tk::Obj> orden) {
    tk::Tamano len = 0;
    Tcl_ListObjLength(nullptr, p.tk(orden).get(), &len);
    return static_cast<int>(len);
}

// Resident memory in KiB. The second field of statm counts pages, so with 4096-byte pages 500
// pages give 500 * 4 = 2000. If the file can't be read the result is 0.
long rss_kib() {
    std::ifstream f("/proc/self/statm");
    long total = 0, residente = 0;
    f >> total >> residente;
    return residente * (sysconf(_SC_PAGESIZE) / 1024);
}

// Which radio and check entries show their selection mark: the menu is
// posted and the indicator column of each entry read off the screen.
std::vector<bool> marcas(ProgramaEnProceso& p, const std::string& m) {
    // Posting directly takes no grab. The update and the short run of the event loop let the menu
    // be mapped and painted before its pixels are read; reading earlier could miss the marks.
    p.tk({m, "post", 40, 40});
    p.tk({"update"});
    p.procesar(std::chrono::milliseconds(100));
    const int x = p.tk.entero({"winfo", "rootx", m}), y = p.tk.entero({"winfo", "rooty", m});
    const int w = p.tk.entero({"winfo", "width", m}), h = p.tk.entero({"winfo", "height", m});
    const std::vector<uint32_t> px = prueba::pixeles(x, y, w, h);
    const int ultima = p.tk.entero({m, "index", "end"});
    std::vector<bool> r;
    for (int i = 0; i <= ultima; ++i) {
        const std::string tipo = p.s({m, "type", i});
        // Other entries are skipped without leaving a gap, so the main menu, with its single check
        // entry, yields a vector of one element.
        if (tipo != "radiobutton" && tipo != "checkbutton") continue;
        const int y0 = p.tk.entero({m, "yposition", i});
        // An entry ends where the next one starts; the last one ends at the bottom of the menu.
        const int y1 = i < ultima ? p.tk.entero({m, "yposition", i + 1}) : h;
        bool oscuro = false;
        // Two rows are trimmed at the top and bottom of the entry, and only columns 2 to 17 are
        // scanned, so that borders don't count as a mark. Pixels are stored row by row, hence j *
        // w + k.
        for (int j = y0 + 2; j < y1 - 2; ++j)
            for (int k = 2; k < 18; ++k) {
                const uint32_t c = px.at(static_cast<size_t>(j * w + k));
                // Dark means that all three channels are below 0x60: 0x202020 counts, while
                // 0xFF0000 does not because of its red. One such pixel is enough to report a mark.
                oscuro |= ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
            }
        r.push_back(oscuro);
    }
    // The next menu is posted at the same spot, so this one has to be off the screen first.
    p.tk({m, "unpost"});
    p.tk({"update"});
    return r;
}

}  // namespace

// Follows each window through two language changes. The choice is made in one window's menu yet
// must rebuild both, and the paths alternate: the second change brings back the names the menus
// had at the start.
TEST(menu_test, builds_every_entry_and_rebuilds_both_menus_in_the_new_language) {
    ProgramaEnProceso p;
    comprobar_menu(p, *p.v1, false);
    comprobar_menu(p, *p.v2, false);
    EXPECT_NE(p.v1->resize_mode.nombre(), p.v2->resize_mode.nombre());
    EXPECT_NE(comandos(p, *p.v1), comandos(p, *p.v2));

    // Copies, because the rebuild changes v.menu.
    const std::string viejo1 = p.v1->menu, viejo2 = p.v2->menu;
    const std::vector<std::string> antes1 = comandos(p, *p.v1), antes2 = comandos(p, *p.v2);
    elegir(p, *p.v2, CASCADA_IDIOMA, 1);
    EXPECT_NE(p.v1->menu, viejo1);
    EXPECT_NE(p.v2->menu, viejo2);
    comprobar_menu(p, *p.v1, true);
    comprobar_menu(p, *p.v2, true);
    EXPECT_EQ(comandos(p, *p.v1), antes1) << "rebuilt menus reuse the window's commands";
    EXPECT_EQ(comandos(p, *p.v2), antes2);

    // The rebuild ran inside an entry of v2's old menu, which Tk was still
    // in: that menu is left as it was, and the next rebuild refills it.
    p.inactivo();
    comprobar_filas(p, viejo2, MENU, false);
    comprobar_filas(p, viejo2 + ".idioma", SUBMENU_IDIOMA, false);
    elegir(p, *p.v1, CASCADA_IDIOMA, 0);
    EXPECT_EQ(p.v1->menu, viejo1);
    EXPECT_EQ(p.v2->menu, viejo2);
    comprobar_menu(p, *p.v1, false);
    comprobar_menu(p, *p.v2, false);
}

// Each block starts its own program, so a closed window or a saved file in one can't influence the
// next.
TEST(menu_test, each_command_entry_runs_its_operation) {
    {
        SCOPED_TRACE("resize mode: this window only");
        ProgramaEnProceso p;
        // Invoking a check entry flips its variable before running the command; the second call
        // below flips it back.
        p.tk({p.v1->menu, "invoke", 0});
        EXPECT_TRUE(p.v1->resize_mode.get_bool());
        EXPECT_FALSE(p.v2->resize_mode.get_bool());
        EXPECT_EQ(p.guardado()["v1"]["resize"], true);
        EXPECT_EQ(p.guardado()["v2"]["resize"], false);
        p.tk({p.v1->menu, "invoke", 0});
        EXPECT_EQ(p.guardado()["v1"]["resize"], false);
    }
    {
        SCOPED_TRACE("remove logo");
        Documento doc = morvane::documento_por_defecto();
        // The file need not exist: what is checked is that the setting becomes null and the
        // caption text is there.
        doc["v2"]["logo"] = "/no/such/logo.png";
        ProgramaEnProceso p(doc);
        p.tk({p.v2->menu, "invoke", 3});
        EXPECT_TRUE(p.guardado()["v2"]["logo"].is_null());
        EXPECT_EQ(p.s({p.v2->canvas, "itemcget", "cartel", "-text"}), "Tapa los BPM");
    }
    {
        SCOPED_TRACE("close this window");
        ProgramaEnProceso p;
        p.tk({p.v1->menu, "invoke", 8});
        EXPECT_EQ(p.tk.entero({"winfo", "exists", ".v1"}), 0);
        EXPECT_EQ(p.tk.entero({"winfo", "exists", ".v2"}), 1);
        // The registry holds plain pointers to the open windows, so after the close only the
        // address of v2 may remain.
        EXPECT_EQ(morvane::VENTANAS_ACTIVAS, std::vector<VentanaTapadora*>{&*p.v2});
        EXPECT_FALSE(p.tk.detenido());
        EXPECT_FALSE(p.archivo_existe());
    }
    {
        SCOPED_TRACE("quit");
        ProgramaEnProceso p;
        p.tk({p.v2->menu, "invoke", 9});
        EXPECT_TRUE(morvane::VENTANAS_ACTIVAS.empty());
        EXPECT_TRUE(p.tk.detenido());
        // The main window is gone after quitting, so this block makes no further Tk queries,
        // unlike the one above.
        EXPECT_EQ(p.tk.principal(), nullptr);
        EXPECT_FALSE(p.archivo_existe());
    }
}

TEST(menu_test, a_choice_in_one_menu_reaches_every_open_window_and_is_saved) {
    Documento doc = morvane::documento_por_defecto();
    doc["color"] = "white";
    ProgramaEnProceso p(doc);
    p.procesar();
    // Checks both windows at once: background of toplevel and canvas, then caption text and ink.
    // The ink is expected to contrast with the background, black on white and white on black.
    auto ambas = [&](const char* fondo, const char* texto, const char* tinta) {
        for (VentanaTapadora* v : {&*p.v1, &*p.v2}) {
            SCOPED_TRACE(v->clave);
            EXPECT_EQ(p.s({v->win, "cget", "-background"}), fondo);
            EXPECT_EQ(p.s({v->canvas, "cget", "-background"}), fondo);
            EXPECT_EQ(cartel(p, *v, "-text"), texto);
            EXPECT_EQ(cartel(p, *v, "-fill"), tinta);
        }
    };
    ambas("white", "Tapa los BPM", "black");

    elegir(p, *p.v2, CASCADA_COLOR, 1);
    ambas("black", "Tapa los BPM", "white");
    EXPECT_EQ(p.guardado()["color"], "black");
    elegir(p, *p.v2, CASCADA_IDIOMA, 1);
    ambas("black", "Cover the BPM", "white");
    EXPECT_EQ(p.guardado()["idioma"], "en");

    // The value already chosen: saved again, every window brought up to date again.
    for (int cascada : {CASCADA_IDIOMA, CASCADA_COLOR}) {
        SCOPED_TRACE(cascada == CASCADA_IDIOMA ? "same language" : "same color");
        // With the file removed, its presence afterwards proves a new save and not the one made
        // earlier.
        std::filesystem::remove(morvane::CONFIG_PATH);
        const std::string menu1 = p.v1->menu, menu2 = p.v2->menu;
        // A canvas doesn't reuse item numbers, so a different number later shows that the caption
        // was deleted and drawn again, even though it looks the same.
        const std::string item1 = p.s({p.v1->canvas, "find", "withtag", "cartel"});
        const std::string item2 = p.s({p.v2->canvas, "find", "withtag", "cartel"});
        elegir(p, *p.v2, cascada, 1);
        EXPECT_TRUE(p.archivo_existe());
        EXPECT_NE(p.s({p.v1->canvas, "find", "withtag", "cartel"}), item1);
        EXPECT_NE(p.s({p.v2->canvas, "find", "withtag", "cartel"}), item2);
        // Only a language change replaces the menus; a color change must leave their paths alone.
        EXPECT_EQ(p.v1->menu != menu1, cascada == CASCADA_IDIOMA);
        EXPECT_EQ(p.v2->menu != menu2, cascada == CASCADA_IDIOMA);
        ambas("black", "Cover the BPM", "white");
    }

    // With "v1" closed only "v2" is left to reach.
    p.v1->cerrar_ventana();
    // Entry 0 of each submenu is white and Spanish, the opposite of the current state, so both
    // changes are visible in v2.
    elegir(p, *p.v2, CASCADA_COLOR, 0);
    elegir(p, *p.v2, CASCADA_IDIOMA, 0);
    EXPECT_EQ(p.s({p.v2->win, "cget", "-background"}), "white");
    EXPECT_EQ(cartel(p, *p.v2, "-text"), "Tapa los BPM");
    EXPECT_EQ(cartel(p, *p.v2, "-fill"), "black");
    comprobar_menu(p, *p.v2, false);
    EXPECT_EQ(p.guardado()["color"], "white");
    EXPECT_EQ(p.guardado()["idioma"], "es");
}

TEST(menu_test, selection_marks_follow_the_variables) {
    Documento doc = morvane::documento_por_defecto();
    doc["color"] = "white";
    doc["v1"]["resize"] = true;
    ProgramaEnProceso p(doc);
    using M = std::vector<bool>;
    // The expected vectors follow entry order: {true, false} is white or Spanish selected. The
    // single check entry is marked for v1 alone, whose resize setting starts as true.
    for (VentanaTapadora* v : {&*p.v1, &*p.v2}) {
        SCOPED_TRACE(v->clave);
        EXPECT_EQ(marcas(p, submenu(p, *v, CASCADA_COLOR)), (M{true, false}));
        EXPECT_EQ(marcas(p, submenu(p, *v, CASCADA_IDIOMA)), (M{true, false}));
        EXPECT_EQ(marcas(p, v->menu), (M{v == &*p.v1}));
    }
    // Chosen in v1 only; the marks must move in v2 too because its entries use the same variables.
    elegir(p, *p.v1, CASCADA_COLOR, 1);
    elegir(p, *p.v1, CASCADA_IDIOMA, 1);
    for (VentanaTapadora* v : {&*p.v1, &*p.v2}) {
        SCOPED_TRACE(v->clave + " after choosing black and English");
        EXPECT_EQ(marcas(p, submenu(p, *v, CASCADA_COLOR)), (M{false, true}));
        EXPECT_EQ(marcas(p, submenu(p, *v, CASCADA_IDIOMA)), (M{false, true}));
        EXPECT_EQ(marcas(p, v->menu), (M{v == &*p.v1})) << "the rebuilt menu keeps the window's resize mode";
    }
    // Only a hand-edited settings file can hold another color.
    p.color_var.set("red");
    // "red" equals the value of neither radio entry, so Tk marks neither.
    EXPECT_EQ(marcas(p, submenu(p, *p.v2, CASCADA_COLOR)), (M{false, false}));
}

TEST(menu_test, a_thousand_language_changes_leave_widgets_commands_and_memory_flat) {
    ProgramaEnProceso p;
    p.procesar();
    auto cambiar = [&](int veces) {
        for (int i = 0; i < veces; ++i) {
            // Even steps pick English from v2 and odd steps Spanish from v1, so each step is a
            // real change. An even number of steps ends in Spanish, which makes the counts after
            // 200 and after 1000 comparable.
            elegir(p, i % 2 ? *p.v1 : *p.v2, CASCADA_IDIOMA, i % 2 ? 0 : 1);
            p.inactivo();
        }
    };
    cambiar(200);  // warm-up: font and allocator caches settle
    const int widgets = contar_widgets(p);
    // Tk adds a command for each widget, and callbacks are commands as well, so leftovers of
    // either kind would raise this number.
    const int ordenes = longitud(p, {"info", "commands"});
    const long rss = rss_kib();
    cambiar(1000);
    EXPECT_EQ(contar_widgets(p), widgets);
    EXPECT_EQ(contar_widgets(p, ".v1"), 8);  // the toplevel, its canvas, two menus with two submenus each
    EXPECT_EQ(longitud(p, {"info", "commands"}), ordenes);
    const long crecimiento = rss_kib() - rss;
    RecordProperty("rss_growth_kib", std::to_string(crecimiento));
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds freed memory back in its quarantine
    // The limit allows about 1 KiB per change: a leak of 2 KiB each time would add some 2000 KiB
    // and fail.
    EXPECT_LT(crecimiento, 1024) << "KiB grown over 1000 changes";
#endif
}

TEST(menu_test, on_x11_the_popup_stays_posted_at_the_pointer_under_its_own_global_grab) {
    ProgramaEnProceso p;
    p.procesar();
    // The last two numbers are screen coordinates, where the menu's corner is expected; the first
    // two are relative to the widget.
    p.v1->mostrar_menu(tk::Evento{5, 5, 300, 200});
    const std::string& m = p.v1->menu;
    EXPECT_EQ(p.tk.entero({"winfo", "viewable", m}), 1);
    EXPECT_EQ(p.tk.entero({"winfo", "rootx", m}), 300);
    EXPECT_EQ(p.tk.entero({"winfo", "rooty", m}), 200);
    EXPECT_EQ(p.s({"grab", "current"}), m);
    EXPECT_EQ(p.s({"grab", "status", m}), "global");
    // Closes the menu through Tk's own procedure, which also gives up the grab.
    p.tk({"tk::MenuUnpost", m});
    EXPECT_EQ(p.s({"grab", "current"}), "");
}

TEST(menu_test, a_popup_that_cannot_grab_is_taken_down_and_fails_its_handler_silently) {
    ProgramaEnProceso p;
    p.procesar();
    int errores = 0;
    // An error raised in an event binding doesn't reach the code that generated the event; Tcl
    // hands it to this handler, which only counts it.
    p.tk({"interp", "bgerror", "", p.tk.crear_comando("contar_errores", [&](tk::Argumentos) { ++errores; })});
    // A second connection acts as another X client. The server lets one client at a time hold the
    // pointer, so while this one has it Tk's global grab must fail.
    Display* otro = XOpenDisplay(nullptr);
    ASSERT_NE(otro, nullptr);
    ASSERT_EQ(XGrabPointer(otro, DefaultRootWindow(otro), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              GrabSuccess);
    XSync(otro, False);
    p.tk({"event", "generate", p.v1->canvas, "<Button-3>", "-x", 10, "-y", 10, "-rootx", 810, "-rooty", 70});
    // Tcl reports background errors from the event loop, so the count is only right after it has
    // run.
    p.procesar();
    XUngrabPointer(otro, CurrentTime);
    XCloseDisplay(otro);
    EXPECT_EQ(errores, 1);
    EXPECT_EQ(p.s({"grab", "current"}), "");
    EXPECT_EQ(p.tk.entero({"winfo", "ismapped", p.v1->menu}), 0);
}

// Where tk_popup returns only once the menu has closed (Windows), the grab is
// released after it; a stand-in for `tk windowingsystem` and for the
// posting itself plays that platform here.
TEST(menu_test, where_the_popup_blocks_the_grab_is_released_after_it_unless_the_menu_is_gone) {
    // One way for the menu to end. cuerpo is the Tcl body that replaces tk_popup, with the menu
    // path and position as m, x and y; falla expects the error to reach the caller.
    struct Caso {
        const char* nombre;
        const char* cuerpo;  // what happens while the menu is up
        bool falla;
        bool sale;  // the program ends
    };
    // Each body takes the global grab itself, so one that is not released afterwards would be
    // noticed. Entries 8 and 9 are close and quit, as in MENU.
    const Caso casos[] = {
        {"closed without a choice", "$m post $x $y; grab -global $m", false, false},
        {"this window closed from the menu", "$m post $x $y; grab -global $m; $m invoke 8", false, false},
        {"program quit from the menu", "$m post $x $y; grab -global $m; $m invoke 9", false, true},
        {"posting failed", "$m post $x $y; grab -global $m; error {no menu}", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ProgramaEnProceso p;
        p.procesar();
        // The real command stays available under another name. The replacement answers win32 to
        // "tk windowingsystem" and passes other calls on, since Tk's own scripts use them.
        p.tk({"rename", "::tk", "::tk_verdadero"});
        p.tk({"proc", "::tk", "args",
              "if {$args eq {windowingsystem}} {return win32}; tailcall ::tk_verdadero {*}$args"});
        p.tk({"proc", "::tk_popup", "m x y", c.cuerpo});
        const std::string m = p.v1->menu;
        if (c.falla) {
            // The handler is called directly here, not through a binding, so the Tcl error arrives
            // as a C++ exception.
            EXPECT_THROW(p.v1->mostrar_menu(tk::Evento{5, 5, 300, 200}), tk::ErrorTcl);
        } else {
            EXPECT_NO_THROW(p.v1->mostrar_menu(tk::Evento{5, 5, 300, 200}));
        }
        if (c.sale) {
            // No window left, the registry empty, and the loop told to stop.
            EXPECT_EQ(p.tk.principal(), nullptr);
            EXPECT_TRUE(morvane::VENTANAS_ACTIVAS.empty());
            EXPECT_TRUE(p.tk.detenido());
        } else {
            // Fatal on failure, because the grab query below needs a living main window.
            ASSERT_NE(p.tk.principal(), nullptr);
            EXPECT_FALSE(p.tk.detenido());
            // Also holds for the failed posting, whose body takes the grab before raising its
            // error.
            EXPECT_EQ(p.s({"grab", "current"}), "");
        }
    }
}
