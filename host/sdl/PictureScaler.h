#pragma once
// Nearest-sampling scaling of the picture to the size it takes in the window, for renderers
// that draw on the CPU: each output pixel shows the source pixel under its centre, so the window
// shows exactly what a snapshot scaled by that rule shows. (SDL's own software stretch rounds
// differently; a GPU samples by this rule itself.)
#include <cstdint>
#include <vector>

namespace aw {

class PictureScaler {
public:
    // The source index shown at output index `out` when `sourceSize` pixels fill `outSize`.
    static int sourceIndex(int out, int outSize, int sourceSize) {
        return static_cast<int>((2LL * out + 1) * sourceSize / (2LL * outSize));
    }

    // Scales source (sw x sh, rows of sw pixels) into out (ow x oh, rows `outPitch` bytes apart).
    void scale(const std::uint32_t* source, int sw, int sh, std::uint32_t* out, int ow, int oh, int outPitch);

private:
    void prepare(int sw, int sh, int ow, int oh);

    int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
    std::vector<int> columns_, rows_;
};

}  // namespace aw
