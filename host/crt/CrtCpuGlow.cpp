// The CRT look's glow on the CPU: the quarter-size picture the shader's GLOW_PASS makes, and its
// rows widened to the output's columns for the row kernel.
#include "host/crt/CrtCpuLook.h"

#include <algorithm>
#include <cmath>

#include "host/crt/CrtSampling.h"

namespace aw {

void CrtCpuLook::glowRowsReached(int firstRow, int endRow, int& firstGlowRow, int& lastGlowRow) const {
    // A glow texel's reads go 4 rows either way, and their filtering one more.
    firstGlowRow = std::max(0, (firstRow - 7) * glowH_ / sh_ - 1);
    lastGlowRow = std::min(glowH_ - 1, (endRow + 7) * glowH_ / sh_ + 1);
}

void CrtCpuLook::makeGlow(const FrameView& frame, float share) {
    // Each glow texel is the mean of eight linearly filtered reads of the picture: four at
    // (+-1, +-1) pixels from its centre and, at half weight, four at (+-5, 0) and (0, +-4). A
    // linear read is a blend across, then down; the reads that share a row are summed across
    // first (near: the reads at x +-1; far: those at x +-5; centre: the one at x), then blended
    // down, which is the same sum.
    const int w = frame.width, h = frame.height;
    const float px = 1.0f / static_cast<float>(w), py = 1.0f / static_cast<float>(h);
    struct Tap {
        int left, right;
        float weight;
    };
    auto taps = [](float s, int count) {
        Tap t{};
        linearTaps(s, count, t.left, t.right, t.weight);
        return t;
    };
    constexpr int kAcross[5] = {1, -1, 5, -5, 0};
    std::vector<Tap> across(static_cast<std::size_t>(glowW_) * 5);
    for (int i = 0; i < glowW_; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(glowW_);
        for (int k = 0; k < 5; ++k) across[i * 5 + k] = taps(u + static_cast<float>(kAcross[k]) * px, w);
    }
    // Per source row and glow column: near, far and centre sums, 3 channels each.
    summed_.resize(static_cast<std::size_t>(h) * glowW_ * 9);
    const std::array<std::uint32_t, 16> rgb = frame.rgb();
    std::array<float, 16 * 3> colours{};
    for (int a = 0; a < 16; ++a) {
        for (int k = 0; k < 3; ++k) colours[a * 3 + k] = static_cast<float>((rgb[a] >> (16 - 8 * k)) & 0xFF) / 255.0f;
    }
    rowColours_.resize(static_cast<std::size_t>(w) * 3);
    glowChanged_.assign(glowH_, 0);
    for (int y = 0; y < h; ++y) {
        if (!changedRows_[y]) continue;
        int first = 0, last = 0;
        glowRowsReached(y, y + 1, first, last);
        std::fill(glowChanged_.begin() + first, glowChanged_.begin() + last + 1, 1);
        const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const float* c = &colours[(source[x] & 15) * 3];
            rowColours_[x * 3] = c[0], rowColours_[x * 3 + 1] = c[1], rowColours_[x * 3 + 2] = c[2];
        }
        float* sums = summed_.data() + static_cast<std::size_t>(y) * glowW_ * 9;
        for (int i = 0; i < glowW_; ++i, sums += 9) {
            auto read = [&](const Tap& t, int k) {
                return rowColours_[t.left * 3 + k] * (1 - t.weight) + rowColours_[t.right * 3 + k] * t.weight;
            };
            const Tap* t = &across[i * 5];
            for (int k = 0; k < 3; ++k) {
                sums[k] = read(t[0], k) + read(t[1], k);
                sums[3 + k] = read(t[2], k) + read(t[3], k);
                sums[6 + k] = read(t[4], k);
            }
        }
    }
    for (int j = 0; j < glowH_; ++j) {
        if (!glowChanged_[j]) continue;
        const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(glowH_);
        // The rows read down: near at y +-1 (sums 0-2), far at y (3-5), centre at y +-4 (6-8).
        const std::pair<Tap, int> down[5] = {{taps(v + py, h), 0}, {taps(v - py, h), 0}, {taps(v, h), 3},
                                             {taps(v + 4 * py, h), 6}, {taps(v - 4 * py, h), 6}};
        for (int i = 0; i < glowW_; ++i) {
            float near[3] = {}, far[3] = {};
            for (int d = 0; d < 5; ++d) {
                const auto& [t, first] = down[d];
                const float* top = summed_.data() + (static_cast<std::size_t>(t.left) * glowW_ + i) * 9 + first;
                const float* bottom = summed_.data() + (static_cast<std::size_t>(t.right) * glowW_ + i) * 9 + first;
                float* into = first == 0 ? near : far;
                for (int k = 0; k < 3; ++k) into[k] += top[k] * (1 - t.weight) + bottom[k] * t.weight;
            }
            float* texel = glowPicture_.data() + (static_cast<std::size_t>(j) * glowW_ + i) * 3;
            // Kept at 8 bits a channel, as the shader's texture keeps it.
            for (int k = 0; k < 3; ++k) texel[k] = std::nearbyint((near[k] + 0.5f * far[k]) / 6.0f * 255.0f) / 255.0f;
        }
    }
    const float scale = share * 255.0f;
    for (int j = 0; j < glowH_; ++j) {
        if (!glowChanged_[j]) continue;
        const float* texels = glowPicture_.data() + static_cast<std::size_t>(j) * glowW_ * 3;
        for (int k = 0; k < 3; ++k) {
            float* widened = plane(glowRows_, j * 3 + k);
            for (int x = 0; x < ow_; ++x) {
                const int left = glowColumn_[x], right = std::min(left + 1, glowW_ - 1);
                const float weight = glowRight_[x];
                widened[x] = scale * (texels[left * 3 + k] * (1 - weight) + texels[right * 3 + k] * weight);
            }
        }
    }
}

}  // namespace aw
