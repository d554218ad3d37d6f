// Whether the processor running the program has 32-byte moves (AVX2) where
// the build does not assume them. The loop that copies cached glyph texts
// is built twice, as the build stands and with CGDOTS_WIDE_MOVES, and
// wide_moves_at_hand picks one. It reads what glibc found at start-up:
// GCC's target_clones would ask the processor again (cpuid), which traps to
// the hypervisor on a virtual machine and costs more than the rest of the
// program's start-up.
#ifndef CGDOTS_PLATFORM_WIDE_MOVES_H
#define CGDOTS_PLATFORM_WIDE_MOVES_H

#if defined(__x86_64__) && defined(__GNUC__)
#define CGDOTS_WIDE_MOVES [[gnu::target("avx2")]]
// (glibc's header takes a C type that clang's C++ does not know.)
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
inline const bool wide_moves_at_hand = CPU_FEATURE_ACTIVE(AVX2);
#else
inline const bool wide_moves_at_hand = __builtin_cpu_supports("avx2");
#endif
#else
#define CGDOTS_WIDE_MOVES
inline constexpr bool wide_moves_at_hand = false;
#endif

#endif
