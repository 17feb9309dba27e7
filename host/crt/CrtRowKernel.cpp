/*
 * Compiles one row body for 4 lanes and, on x86, again for 8 lanes with AVX2 and FMA, then sends
 * each row to the one its path names. The path is not checked against the processor here, so it
 * must come from availableCrtCpuPaths.
 */
#include "host/crt/CrtRowKernel.h"

#include <cstring>
#include <vector>

namespace aw {

namespace portable_crt {
#define AW_CRT_LANES 4
#include "host/crt/CrtRowKernelBody.h"
#undef AW_CRT_LANES
}  // namespace portable_crt

#if defined(__x86_64__) || defined(__i386__)
#define AW_CRT_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2_crt {
// The body loads whole vectors: a row 10 wide reads 16 columns of each plane, hence their padding
// to 8.
#define AW_CRT_LANES 8
#include "host/crt/CrtRowKernelBody.h"
#undef AW_CRT_LANES
}  // namespace avx2_crt
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

std::span<const CrtCpuPath> availableCrtCpuPaths() {
    static const std::vector<CrtCpuPath> paths = [] {
        std::vector<CrtCpuPath> v{CrtCpuPath::portable};
#ifdef AW_CRT_AVX2
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) v.push_back(CrtCpuPath::avx2);
#endif
        return v;
    }();
    return paths;
}

const char* crtCpuPathName(CrtCpuPath path) { return path == CrtCpuPath::avx2 ? "avx2" : "portable"; }

void shadeCrtRow(CrtCpuPath path, const CrtRow& row) {
#ifdef AW_CRT_AVX2
    if (path == CrtCpuPath::avx2) return avx2_crt::shadeRow(row);
#endif
    (void)path;
    portable_crt::shadeRow(row);
}

}  // namespace aw
