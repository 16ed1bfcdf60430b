"""A made-up DJ deck screen to lay the cover windows over: two decks with
large tempo readouts, waveforms, buttons and knobs, and a track list below.
Drawn here from shapes and the DejaVu fonts, so no artwork of anyone else's
appears in the pictures, and the same every time (fixed seeds, fixed fonts)."""
import math
import random

from PIL import Image, ImageDraw, ImageFont

ANCHO, ALTO = 960, 600

FUENTES = "/usr/share/fonts/truetype/dejavu/"

FONDO = (14, 17, 22)
PANEL = (23, 27, 34)
BORDE = (38, 44, 54)
TEXTO = (216, 221, 230)
TENUE = (125, 135, 148)
HUECO = (9, 11, 15)

# Deck letter, accent, waveform colours (low, high), title, artist, tempo,
# key, remaining time, pitch, seed.
CUBIERTAS = (
    ("A", (58, 160, 255), ((30, 90, 200), (140, 210, 255)), "Neon Harbour", "Demo Artist",
     "128.00", "8A", "-03:41.2", "+2.4%", 11),
    ("B", (255, 138, 58), ((200, 80, 20), (255, 205, 120)), "Glass Orbit", "Test Tones",
     "126.50", "9A", "-05:12.8", "-0.8%", 23),
)

# The two decks side by side across the top of the screen.
MARGEN = 8
ARRIBA, ABAJO = 34, 300
ANCHO_CUBIERTA = (ANCHO - 3 * MARGEN) // 2

# Where each deck's tempo readout lies: x, y, width, height. The pictures put
# the cover windows exactly there.
ANCHO_LECTURA, ALTO_LECTURA = 180, 56


def izquierda(i):
    return MARGEN + i * (ANCHO_CUBIERTA + MARGEN)


def lectura(i):
    derecha = izquierda(i) + ANCHO_CUBIERTA - 10
    return (derecha - ANCHO_LECTURA, ARRIBA + 8, ANCHO_LECTURA, ALTO_LECTURA)


LECTURAS = (lectura(0), lectura(1))


def fuente(nombre, tam):
    return ImageFont.truetype(FUENTES + nombre, tam)


