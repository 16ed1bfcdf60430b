// Where and how big the logo goes in a canvas: scaled to fit with its
// proportions kept, centred.
#pragma once

namespace morvane {

struct Encaje {
    int ancho = 1, alto = 1;  // the scaled picture, each at least 1
    int x = 0, y = 0;         // the picture's centre in the canvas
};

// img_w x img_h: the unscaled picture (both >= 1); w x h: the canvas size
// as reported (values below 1 read as 1).
Encaje encajar_logo(int img_w, int img_h, int w, int h);

}  // namespace morvane
