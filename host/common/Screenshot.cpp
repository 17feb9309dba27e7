/*
 * Renders the current frame at 640 x 480 and stores it as a PNG under the first free number for
 * its scene, so earlier screenshots are kept.
 */
#include "host/common/Screenshot.h"

#include <filesystem>
#include <vector>

#include "host/common/PictureSampling.h"
#include "host/common/PngWriter.h"
#include "host/common/SnapshotWriter.h"

namespace aw {

ScreenshotResult saveScreenshot(const DisplayMachine& machine, const std::string& dir) {
    constexpr int kWidth = 640, kHeight = 480;
    const std::vector<std::uint32_t> pixels = renderScaledRgb(machine.frame(), kWidth, kHeight);
    const Scene& scene = machine.scene();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string path = dir + "/screenshot-" + SnapshotWriter::fileName(scene.row, scene.name, n);
        // A check that fails counts as a free name: the write is then tried and its own error
        // returned.
        if (std::filesystem::exists(path, ec)) continue;
        if (auto e = writePng(path, kWidth, kHeight, pixels.data()); !e.empty()) return {{}, e};
        return {path, {}};
    }
    return {{}, "too many screenshots in " + dir};
}

}  // namespace aw
