/*
 * Asks the processor once which pixel kernels it can run, keeps that list for later calls, and
 * names the paths.
 */
#include "host/picture/SimdPath.h"

#include <vector>

namespace aw {

std::span<const SimdPath> availableSimdPaths() {
    static const std::vector<SimdPath> paths = [] {
        std::vector<SimdPath> v{SimdPath::portable};
#ifdef AW_SIMD_X86
        __builtin_cpu_init();
        if (__builtin_cpu_supports("ssse3")) v.push_back(SimdPath::ssse3);
        if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("avx2")) v.push_back(SimdPath::avx2);
#endif
        return v;
    }();
    return paths;
}

const char* simdPathName(SimdPath path) {
    // Indexed by the enum's value, so the order must follow SimdPath.
    static constexpr const char* kNames[] = {"portable", "ssse3", "avx2"};
    return kNames[static_cast<int>(path)];
}

}  // namespace aw
