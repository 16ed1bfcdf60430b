// libFuzzer target: any bytes as the settings file.
#include "carpeta_privada.h"
#include "propiedades.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const std::string fallo = morvane::fuzz::comprobar_ajustes(morvane::fuzz::carpeta_privada(),
                                                               std::string(reinterpret_cast<const char*>(datos), n));
    // The abort is what makes libFuzzer record the input as a crash, so the reason is printed
    // first. The length passed above keeps zero bytes in the input.
    if (!fallo.empty()) {
        std::fprintf(stderr, "settings: %s\n", fallo.c_str());
        std::abort();
    }
    return 0;
}
