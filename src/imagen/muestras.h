// Tiny pictures compiled into the program (see muestras.cpp for what each
// one shows), read by the start-up check and by the tests.
#pragma once

#include <cstdint>
#include <span>

namespace morvane::imagen {

extern const std::span<const uint8_t> MUESTRA_BMP;
extern const std::span<const uint8_t> MUESTRA_JPEG;
extern const std::span<const uint8_t> MUESTRA_PNG;

}  // namespace morvane::imagen
