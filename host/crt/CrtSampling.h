#pragma once
// How the CRT shader reads its textures, for the same look drawn on the CPU: a texture sampler's
// linear filtering (the sharp rule's source index is the one of host/picture/PictureSampling.h).
#include <algorithm>
#include <cmath>

namespace aw {

// Linear filtering as a texture sampler does it at coordinate `s` (0-1) across `count` texels:
// the texel left of it (clamped at the edges), the one right of it, and the right one's weight.
inline void linearTaps(float s, int count, int& left, int& right, float& weight) {
    const float u = s * static_cast<float>(count) - 0.5f;
    const float base = std::floor(u);
    weight = u - base;
    left = std::clamp(static_cast<int>(base), 0, count - 1);
    right = std::clamp(static_cast<int>(base) + 1, 0, count - 1);
}

}  // namespace aw
