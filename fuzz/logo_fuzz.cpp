// libFuzzer target: any bytes as a logo file.
#include "carpeta_privada.h"
#include "propiedades.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const std::filesystem::path archivo = morvane::fuzz::carpeta_privada() / "logo";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before comprobar_logo opens it. Truncating matters because each input reuses the name:
    // a shorter one would otherwise keep the old tail.
    std::ofstream(archivo, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(datos),
                                                                     static_cast<std::streamsize>(n));
    const std::string fallo = morvane::fuzz::comprobar_logo(archivo);
    if (!fallo.empty()) {
        std::fprintf(stderr, "logo: %s\n", fallo.c_str());
        std::abort();
    }
    return 0;
}
