#include "host/common/Screenshot.h"

#include <filesystem>
#include <vector>

#include "host/common/PictureSampling.h"
#include "host/common/PngWriter.h"
#include "host/common/SnapshotWriter.h"

namespace aw {

ScreenshotResult saveScreenshot(const DisplayMachine& machine, const std::string& dir) {
    constexpr int kWidth = 640, kHeight = 480;
    const FrameView frame = machine.frame();
    const auto rgb = frame.rgb();
    SamplingGrid grid;
    grid.prepare(frame.width, frame.height, kWidth, kHeight);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    const int* columns = grid.columns();
    grid.eachRow(reinterpret_cast<std::uint8_t*>(pixels.data()), kWidth * 4, kWidth * 4,
                 [&](std::uint8_t* dst, int sourceRow) {
                     auto* row = reinterpret_cast<std::uint32_t*>(dst);
                     const std::uint8_t* src = frame.pixels + static_cast<std::size_t>(sourceRow) * frame.width;
                     for (int x = 0; x < kWidth; ++x) row[x] = rgb[src[columns[x]] & 15];
                 });
    const Scene& scene = machine.scene();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string path = dir + "/screenshot-" + SnapshotWriter::fileName(scene.row, scene.name, n);
        if (std::filesystem::exists(path, ec)) continue;
        if (auto e = writePng(path, kWidth, kHeight, pixels.data()); !e.empty()) return {{}, e};
        return {path, {}};
    }
    return {{}, "too many screenshots in " + dir};
}

}  // namespace aw
