/*
 * Samples the machine's current frame up to 640 x 480 palette indices, pairs them with the frame's
 * colours and writes an indexed PNG under the first free name in the folder.
 */
#include "host/outputs/Screenshot.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "host/outputs/PngWriter.h"
#include "host/outputs/SnapshotWriter.h"
#include "host/picture/IndexedSampling.h"

namespace aw {

ScreenshotResult saveScreenshot(const DisplayMachine& machine, const std::string& dir) {
    constexpr int kWidth = 640, kHeight = 480;
    const FrameView frame = machine.frame();
    const std::vector<std::uint8_t> indices = renderScaledIndices(frame, kWidth, kHeight);
    // The picture only points at the indices, so the vector has to stay alive until the write
    // returns.
    IndexedPicture picture{kWidth, kHeight, indices.data(), {}};
    const auto rgb = frame.rgb();
    std::copy(rgb.begin(), rgb.end(), picture.palette.begin());
    const Scene& scene = machine.scene();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        // n = 1 adds no suffix; after it come -2, -3 and so on up to -999.
        const std::string path = dir + "/screenshot-" + SnapshotWriter::fileName(scene.row, scene.name, n);
        if (std::filesystem::exists(path, ec)) continue;
        if (auto e = writeIndexedPng(path, picture); !e.empty()) return {{}, e};
        return {path, {}};
    }
    return {{}, "too many screenshots in " + dir};
}

}  // namespace aw
