// Caption and logo of one cover window built in this process, on a private
// X server, with the open-file dialog and the error box driven by xdotool.
// gtest before Tk: X11's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "imagen/imagen.h"
#include "settings/config.h"
#include "settings/rutas.h"
#include "support/entorno_x.h"
#include "support/carpeta.h"
#include "support/guardado_directo.h"
#include "support/imagen_solida.h"
#include "support/servidor_x.h"
#include "tk/interprete.h"
#include "window/encaje.h"
#include "window/ventana_tapadora.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <set>
#include <thread>

using namespace morvane;
using namespace std::chrono_literals;

namespace {

// Drives one real cover window through its caption, its logo and its dialogs, and compares what Tk
// then reports with worked values. Ventana builds an interpreter, a settings document and a cover,
// and waits until the canvas has its size, because caption and logo are both placed from it. Tests
// change a variable or the logo, redraw with actualizar_contenido, and read the canvas items back.
// Modal dialogs block the calling thread, so helper threads answer them through X while timers on
// the Tk side watch them. CONFIG_PATH is shared by the process and set anew by each Ventana, so
// two must not be alive at once.
[[maybe_unused]] auto* const entorno = ::testing::AddGlobalTestEnvironment(new prueba::EntornoX);

// Tcl hands back a pointer into the list's own storage, so `v` is good only while `lista` lives;
// the strings are copied out before returning. An empty list gives an empty vector, and a value
// that does not parse as a list throws.
std::vector<std::string> elementos(tk::Interprete& tk, const tk::Obj& lista) {
    tk::Tamano n = 0;
    Tcl_Obj** v = nullptr;
    if (Tcl_ListObjGetElements(tk.tcl(), lista.get(), &n, &v) != TCL_OK) throw tk::ErrorTcl("not a list");
    std::vector<std::string> r;
    for (tk::Tamano i = 0; i < n; ++i) r.push_back(tk::Obj(v[i]).str());
    return r;
}

// One cover window "v1" around a fresh default document whose settings file
// lives in a folder of its own.
struct Ventana {
    // Members are destroyed in reverse order. The cover is built from the document, the variables,
    // the interpreter and the saver, so they are declared before `v` and outlive it.
    prueba::Carpeta carpeta;
    tk::Interprete tk;
    Documento config = documento_por_defecto();
    tk::Variable idioma_var{tk, "::morvane_idioma"};
    tk::Variable color_var{tk, "::morvane_color"};
    prueba::GuardadoDirecto guardados;
    std::unique_ptr<VentanaTapadora> v;

    Ventana(int w, int h, const std::string& color = "black") {
        // Set before the cover is built, so that a save lands in this test's own folder.
        CONFIG_PATH = carpeta / "morvane_config.json";
        tk({"wm", "withdraw", "."});
        config["v1"]["w"] = w;
        config["v1"]["h"] = h;
        config["color"] = color;
        idioma_var.set("es");
        color_var.set(color);
        tk({"toplevel", ".v1"});
        v = std::make_unique<VentanaTapadora>(".v1", config["v1"], "v1", config, idioma_var, color_var, tk, guardados);
        // Before layout a canvas reports 1 x 1, and a caption or logo drawn then would be placed
        // for that size.
        asentar(w, h);
        guardia();
    }
    ~Ventana() { v.reset(); }

    // A dialog that nobody answers would hold the test forever: every 30 s
    // any one still open is destroyed, which ends its modal loop.
    void guardia() {
        // The 30 s run from construction and from each later tick, not from the opening of a
        // dialog. The timer arms itself again after each tick, so a test with several dialogs
        // stays covered.
        tk.despues(30000, [this] {
            for (const char* d : {".__tk__messagebox", ".__tk_filedialog"}) {
                if (tk.entero({"winfo", "exists", d}) == 1) {
                    ADD_FAILURE() << d << " was left open";
                    tk({"destroy", d});
                }
            }
            guardia();
        });
    }

    // Lets the toolkit map and size the canvas (its <Configure> redraws).
    void asentar(int w, int h) {
        EXPECT_TRUE(prueba::esperar_hasta([&] {
            tk({"update"});
            return tk.entero({"winfo", "width", v->canvas}) == w && tk.entero({"winfo", "height", v->canvas}) == h;
        }));
    }

