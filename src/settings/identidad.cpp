/*
 * Folds a string byte by byte into a 64-bit hash and returns it as sixteen zero-padded lower-case
 * hexadecimal digits.
 */
#include "settings/identidad.h"

#include <cstdint>
#include <cstdio>

namespace morvane {

std::string huella(const std::string& texto) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : texto) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace morvane
