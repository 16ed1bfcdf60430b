"""Our Lanczos resampler against Pillow's and libswscale's, on the same
pictures; prints one table. Called by bench/run."""
import os
import statistics
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from imagenes import foto  # noqa: E402

# (source width, height, target width, height, with alpha)
CASOS = [
    (4000, 3000, 400, 300, False),
    (4000, 3000, 400, 300, True),
    (1920, 1080, 533, 300, True),
    (512, 512, 120, 120, False),
    (512, 512, 300, 300, True),
    (300, 300, 512, 512, True),
]


def repetir(fn, segundos=1.0, minimo=5, maximo=200):
    """Median wall time of fn in ms, repeated for about `segundos`."""
    tiempos = []
    inicio = time.perf_counter()
    while len(tiempos) < minimo or (len(tiempos) < maximo and time.perf_counter() - inicio < segundos):
        t0 = time.perf_counter()
        fn()
        tiempos.append((time.perf_counter() - t0) * 1000)
    return statistics.median(tiempos)


def medida(salida):
    return float(next(l for l in salida.splitlines() if l.startswith("resample_ms:")).split()[1])


def premultiplicada(im):
    # Pillow's own premultiplying; for opaque pictures the values are unchanged.
    return Image.frombytes("RGBA", im.size, im.convert("RGBa").tobytes())


def diferencias(a, b):
    d = ImageChops.difference(premultiplicada(a), premultiplicada(b))
    return ImageStat.Stat(d).mean, [e[1] for e in d.getextrema()]


def main(resample, swscale, carpeta):
    print(f"{'case':<28}{'ours ms':>9}{'Pillow ms':>11}{'swscale ms':>12}{'Pillow/ours':>13}{'swscale/ours':>14}"
          f"   {'mean diff R G B A':<30}max diff R G B A")
    for w, h, nw, nh, alfa in CASOS:
        nombre = f"foto_{w}x{h}{'_alfa' if alfa else ''}"
        png = os.path.join(carpeta, nombre + ".png")
        raw = os.path.join(carpeta, nombre + ".rgba")
        if not os.path.exists(png):
            im = foto(w, h, w * 7 + h, alfa)
            im.save(png, compress_level=1)
            with open(raw, "wb") as f:
                f.write(im.tobytes())
        im = Image.open(png).convert("RGBA")
        im.load()

        nuestra_png = os.path.join(carpeta, f"ours_{nw}x{nh}.png")
        r = subprocess.run([resample, png, str(nw), str(nh), nuestra_png], check=True, capture_output=True, text=True)
        t_nuestro = medida(r.stdout)
        nuestra = Image.open(nuestra_png).convert("RGBA")

        t_pillow = repetir(lambda: im.resize((nw, nh), Image.LANCZOS))
        ref = im.resize((nw, nh), Image.LANCZOS)

        sws_raw = os.path.join(carpeta, f"swscale_{nw}x{nh}.rgba")
        r = subprocess.run([swscale, raw, str(w), str(h), str(nw), str(nh), sws_raw], check=True, capture_output=True, text=True)
        t_sws = medida(r.stdout)

        media, maxima = diferencias(nuestra, ref)
        caso = f"{w}x{h} -> {nw}x{nh}{' alpha' if alfa else ''}"
        print(f"{caso:<28}{t_nuestro:>9.2f}{t_pillow:>11.2f}{t_sws:>12.2f}{t_pillow / t_nuestro:>12.1f}x"
              f"{t_sws / t_nuestro:>13.1f}x   {' '.join(f'{m:.4f}' for m in media):<30}{' '.join(map(str, maxima))}")
    print("\nours: 2 threads when the picture is large; Pillow and swscale: 1 thread. Differences are on"
          "\npremultiplied values (colour x alpha / 255) of the final RGBA outputs.")


if __name__ == "__main__":
    main(*sys.argv[1:4])
