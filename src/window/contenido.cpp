// What a cover window shows: the caption, or the logo scaled to fit.
#include "imagen/foto_tk.h"
#include "window/color.h"
#include "window/encaje.h"
#include "window/encima.h"
#include "window/ruta_nativa.h"
#include "window/ventana_tapadora.h"

#include <algorithm>
#include <exception>

namespace morvane {

void VentanaTapadora::actualizar_contenido() {
    root({canvas, "delete", "logo"});
    root({canvas, "delete", "cartel"});
    if (!logo_original.vacia()) {
        _dibujar_logo();
    } else {
        _dibujar_cartel();
    }
}

void VentanaTapadora::_dibujar_logo() {
    const Encaje e = encajar_logo(logo_original.ancho, logo_original.alto, root.entero({"winfo", "width", canvas}),
                                  root.entero({"winfo", "height", canvas}));
    const imagen::Imagen escalada = imagen::redimensionar(logo_original, e.ancho, e.alto, &tablas_logo);
    // One photo per window, refilled at each drawing: a new photo per resize
    // step would leave Tk's image table growing for the whole run.
    if (logo_tk.empty()) logo_tk = root.texto({"image", "create", "photo"});
    imagen::entregar_a_foto(root.tcl(), logo_tk, escalada);
    root({canvas, "create", "image", e.x, e.y, "-image", logo_tk, "-tags", "logo"});
}

void VentanaTapadora::_dibujar_cartel() {
    const int w = std::max(1, root.entero({"winfo", "width", canvas}));
    const int h = std::max(1, root.entero({"winfo", "height", canvas}));
    // An unusable color shows as black, so it is read as black here too.
    const std::string color_texto = color_utilizable(root, color_var.get()) == "black" ? "white" : "black";
    const int tam_fuente = std::max(7, std::min(w, h) / 5);
    // The window is measured in pixels, so the caption is too: its points
    // are taken at 96 DPI, where they were chosen, and handed to Tk as a
    // negative (pixel) size. Tk's own scaling would grow the caption past
    // its window at 150 % and 200 %. 96 / 72 = 4 / 3, and (4p + 1) / 3 is
    // 4p / 3 to the nearest pixel, as Tk rounds points (never a half).
    const int tam_pixeles = (tam_fuente * 4 + 1) / 3;
    root({canvas, "create", "text", w / 2, h / 2, "-text", t("texto_cartel"), "-fill", color_texto, "-font",
          tk::lista({"Segoe UI", -tam_pixeles, "bold"}), "-tags", "cartel"});
}

void VentanaTapadora::insertar_logo() {
    const tk::Obj imagenes = tk::lista({t("filetype_images"), tk::lista({"*.bmp", "*.jpg", "*.jpeg", "*.png"})});
    const tk::Obj tipos = tk::lista({imagenes, tk::lista({t("filetype_all"), "*.*"})});
    std::string ruta;
    {
        const EmergenteAbierta abierta(*this, Emergente::dialogo);
        ruta = root.texto({"tk_getOpenFile", "-parent", padre_de_dialogos(root, win), "-title", t("dialog_title"), "-filetypes", tipos});
    }
    if (ruta.empty()) return;
    _cargar_logo(ruta, true);
}

void VentanaTapadora::_cargar_logo(const std::string& ruta, bool guardar) {
    imagen::Imagen decodificada;
    try {
        decodificada = imagen::decodificar(ruta_nativa(ruta));
    } catch (const std::exception& e) {
        const EmergenteAbierta abierta(*this, Emergente::dialogo);
        root({"tk_messageBox", "-parent", padre_de_dialogos(root, win), "-icon", "error", "-type", "ok", "-title", t("error_image_title"), "-message",
              e.what()});
        return;
    }
    logo_original = std::move(decodificada);
    datos["logo"] = ruta;
    if (guardar) guardado.guardar(config_dict);
    actualizar_contenido();
}

void VentanaTapadora::quitar_logo() {
    logo_original = {};
    if (!logo_tk.empty()) {
        root({"image", "delete", logo_tk});
        logo_tk.clear();
    }
    datos["logo"] = nullptr;
    guardado.guardar(config_dict);
    actualizar_contenido();
}

}  // namespace morvane
