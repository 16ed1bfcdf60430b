// Checks of a picture's bytes before the decoder sees them, for faults the
// decoder (stb_image 2.27, as Debian 12 ships it) does not catch itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvane::imagen {

// False when a Huffman table segment (DHT) anywhere the decoder would read
// one declares more than 256 symbols (the decoder would write past its
// tables), or when a scan would decode with a Huffman table that the file
// never defined (the decoder would index its tables with whatever its memory
// held). Data that the decoder does not take for a JPEG passes.
bool tablas_huffman_sanas(const uint8_t* datos, size_t n);

// False when a BMP is too short for the header it declares, or, read as
// uncompressed by the decoder, for the pixels that header declares: the
// decoder would fill a picture of that size from nothing (seconds and
// hundreds of megabytes for a file of a few bytes). Data that is no such
// BMP passes.
bool bmp_completo(const uint8_t* datos, size_t n);

// False when a GIF is too short for its own header (the logical screen
// descriptor), or for the screen that header declares, which
// the decoder allocates and clears (nine bytes a pixel) before it reads a
// frame: even at the code's best, 8192 pixels for each bit, its bytes
// cannot describe that many pixels. Data that is no GIF passes.
bool gif_completo(const uint8_t* datos, size_t n);

}  // namespace morvane::imagen