def _onda(d, caja, colores, semilla, jugado=None):
    """A waveform: kicks on a beat grid, a rough tail, mirrored on the middle."""
    x0, y0, x1, y1 = caja
    d.rectangle(caja, fill=HUECO)
    rnd = random.Random(semilla)
    medio = (y0 + y1) / 2
    mitad = (y1 - y0) / 2 - 2
    paso = 28 if jugado is None else 5
    for x in range(x0 + 1, x1):
        fase = (x - x0 + semilla) % paso
        golpe = math.exp(-fase / (paso / 5))
        seccion = 0.65 + 0.35 * math.sin((x - x0) / 37.0 + semilla)
        bajo = min(1.0, (0.22 + 0.62 * golpe + 0.16 * rnd.random()) * seccion)
        alto = bajo * (0.35 + 0.3 * rnd.random())
        bajo_c, alto_c = colores
        if jugado is not None and x < jugado:
            bajo_c = tuple(c // 2 for c in bajo_c)
            alto_c = tuple(c // 2 for c in alto_c)
        d.line([(x, medio - bajo * mitad), (x, medio + bajo * mitad)], fill=bajo_c)
        d.line([(x, medio - alto * mitad), (x, medio + alto * mitad)], fill=alto_c)


def _boton(d, caja, texto, encendido, acento):
    d.rounded_rectangle(caja, 6, fill=acento if encendido else (32, 37, 46), outline=BORDE)
    f = fuente("DejaVuSans-Bold.ttf", 11)
    d.text(((caja[0] + caja[2]) / 2, (caja[1] + caja[3]) / 2), texto, font=f,
           fill=HUECO if encendido else TEXTO, anchor="mm")


def _perilla(d, cx, cy, angulo, etiqueta, acento):
    r = 16
    d.ellipse((cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3), outline=BORDE, width=2)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(42, 49, 60))
    a = math.radians(angulo - 90)
    d.line([(cx, cy), (cx + (r - 3) * math.cos(a), cy + (r - 3) * math.sin(a))], fill=acento, width=3)
    d.text((cx, cy + r + 9), etiqueta, font=fuente("DejaVuSans.ttf", 9), fill=TENUE, anchor="mm")


def _cubierta(d, i):
    letra, acento, onda, titulo, artista, tempo, clave, resto, tono, semilla = CUBIERTAS[i]
    x0 = izquierda(i)
    x1 = x0 + ANCHO_CUBIERTA
    d.rounded_rectangle((x0, ARRIBA, x1, ABAJO), 8, fill=PANEL, outline=BORDE)

    d.rounded_rectangle((x0 + 10, ARRIBA + 10, x0 + 46, ARRIBA + 46), 6, fill=acento)
    d.text((x0 + 28, ARRIBA + 28), letra, font=fuente("DejaVuSans-Bold.ttf", 22), fill=HUECO, anchor="mm")
    d.text((x0 + 58, ARRIBA + 10), titulo, font=fuente("DejaVuSans-Bold.ttf", 17), fill=TEXTO)
    d.text((x0 + 58, ARRIBA + 34), artista, font=fuente("DejaVuSans.ttf", 12), fill=TENUE)

    # The tempo readout, as large as deck software shows it.
    lx, ly, lw, lh = LECTURAS[i]
    d.rounded_rectangle((lx, ly, lx + lw, ly + lh), 6, fill=HUECO, outline=acento)
    d.text((lx + lw - 50, ly + lh / 2 + 1), tempo, font=fuente("DejaVuSansCondensed-Bold.ttf", 34),
           fill=(242, 245, 248), anchor="rm")
    d.text((lx + lw - 10, ly + lh / 2 + 8), "BPM", font=fuente("DejaVuSans-Bold.ttf", 13), fill=acento,
           anchor="rs")

    info = fuente("DejaVuSansMono.ttf", 12)
    y = ARRIBA + 56
    d.text((x0 + 12, y), "KEY " + clave, font=info, fill=TEXTO)
    d.text((x0 + 84, y), resto, font=info, fill=TEXTO)
    d.text((x0 + 170, y), tono, font=info, fill=TENUE)

    # Zoomed waveform with its beat grid and the play head in the middle.
    caja = (x0 + 10, ARRIBA + 78, x1 - 10, ARRIBA + 160)
    _onda(d, caja, onda, semilla)
    for x in range(caja[0] + 14, caja[2], 112):
        d.line([(x, caja[1] + 1), (x, caja[3] - 1)], fill=(70, 78, 90))
    centro = (caja[0] + caja[2]) // 2
    d.line([(centro, caja[1]), (centro, caja[3])], fill=(255, 255, 255), width=2)
    d.polygon([(centro - 6, caja[1]), (centro + 6, caja[1]), (centro, caja[1] + 7)], fill=(255, 255, 255))

    # Whole-track overview, the played part dimmed.
    caja = (x0 + 10, ARRIBA + 168, x1 - 10, ARRIBA + 192)
    jugado = caja[0] + (caja[2] - caja[0]) * (38 if i == 0 else 21) // 100
    _onda(d, caja, onda, semilla + 1, jugado)
    d.line([(jugado, caja[1]), (jugado, caja[3])], fill=(255, 255, 255))

    y = ARRIBA + 204
    _boton(d, (x0 + 10, y + 6, x0 + 62, y + 46), "CUE", False, acento)
    _boton(d, (x0 + 70, y + 6, x0 + 122, y + 46), "", i == 0, acento)
    jugar = (x0 + 96, y + 26)
    color = HUECO if i == 0 else TEXTO
    d.polygon([(jugar[0] - 9, jugar[1] - 9), (jugar[0] - 9, jugar[1] + 9), (jugar[0] + 1, jugar[1])], fill=color)
    d.rectangle((jugar[0] + 4, jugar[1] - 8, jugar[0] + 6, jugar[1] + 8), fill=color)
    d.rectangle((jugar[0] + 9, jugar[1] - 8, jugar[0] + 11, jugar[1] + 8), fill=color)
    _boton(d, (x0 + 130, y + 6, x0 + 182, y + 46), "SYNC", i == 1, acento)
    for k, (etiqueta, angulo) in enumerate((("HI", 20), ("MID", -35), ("LOW", 60), ("FILTER", 0))):
        _perilla(d, x0 + 222 + k * 52, y + 24, angulo, etiqueta, acento)

    # Pitch fader.
    fx = x1 - 26
    d.rounded_rectangle((fx - 3, y + 2, fx + 3, y + 54), 3, fill=HUECO)
    d.rounded_rectangle((fx - 11, y + 18, fx + 11, y + 28), 2, fill=(190, 196, 204))
    d.line([(fx - 11, y + 23), (fx + 11, y + 23)], fill=acento, width=2)


def _lista(d):
    """The track list below the decks (a browser, as deck software has one)."""
    x0, y0, x1, y1 = MARGEN, ABAJO + 10, ANCHO - MARGEN, ALTO - MARGEN
    d.rounded_rectangle((x0, y0, x1, y1), 8, fill=PANEL, outline=BORDE)
    columnas = ((14, "#"), (50, "TITLE"), (330, "ARTIST"), (560, "KEY"), (640, "TIME"), (740, "GENRE"))
    f = fuente("DejaVuSans.ttf", 12)
    fb = fuente("DejaVuSans-Bold.ttf", 11)
    for x, t in columnas:
        d.text((x0 + x, y0 + 10), t, font=fb, fill=TENUE)
    d.line([(x0 + 8, y0 + 30), (x1 - 8, y0 + 30)], fill=BORDE)
    rnd = random.Random(5)
    palabras = ("Night", "Velvet", "Signal", "Echo", "Paper", "Copper", "Drift", "Static", "Amber",
                "Motion", "Hollow", "Prism", "Tide", "Circuit", "Lunar", "Orbit")
    gente = ("Demo Artist", "Test Tones", "Sample Crew", "The Placeholders", "Lorem Ipsum", "Null Set")
    generos = ("House", "Techno", "Disco", "Breaks", "Electro")
    fila = 24
    for n in range((y1 - y0 - 40) // fila):
        y = y0 + 36 + n * fila
        if n == 3:
            d.rectangle((x0 + 6, y - 2, x1 - 6, y + fila - 4), fill=(36, 52, 78))
        elif n % 2:
            d.rectangle((x0 + 6, y - 2, x1 - 6, y + fila - 4), fill=(27, 31, 39))
        titulo = rnd.choice(palabras) + " " + rnd.choice(palabras)
        valores = (str(n + 1), titulo, rnd.choice(gente), f"{rnd.randint(1, 12)}{rnd.choice('AB')}",
                   f"{rnd.randint(3, 7)}:{rnd.randint(0, 59):02d}", rnd.choice(generos))
        for (x, _), v in zip(columnas, valores):
            d.text((x0 + x, y + 2), v, font=f, fill=TEXTO if n == 3 else (190, 196, 205))


def dibujar():
    """The whole screen, ANCHO x ALTO, as an RGB picture."""
    im = Image.new("RGB", (ANCHO, ALTO), FONDO)
    d = ImageDraw.Draw(im)
    d.rectangle((0, 0, ANCHO, 25), fill=(8, 10, 13))
    d.text((12, 13), "DECKS", font=fuente("DejaVuSans-Bold.ttf", 12), fill=TEXTO, anchor="lm")
    d.text((ANCHO // 2, 13), "MASTER  0.0 dB", font=fuente("DejaVuSansMono.ttf", 11), fill=TENUE, anchor="mm")
    d.text((ANCHO - 12, 13), "23:41", font=fuente("DejaVuSansMono.ttf", 12), fill=TEXTO, anchor="rm")
    for i in range(2):
        _cubierta(d, i)
    _lista(d)
    return im


if __name__ == "__main__":
    import sys

    dibujar().save(sys.argv[1] if len(sys.argv) > 1 else "escritorio.png")