    std::vector<std::string> items(const char* etiqueta) {
        return elementos(tk, tk({v->canvas, "find", "withtag", etiqueta}));
    }
    std::string cget(const std::string& item, const char* opcion) {
        return tk.texto({v->canvas, "itemcget", item, opcion});
    }
    // Text and image items have one anchor point, so two numbers are enough; at() throws if the
    // item is gone and the list comes back empty.
    std::pair<double, double> coords(const std::string& item) {
        const auto c = elementos(tk, tk({v->canvas, "coords", item}));
        return {std::stod(c.at(0)), std::stod(c.at(1))};
    }
    std::set<std::string> imagenes() {
        const auto n = elementos(tk, tk({"image", "names"}));
        return {n.begin(), n.end()};
    }
    // Asks Tk for the scaled photo's size, not the original picture's; a logo must be shown, since
    // `logo_tk` is empty otherwise.
    std::pair<int, int> tamano_foto() {
        return {tk.entero({"image", "width", v->logo_tk}), tk.entero({"image", "height", v->logo_tk})};
    }
    std::string color_foto(int x, int y) { return tk.texto({v->logo_tk, "get", x, y}); }

    // Checks `fn` every 50 ms while a modal dialog runs its own event loop.
    void vigilar(std::function<bool()> fn) {
        tk.despues(50, [this, fn] {
            if (!fn()) vigilar(fn);
        });
    }
};

// Opaque red, four bytes a pixel: 400 x 100 gives 160,000 bytes.
imagen::Imagen solida(int w, int h) {
    imagen::Imagen i;
    i.ancho = w;
    i.alto = h;
    for (int k = 0; k < w * h; ++k) i.rgba.insert(i.rgba.end(), {255, 0, 0, 255});
    return i;
}

// Plays the user at a dialog titled `titulo`: waits for it, puts the pointer
// over it (without a window manager the keyboard follows the pointer), types
// `texto` and presses `tecla`. Runs beside the modal dialog's event loop.
std::thread responder(std::string titulo, std::string texto, std::string tecla) {
    // The strings are captured by value because the thread outlives this call. It acts only
    // through X helpers and never touches `tk`, since a Tcl interpreter belongs to the thread that
    // created it.
    return std::thread([=] {
        // Gives up after 20 s, so join() returns even when the dialog never appears.
        if (!prueba::esperar_hasta([&] { return !prueba::ventanas_llamadas(titulo).empty(); }, 20s)) return;
        const auto g = prueba::geometria(prueba::ventanas_llamadas(titulo).front());
        if (!g) return;
        prueba::mover_puntero(g->x + g->w / 2, g->y + g->h / 2);
        // Leaves time for the keyboard focus to follow the pointer; keys sent earlier could go
        // elsewhere.
        prueba::dormir(300ms);
        if (!texto.empty()) prueba::teclear(texto, 15);
        prueba::estado_de({"xdotool", "key", tecla});
    });
}

long memoria_residente() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, residente = 0;
    // The second number of statm is the resident size in pages, hence the product with the page
    // size to get bytes.
    statm >> total >> residente;
    return residente * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

TEST(contenido_test, the_logo_fit_keeps_proportions_and_never_drops_below_one_pixel) {
    struct Caso {
        int img_w, img_h, w, h;
        Encaje esperado;
    };
    // The smaller of the two ratios wins and fractions are dropped: 400 x 100 in 150 x 40 scales
    // by min(0.375, 0.4), giving 150 x 37 from 37.5. For 1000 x 1 the height would be 0.15, raised
    // to 1. The centre is halved as an integer, so 21 x 10 gives 10, 5.
    for (const Caso& c : std::vector<Caso>{
             {400, 100, 150, 40, {150, 37, 75, 20}},
             {1000, 1, 150, 40, {150, 1, 75, 20}},
             {50, 50, 150, 40, {40, 40, 75, 20}},
             {300, 100, 150, 50, {150, 50, 75, 25}},
             {400, 100, 0, 0, {1, 1, 0, 0}},  // a canvas not laid out yet reads as 1 x 1
             {7, 3, 21, 10, {21, 9, 10, 5}},
         }) {
        const Encaje e = encajar_logo(c.img_w, c.img_h, c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.img_w << "x" << c.img_h << " in " << c.w << "x" << c.h);
        EXPECT_EQ(e.ancho, c.esperado.ancho);
        EXPECT_EQ(e.alto, c.esperado.alto);
        EXPECT_EQ(e.x, c.esperado.x);
        EXPECT_EQ(e.y, c.esperado.y);
    }
}

// The caption's size is in pixels (a negative Tk size): its points at 96
// DPI, rounded to the nearest pixel, whatever this display's DPI.
TEST(contenido_test, the_caption_size_colour_and_place_follow_the_window_and_the_color_choice) {
    struct Caso {
        int w, h;
        const char* fondo;
        int pixeles;
        double x, y;
        const char* tinta;
    };
    // The expected points equal a fifth of the height, with 7 as the floor: 40 / 5 = 8, while 15 /
    // 5 = 3 becomes 7. Pixels are points x 96 / 72, so 8 gives 10.67 and rounds to 11. Ink is
    // white on black and black on the other two backgrounds.
    for (const Caso& c : std::vector<Caso>{
             {150, 40, "black", 11, 75, 20, "white"},    // 8 points: 10.67 pixels
             {300, 100, "black", 27, 150, 50, "white"},  // 20 points: 26.67
             {20, 15, "black", 9, 10, 7, "white"},       // the least, 7 points: 9.33
             {60, 60, "black", 16, 30, 30, "white"},     // 12 points: 16 exactly
             {1000, 1000, "black", 267, 500, 500, "white"},  // 200 points: 266.67
             {150, 40, "white", 11, 75, 20, "black"},
             {150, 40, "red", 11, 75, 20, "black"},
         }) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.fondo);
        Ventana m(c.w, c.h, c.fondo);
        // The cover has already drawn itself while being laid out, so finding a single item
        // afterwards shows that a redraw replaces the old caption instead of adding one.
        m.v->actualizar_contenido();
        const auto cartel = m.items("cartel");
        ASSERT_EQ(cartel.size(), 1u);
        EXPECT_EQ(m.items("all"), cartel);
        EXPECT_EQ(m.cget(cartel[0], "-text"), "Tapa los BPM");
        EXPECT_EQ(m.cget(cartel[0], "-fill"), c.tinta);
        // Read as a list because the family name contains a space; comparing the raw text would
        // depend on how Tcl quotes it.
        EXPECT_EQ(elementos(m.tk, m.tk({m.v->canvas, "itemcget", cartel[0], "-font"})),
                  (std::vector<std::string>{"Segoe UI", std::to_string(-c.pixeles), "bold"}));
        EXPECT_EQ(m.cget(cartel[0], "-anchor"), "center");
        EXPECT_EQ(m.coords(cartel[0]), std::make_pair(c.x, c.y));
    }
}

