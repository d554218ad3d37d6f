// What the processor running the program has beyond what the build
// assumes: 32-byte moves (AVX2), and the 64-byte byte shuffles that spread
// packed digits out again (AVX-512 VBMI). The loop that copies cached glyph
// texts is built three times, as the build stands, with CGDOTS_WIDE_MOVES
// and with CGDOTS_VECTOR_DIGITS, and wide_moves_at_hand and
// vector_digits_at_hand pick one. They read what glibc found at start-up:
// GCC's target_clones would ask the processor again (cpuid), which traps to
// the hypervisor on a virtual machine and costs more than the rest of the
// program's start-up.
#ifndef CGDOTS_PLATFORM_WIDE_MOVES_H
#define CGDOTS_PLATFORM_WIDE_MOVES_H

#if defined(__x86_64__) && defined(__GNUC__)
#define CGDOTS_WIDE_MOVES [[gnu::target("avx2")]]
#define CGDOTS_VECTOR_DIGITS [[gnu::target("avx2,bmi2,avx512f,avx512bw,avx512vl,avx512vbmi")]]
#define CGDOTS_VECTOR_DIGITS_BUILT 1
// (glibc's header takes a C type that clang's C++ does not know.)
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
inline const bool wide_moves_at_hand = CPU_FEATURE_ACTIVE(AVX2);
inline const bool vector_digits_at_hand =
    CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI2) && CPU_FEATURE_ACTIVE(AVX512F) &&
    CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(AVX512_VBMI);
#else
inline const bool wide_moves_at_hand = __builtin_cpu_supports("avx2");
inline const bool vector_digits_at_hand =
    __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
    __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
    __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#endif
#else
#define CGDOTS_WIDE_MOVES
#define CGDOTS_VECTOR_DIGITS
#define CGDOTS_VECTOR_DIGITS_BUILT 0
inline constexpr bool wide_moves_at_hand = false;
inline constexpr bool vector_digits_at_hand = false;
#endif

// The intrinsics of the build with vector digits. GCC 12's AVX-512 ones
// begin some results from an undefined vector, which its warning of values
// used uninitialized takes for a fault where they are inlined.
#if CGDOTS_VECTOR_DIGITS_BUILT
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#ifndef __clang__
#pragma GCC diagnostic pop
#endif
#endif

#endif
