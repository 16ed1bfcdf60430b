// AVX2 versions of the inner loops (see nucleos.h), in two builds: plain
// AVX2, and AVX2 with AVX-VNNI, whose fused multiply-add halves the work of
// the inner loops. Only functions marked with a target use the instructions,
// and only after the processor said it has them, so the rest of the program
// runs on any x86-64.
#include "imagen/nucleos.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

#include <cpuid.h>
#include <immintrin.h>

namespace morvane::imagen {

namespace {

// AVX-VNNI is bit 4 of EAX in leaf 7, subleaf 1. Asked of the processor
// directly: clang 14's __builtin_cpu_supports does not know the name. The
// AVX2 check before it has already made sure the system saves the YMM state.
bool tiene_avxvnni() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(7, 1, a, b, c, d);
    return (a >> 4) & 1;
}

}  // namespace

namespace avx2 {
#define OBJETIVO __attribute__((target("avx2")))
#define SUMAR_PRODUCTOS(acc, a, b) _mm256_add_epi32(acc, _mm256_madd_epi16(a, b))
#include "imagen/nucleos_avx2.inc"
#undef OBJETIVO
#undef SUMAR_PRODUCTOS
}  // namespace avx2

namespace vnni {
#if defined(__clang__) ? __clang_major__ >= 12 : __GNUC__ >= 11
#define OBJETIVO __attribute__((target("avx2,avxvnni")))
#define SUMAR_PRODUCTOS(acc, a, b) _mm256_dpwssd_avx_epi32(acc, a, b)
#else
// GCC 10 and its assembler (Debian 11's, where the downloads are built) do
// not know AVX-VNNI: the instruction is written out in bytes, on fixed
// registers, "{vex} vpdpwssd %ymm2, %ymm1, %ymm0".
#define OBJETIVO __attribute__((target("avx2")))
#define SUMAR_PRODUCTOS(acc, a, b) dpwssd_vex(acc, a, b)
OBJETIVO inline __m256i dpwssd_vex(__m256i acc, __m256i a, __m256i b) {
    register __m256i r0 asm("xmm0") = acc;
    register __m256i r1 asm("xmm1") = a;
    register __m256i r2 asm("xmm2") = b;
    asm(".byte 0xc4, 0xe2, 0x75, 0x52, 0xc2" : "+x"(r0) : "x"(r1), "x"(r2));
    return r0;
}
#endif
#include "imagen/nucleos_avx2.inc"
#undef OBJETIVO
#undef SUMAR_PRODUCTOS
}  // namespace vnni

std::vector<const Nucleos*> nucleos_simd() {
    std::vector<const Nucleos*> v;
    if (__builtin_cpu_supports("avx2")) v.push_back(&avx2::tabla);
    if (__builtin_cpu_supports("avx2") && tiene_avxvnni()) v.push_back(&vnni::tabla);
    return v;
}

}  // namespace morvane::imagen

#else

namespace morvane::imagen {
std::vector<const Nucleos*> nucleos_simd() { return {}; }
}  // namespace morvane::imagen

#endif
