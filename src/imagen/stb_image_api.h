// The few stb_image calls the facility uses, kept behind our own names so
// that the decoder's implementation lives in one file (stb_image.cpp).
#pragma once

namespace morvane::imagen::stb {

// The size from the header alone; on failure motivo() names the fault of
// the format that the file's signature claims, if any.
bool info(const unsigned char* datos, int n, int* ancho, int* alto);
// 8-bit RGBA whatever the file holds; nullptr on failure (see motivo()).
unsigned char* cargar_rgba(const unsigned char* datos, int n, int* ancho, int* alto);
void liberar(void* p);
// The decoder's short reason for the last failure on this thread.
const char* motivo();

}  // namespace morvane::imagen::stb
