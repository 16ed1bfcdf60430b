"""Takes the README's pictures from the running program: each run starts a
copy of the program in a folder of its own, with a settings file that lays
the cover windows over the tempo readouts of our deck screen, and works it
with the mouse.

    fotos.py PROGRAM OUTPUT_FOLDER
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import escritorio
from pantalla import Pantalla

AQUI = Path(__file__).resolve().parent
LOGO = AQUI.parents[1] / "res" / "icono" / "morvane.png"

HOLGURA = 4  # how far a cover reaches past its readout on each side
MARGEN = 16  # around what a picture shows
COLORES = 128  # per picture: screen grabs of flat colours and some text
ENTRADA_COLOR = 5  # the menu's "window color" entry, from the top

# The two decks, where the main pictures show them, and the first alone.
CUBIERTAS = (0, 0, escritorio.ANCHO, escritorio.ABAJO + 6)
CUBIERTA_A = (0, escritorio.ARRIBA - 6, escritorio.izquierda(1), escritorio.ABAJO + 6)


def sobre_lectura(i, **cambios):
    """A window record that covers deck i's tempo readout."""
    x, y, w, h = escritorio.LECTURAS[i]
    registro = {"w": w + 1 + 2 * HOLGURA, "h": h + 1 + 2 * HOLGURA, "x": x - HOLGURA, "y": y - HOLGURA,
                "logo": None, "resize": False}
    registro.update(cambios)
    return registro


def documento(idioma="es", color="black", v1=None, v2=None):
    return {"v1": v1 or sobre_lectura(0), "v2": v2 or sobre_lectura(1), "idioma": idioma, "color": color}


def union(*cajas):
    """The smallest x0, y0, x1, y1 box holding every x, y, w, h box, with a margin."""
    x0 = min(c[0] for c in cajas) - MARGEN
    y0 = min(c[1] for c in cajas) - MARGEN
    x1 = max(c[0] + c[2] for c in cajas) + MARGEN
    y1 = max(c[1] + c[3] for c in cajas) + MARGEN
    return (max(0, x0), max(0, y0), min(escritorio.ANCHO, x1), min(escritorio.ALTO, y1))


class Morvane:
    """One run of the program in a folder of its own, for a `with` block."""

    def __init__(self, pantalla, programa, carpeta, doc):
        self.pantalla = pantalla
        carpeta.mkdir()
        shutil.copy2(programa, carpeta / "morvane")
        if LOGO.name in json.dumps(doc):
            shutil.copy2(LOGO, carpeta / LOGO.name)
        (carpeta / "morvane_config.json").write_text(json.dumps(doc))
        self.proceso = pantalla.lanzar([str(carpeta / "morvane")], cwd=carpeta)

    def __enter__(self):
        self.v1 = self.pantalla.ventana("v1")
        self.v2 = self.pantalla.ventana("v2")
        return self

    def __exit__(self, *_):
        self.proceso.terminate()
        self.proceso.wait(10)

    def abrir_submenu_color(self, medios):
        """Right click near the bottom right corner of v1 (the menu opens
        there, leaving the caption in sight), then the pointer onto the
        color entry, which opens its submenu. The boxes of v1, the menu and
        the submenu."""
        p = self.pantalla
        ventana = p.geometria(self.v1)
        p.mover(ventana[0] + ventana[2] - 12, ventana[1] + ventana[3] - 8)
        p.clic(3)
        menu = p.geometria(p.ventana("menu1"))
        p.mover(menu[0] + 40, menu[1] + medios[ENTRADA_COLOR])
        submenu = p.geometria(p.ventana("color"))
        return ventana, menu, submenu


def guardar(imagen, ruta):
    imagen.quantize(COLORES, dither=0).save(ruta, optimize=True)
    print("%-20s %4dx%-4d %3d KiB" % (ruta.name, *imagen.size, (ruta.stat().st_size + 1023) // 1024))


def tomar(programa, salida):
    with tempfile.TemporaryDirectory(prefix="morvane-pictures-") as tmp:
        tmp = Path(tmp)
        fondo = escritorio.dibujar()
        with Pantalla(escritorio.ANCHO, escritorio.ALTO, str(tmp)) as p:
            p.poner_fondo(fondo)
            medios = [int(v) for v in p.salida(["wish8.6", str(AQUI / "menu.tcl")]).split()]
            if len(medios) != 10:
                raise RuntimeError("the menu measure failed")

            # The main pictures: both covers in place, black and white, and
            # the menu with its color submenu in each language.
            for color, idioma in (("black", "es"), ("white", "en")):
                with Morvane(p, programa, tmp / color, documento(idioma, color)) as m:
                    guardar(p.captura_quieta().crop(CUBIERTAS), salida / ("covers-%s.png" % color))
                    cajas = m.abrir_submenu_color(medios)
                    guardar(p.captura_quieta().crop(union(*cajas)), salida / ("menu-%s.png" % idioma))

            # Our mark as the logo of the first window.
            logo = str(tmp / "logo" / LOGO.name)
            with Morvane(p, programa, tmp / "logo", documento(v1=sobre_lectura(0, logo=logo))):
                guardar(p.captura_quieta().crop(CUBIERTA_A), salida / "logo.png")

            # A corner dragged with the resize mode on: the window starts
            # small on the readout and grows over it; the picture is taken
            # with the button still down, part of the readout still in sight.
            completo = sobre_lectura(0)
            pequeno = sobre_lectura(0, w=completo["w"] // 2, h=completo["h"] * 3 // 5, resize=True)
            with Morvane(p, programa, tmp / "resize", documento(v1=pequeno)) as m:
                x, y, w, h = p.geometria(m.v1)
                x0, y0 = x + w - 3, y + h - 3
                dx, dy = (completo["w"] - w) * 3 // 5, (completo["h"] - h) * 3 // 5
                p.mover(x0, y0)
                p.pulsar(1)
                pasos = 6
                for i in range(1, pasos + 1):
                    p.mover(x0 + dx * i // pasos, y0 + dy * i // pasos)
                imagen = p.con_cursor(p.captura_quieta())
                p.soltar(1)
                # The readout and a little of its deck around it.
                caja = (x - 2 * MARGEN, y - MARGEN, CUBIERTA_A[2] - MARGEN // 2, y + completo["h"] + 2 * MARGEN)
                guardar(imagen.crop(caja), salida / "resize.png")


def main():
    programa, salida = Path(sys.argv[1]).resolve(), Path(sys.argv[2])
    salida.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="morvane-pictures-out-") as nuevas:
        tomar(programa, Path(nuevas))
        # The folder holds exactly this set: a picture no longer taken goes.
        for vieja in salida.glob("*.png"):
            vieja.unlink()
        for nueva in sorted(Path(nuevas).glob("*.png")):
            shutil.copy2(nueva, salida / nueva.name)


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, subprocess.SubprocessError, OSError) as e:
        sys.exit("pictures: %s" % e)
