"""A private X screen for the pictures: Xvfb on a free display, openbox on
it, a background of our own, real pointer input through xdotool, and screen
grabs with the pointer's cursor drawn in (a grab of the screen leaves it out)."""
import ctypes
import os
import subprocess
import time

from PIL import Image, ImageChops, ImageGrab

_x11 = ctypes.CDLL("libX11.so.6")
_xfixes = ctypes.CDLL("libXfixes.so.3")

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
_x11.XRootWindow.restype = ctypes.c_ulong
_x11.XRootWindow.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultVisual.restype = ctypes.c_void_p
_x11.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDefaultGC.restype = ctypes.c_void_p
_x11.XDefaultGC.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCreateImage.restype = ctypes.c_void_p
_x11.XCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                              ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
_x11.XCreatePixmap.restype = ctypes.c_ulong
_x11.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
_x11.XPutImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                           ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
_x11.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
_x11.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_ZPIXMAP = 2


class _ImagenCursor(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_ImagenCursor)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

FUENTES = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>%s</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
"""

ESPERA = 10.0  # seconds; what takes longer than this has gone wrong


def esperar(condicion, que, limite=ESPERA):
    fin = time.monotonic() + limite
    while time.monotonic() < fin:
        valor = condicion()
        if valor:
            return valor
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + que)


class Pantalla:
    """Xvfb of the given size with openbox, for the life of a `with` block."""

    def __init__(self, ancho, alto, carpeta):
        self.tam = (ancho, alto)
        self.carpeta = carpeta
        self._procesos = []
        self._d = None
        self.entorno = None  # until the server is up, what this process has

    def __enter__(self):
        leer, escribir = os.pipe()
        self._lanzar(["Xvfb", "-displayfd", str(escribir), "-screen", "0", "%dx%dx24" % self.tam,
                      "-nolisten", "tcp", "-noreset"], pass_fds=(escribir,))
        os.close(escribir)
        with os.fdopen(leer) as f:
            numero = f.readline().strip()
        if not numero:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + numero
        # The session reads no settings of the user who runs it (Tk and
        # openbox look in HOME), and Tk sees the DejaVu fonts alone, so the
        # pictures come out the same whatever else the machine has.
        fuentes = os.path.join(self.carpeta, "fonts.conf")
        with open(fuentes, "w") as f:
            f.write(FUENTES % os.path.join(self.carpeta, "fontconfig"))
        self.entorno = dict(os.environ, DISPLAY=self.display, HOME=self.carpeta, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                            FONTCONFIG_FILE=fuentes)
        for v in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XAUTHORITY"):
            self.entorno.pop(v, None)
        self._d = _x11.XOpenDisplay(self.display.encode())
        if not self._d:
            raise RuntimeError("cannot open " + self.display)
        self._lanzar(["openbox", "--sm-disable"])
        esperar(lambda: "window id" in self.salida(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                "the window manager")
        return self

    def __exit__(self, *_):
        if self._d:
            _x11.XCloseDisplay(self._d)
        for p in reversed(self._procesos):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def _lanzar(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.entorno, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, **kw)
        self._procesos.append(p)
        return p

    def lanzar(self, argv, cwd):
        """Starts a program on this screen; it ends with the screen at the latest."""
        return self._lanzar(argv, cwd=cwd)

    def salida(self, argv):
        r = subprocess.run(argv, env=self.entorno, capture_output=True, text=True, timeout=ESPERA)
        return r.stdout

    def orden(self, *argv):
        subprocess.run(list(argv), env=self.entorno, check=True, timeout=ESPERA,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def poner_fondo(self, imagen):
        """Makes `imagen` (screen-sized, RGB) the root window's background."""
        scr = _x11.XDefaultScreen(self._d)
        raiz = _x11.XRootWindow(self._d, scr)
        if _x11.XDefaultDepth(self._d, scr) != 24:
            raise RuntimeError("the screen is not 24 bits deep")
        w, h = imagen.size
        # A 24-bit TrueColor screen keeps a pixel in 32 bits, blue first.
        self._datos = ctypes.create_string_buffer(imagen.convert("RGB").tobytes("raw", "BGRX"))
        xi = _x11.XCreateImage(self._d, _x11.XDefaultVisual(self._d, scr), 24, _ZPIXMAP, 0, self._datos, w, h, 32, 0)
        mapa = _x11.XCreatePixmap(self._d, raiz, w, h, 24)
        _x11.XPutImage(self._d, mapa, _x11.XDefaultGC(self._d, scr), xi, 0, 0, 0, 0, w, h)
        _x11.XSetWindowBackgroundPixmap(self._d, raiz, mapa)
        _x11.XClearWindow(self._d, raiz)
        _x11.XSync(self._d, 0)
        # The XImage is not destroyed: that would free the buffer Python owns.
        esperar(lambda: ImageChops.difference(self.captura(), imagen.convert("RGB")).getbbox() is None,
                "the background")

    def captura(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def captura_quieta(self):
        """A grab of the screen once it has stopped changing (three equal grabs
        in a row), so that no picture catches a window half drawn."""
        estado = {"antes": self.captura(), "iguales": 0}

        def quieta():
            time.sleep(0.1)
            ahora = self.captura()
            igual = ImageChops.difference(ahora, estado["antes"]).getbbox() is None
            estado["iguales"] = estado["iguales"] + 1 if igual else 0
            estado["antes"] = ahora
            return estado["iguales"] >= 2

        esperar(quieta, "the screen to settle")
        return estado["antes"]

    def con_cursor(self, imagen):
        """`imagen` with the pointer's current cursor drawn at the pointer."""
        c = _xfixes.XFixesGetCursorImage(self._d)
        if not c:
            raise RuntimeError("no cursor image")
        try:
            ci = c.contents
            w, h = ci.width, ci.height
            # Premultiplied ARGB, one per unsigned long.
            argb = bytearray()
            for i in range(w * h):
                p = ci.pixels[i] & 0xFFFFFFFF
                a = p >> 24
                r, g, b = (p >> 16) & 255, (p >> 8) & 255, p & 255
                if a:
                    r, g, b = (min(255, v * 255 // a) for v in (r, g, b))
                argb += bytes((r, g, b, a))
            cursor = Image.frombytes("RGBA", (w, h), bytes(argb))
            lugar = (ci.x - ci.xhot, ci.y - ci.yhot)
        finally:
            _x11.XFree(c)
        resultado = imagen.convert("RGB")
        resultado.paste(cursor.convert("RGB"), lugar, cursor)
        return resultado

    # Real pointer input.
    def mover(self, x, y):
        self.orden("xdotool", "mousemove", str(x), str(y))
        esperar(lambda: self.puntero() == (x, y), "the pointer at %d,%d" % (x, y))

    def puntero(self):
        campos = dict(linea.split("=", 1) for linea in self.salida(["xdotool", "getmouselocation", "--shell"]).split())
        return int(campos["X"]), int(campos["Y"])

    def pulsar(self, boton):
        self.orden("xdotool", "mousedown", str(boton))

    def soltar(self, boton):
        self.orden("xdotool", "mouseup", str(boton))

    def clic(self, boton):
        self.orden("xdotool", "click", str(boton))

    # Windows, by their exact title.
    def ventana(self, nombre):
        """Waits until a visible window of that title exists; its id."""
        ids = esperar(lambda: self.salida(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % nombre]).split(),
                      "window " + nombre)
        return ids[0]

    def sin_ventana(self, nombre):
        esperar(lambda: not self.salida(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % nombre]).split(),
                "window %s to go" % nombre)

    def geometria(self, id_):
        """x, y, width, height of a window on the screen."""
        campos = dict(linea.split("=", 1)
                      for linea in self.salida(["xdotool", "getwindowgeometry", "--shell", id_]).split())
        return tuple(int(campos[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