TEST(contenido_test, the_caption_follows_the_language_choice_at_each_drawing) {
    Ventana m(150, 40);
    // Going back to "en" would expose a caption kept from an earlier drawing, and "fr", a language
    // without texts here, falls back to Spanish.
    for (const auto& [idioma, esperado] : std::vector<std::pair<std::string, std::string>>{
             {"en", "Cover the BPM"}, {"es", "Tapa los BPM"}, {"en", "Cover the BPM"}, {"fr", "Tapa los BPM"}}) {
        m.idioma_var.set(idioma);
        EXPECT_EQ(m.v->t("texto_cartel"), esperado);
        m.v->actualizar_contenido();
        EXPECT_EQ(m.cget(m.items("cartel").at(0), "-text"), esperado) << idioma;
    }
}

TEST(contenido_test, one_photo_per_window_is_refilled_at_each_size_and_deleted_with_the_logo) {
    Ventana m(150, 40);
    // Tk may hold images of its own, so later checks compare against this set rather than against
    // an empty one.
    const auto antes = m.imagenes();
    // Removing when no logo is shown still stores null and saves.
    m.v->quitar_logo();
    ASSERT_TRUE(std::filesystem::exists(CONFIG_PATH));
    EXPECT_TRUE(cargar_config(CONFIG_PATH)["v1"]["logo"].is_null());
    EXPECT_EQ(m.imagenes(), antes);
    // Removed so that the file found at the end can only come from the second removal.
    std::filesystem::remove(CONFIG_PATH);

    m.v->logo_original = solida(400, 100);
    m.v->actualizar_contenido();
    const std::string foto = m.v->logo_tk;
    ASSERT_FALSE(foto.empty());
    auto logo = m.items("logo");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(m.items("all"), logo);
    EXPECT_EQ(m.cget(logo[0], "-image"), foto);
    EXPECT_EQ(m.cget(logo[0], "-anchor"), "center");
    EXPECT_EQ(m.coords(logo[0]), std::make_pair(75.0, 20.0));
    EXPECT_EQ(m.tamano_foto(), std::make_pair(150, 37));

    // The <Configure> of a bigger window redraws into the same photo.
    m.tk({"wm", "geometry", m.v->win, "300x100"});
    m.asentar(300, 100);
    logo = m.items("logo");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(m.coords(logo[0]), std::make_pair(150.0, 50.0));
    EXPECT_EQ(m.v->logo_tk, foto);
    // The scale is now min(300 / 400, 100 / 100) = 0.75, so the photo grows to 300 x 75.
    EXPECT_EQ(m.tamano_foto(), std::make_pair(300, 75));
    auto despues = antes;
    despues.insert(foto);
    EXPECT_EQ(m.imagenes(), despues);

    m.v->quitar_logo();
    EXPECT_TRUE(m.v->logo_tk.empty());
    EXPECT_TRUE(m.v->logo_original.vacia());
    EXPECT_EQ(m.imagenes(), antes);
    EXPECT_EQ(m.items("logo").size(), 0u);
    EXPECT_EQ(m.items("cartel").size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(CONFIG_PATH));
    EXPECT_TRUE(cargar_config(CONFIG_PATH)["v1"]["logo"].is_null());
}

