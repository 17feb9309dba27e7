#pragma once
// Which vector instructions the pixel kernels use: chosen once from what the processor runs, and
// nameable one by one so that tests hold every path against the portable one.
#include <span>

// x86 builds carry the SSSE3 and AVX2 kernels beside the portable code (each function compiled
// for its own instruction set); other targets, the web build among them, have the portable code.
#if defined(__x86_64__) || defined(__i386__)
#define AW_SIMD_X86 1
#endif

namespace aw {

enum class SimdPath { portable, ssse3, avx2 };

// The paths this processor runs, portable first and the fastest last.
std::span<const SimdPath> availableSimdPaths();
// The fastest of them.
inline SimdPath bestSimdPath() { return availableSimdPaths().back(); }

const char* simdPathName(SimdPath path);

}  // namespace aw
