"""Deterministic test pictures: photo-like noisy gradients, some with alpha."""
import random

from PIL import Image


def foto(ancho, alto, semilla, alfa=False):
    rnd = random.Random(semilla)
    ruido = Image.frombytes("L", (ancho, alto), rnd.randbytes(ancho * alto))
    gw, gh = ancho // 32 + 2, alto // 32 + 2
    manchas = Image.frombytes("L", (gw, gh), rnd.randbytes(gw * gh)).resize((ancho, alto), Image.BICUBIC)
    gx = Image.linear_gradient("L").rotate(90).resize((ancho, alto), Image.BILINEAR)
    gy = Image.linear_gradient("L").resize((ancho, alto), Image.BILINEAR)
    r = Image.blend(gx, ruido, 0.3)
    g = Image.blend(gy, manchas, 0.5)
    b = Image.blend(manchas, ruido.transpose(Image.FLIP_LEFT_RIGHT), 0.4)
    if not alfa:
        return Image.merge("RGBA", (r, g, b, Image.new("L", (ancho, alto), 255)))
    # Opaque centre, a soft ramp, fully transparent corners.
    radial = Image.radial_gradient("L").resize((ancho, alto), Image.BILINEAR)
    a = radial.point(lambda v: 255 if v < 90 else (0 if v > 170 else (170 - v) * 255 // 80))
    return Image.merge("RGBA", (r, g, b, a))