TEST(contenido_test, redrawing_a_logo_many_times_leaves_memory_flat) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine";
#endif
    Ventana m(150, 40);
    m.v->logo_original = solida(800, 200);
    // Warms up the allocator and Tk's caches first, so that their one-time growth is not counted
    // as a leak.
    for (int i = 0; i < 200; ++i) m.v->actualizar_contenido();
    const long antes = memoria_residente();
    for (int i = 0; i < 2000; ++i) m.v->actualizar_contenido();
    // A photo or a scaled copy kept per redraw would add over 40 MB here.
    EXPECT_LT(memoria_residente() - antes, 2L << 20);
}

TEST(contenido_test, a_logo_chosen_in_the_open_file_dialog_is_shown_and_saved) {
    Ventana m(150, 40);
    const auto rojo = m.carpeta / "rojo.png";
    ASSERT_TRUE(prueba::imagen_solida(rojo, 400, 100, "#ff0000"));

    // The real dialog, behind a stand-in that notes the arguments it gets.
    std::string argumentos;
    // The real command must move away first, because Tcl refuses to rename a command onto a name
    // already in use.
    m.tk({"rename", "::tk_getOpenFile", "::morvane_tk_getOpenFile"});
    const std::string espia = m.tk.crear_comando("espia", [&](tk::Argumentos a) {
        const tk::Obj real("::morvane_tk_getOpenFile");
        // Tcl_EvalObjv expects the command name as the first word. `real` is a named object so
        // that its pointer stays valid through the call.
        std::vector<Tcl_Obj*> v{real.get()};
        v.insert(v.end(), a.begin(), a.end());
        argumentos = tk::Obj(Tcl_NewListObj(static_cast<tk::Tamano>(a.size()), a.data())).str();
        if (Tcl_EvalObjv(m.tk.tcl(), static_cast<tk::Tamano>(v.size()), v.data(), 0) != TCL_OK) throw tk::ErrorTcl("dialog");
    });
    m.tk({"rename", espia, "::tk_getOpenFile"});
    // Started beforehand, because insertar_logo does not return until the dialog is answered.
    std::thread usuario = responder("Elige una imagen para el logo", rojo.string(), "Return");
    m.v->insertar_logo();
    usuario.join();

    EXPECT_EQ(argumentos, "-parent . -title {Elige una imagen para el logo} -filetypes "
                          "{{Im\xC3\xA1genes {*.bmp *.jpg *.jpeg *.png}} {{Todos los archivos} *.*}}");
    EXPECT_EQ(m.v->datos["logo"], rojo.string());
    EXPECT_EQ(cargar_config(CONFIG_PATH)["v1"]["logo"], rojo.string());
    EXPECT_EQ(m.v->logo_original.ancho, 400);
    EXPECT_EQ(m.v->logo_original.alto, 100);
    ASSERT_EQ(m.items("logo").size(), 1u);
    EXPECT_EQ(m.items("cartel").size(), 0u);
    EXPECT_EQ(m.tamano_foto(), std::make_pair(150, 37));
    // The middle of the 150 x 37 photo, in the photo's own coordinates.
    EXPECT_EQ(m.color_foto(75, 18), "255 0 0");
    // And on the screen, at the centre of the window (placed at 800, 60).
    m.tk({"update"});
    EXPECT_EQ(prueba::pixel(800 + 75, 60 + 20), 0xFF0000u);
}

TEST(contenido_test, a_cancelled_dialog_or_a_file_that_is_no_picture_keeps_the_logo_shown) {
    Ventana m(150, 40);
    const auto rojo = m.carpeta / "rojo.png";
    const auto notas = m.carpeta / "notas.txt";
    ASSERT_TRUE(prueba::imagen_solida(rojo, 400, 100, "#ff0000"));
    prueba::escribir(notas, "no picture here\n");
    // Loads without writing the settings file, which lets the checks below treat any file at
    // CONFIG_PATH as an unwanted save.
    m.v->_cargar_logo(rojo.string(), false);
    ASSERT_EQ(m.v->logo_original.ancho, 400);
    const std::string foto = m.v->logo_tk;

    // Run after both the cancel and the bad file. The same photo name and a red middle pixel show
    // that the old logo was neither rebuilt nor blanked.
    auto sigue_igual = [&] {
        EXPECT_EQ(m.v->logo_original.ancho, 400);
        EXPECT_EQ(m.v->datos["logo"], rojo.string());
        EXPECT_EQ(m.v->logo_tk, foto);
        EXPECT_EQ(m.items("logo").size(), 1u);
        EXPECT_EQ(m.color_foto(75, 18), "255 0 0");
        EXPECT_FALSE(std::filesystem::exists(CONFIG_PATH));
    };

    std::thread usuario = responder("Elige una imagen para el logo", "", "Escape");
    m.v->insertar_logo();
    usuario.join();
    sigue_igual();

    std::string titulo, mensaje;
    // Armed before the blocking call. It reads the box within about 50 ms of its appearance, while
    // `aviso` waits 300 ms before pressing Return, so the texts are taken before the box closes.
    m.vigilar([&] {
        // Waits for the message label rather than the box itself, as the label is created after
        // its window.
        if (m.tk.entero({"winfo", "exists", ".__tk__messagebox.msg"}) == 0) return false;
        titulo = m.tk.texto({"wm", "title", ".__tk__messagebox"});
        mensaje = m.tk.texto({".__tk__messagebox.msg", "cget", "-text"});
        return true;
    });
    std::thread usuario2 = responder("Elige una imagen para el logo", notas.string(), "Return");
    // Both threads start together, but each waits for its own title, so this one stays idle until
    // the bad file has been chosen.
    std::thread aviso = responder("Error al cargar la imagen", "", "Return");
    m.v->insertar_logo();
    usuario2.join();
    aviso.join();
    EXPECT_EQ(titulo, "Error al cargar la imagen");
    EXPECT_EQ(mensaje, "The file is not a picture in a known format (BMP, GIF, JPEG or PNG)");
    sigue_igual();
}
