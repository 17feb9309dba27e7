// aw_icon DIR SIZE...: writes the program's icon (drawn from the show's title picture) at each size,
// as DIR/SIZExSIZE/apps/arcweavers.png: the hicolor theme's folders that `make install` and the
// package install.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/outputs/PngWriter.h"
#include "host/run/TitlePicture.h"

namespace {

// The icon at size x size, each pixel the average of the part of the picture it covers: a whole
// multiple repeats each pixel, a smaller size blends the ones it takes in.
std::vector<std::uint32_t> resized(const aw::IconPicture& icon, int size) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
    const double step = static_cast<double>(icon.size) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0}, area = 0;
            for (int sy = static_cast<int>(y * step); sy < icon.size && sy < (y + 1) * step; ++sy) {
                const double h = std::min<double>(sy + 1, (y + 1) * step) - std::max<double>(sy, y * step);
                for (int sx = static_cast<int>(x * step); sx < icon.size && sx < (x + 1) * step; ++sx) {
                    const double w = std::min<double>(sx + 1, (x + 1) * step) - std::max<double>(sx, x * step);
                    const std::uint32_t c = icon.rgb[static_cast<std::size_t>(sy) * icon.size + sx];
                    for (int k = 0; k < 3; ++k) sum[k] += w * h * ((c >> (16 - 8 * k)) & 255);
                    area += w * h;
                }
            }
            std::uint32_t c = 0;
            for (int k = 0; k < 3; ++k) c = c << 8 | static_cast<std::uint32_t>(sum[k] / area + 0.5);
            out[static_cast<std::size_t>(y) * size + x] = c;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: aw_icon DIR SIZE...\n";
        return 2;
    }
    const aw::IconPicture icon = aw::titleIcon();
    if (icon.rgb.empty()) {
        std::cerr << "aw_icon: the show did not draw its title picture\n";
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::cerr << "aw_icon: " << argv[i] << " is not a size from 16 to 1024\n";
            return 2;
        }
        const std::filesystem::path folder =
            std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::vector<std::uint32_t> rgb = resized(icon, size);
        if (auto e = aw::writePng((folder / "arcweavers.png").string(), size, size, rgb.data()); !e.empty()) {
            std::cerr << "aw_icon: " << e << "\n";
            return 1;
        }
    }
    return 0;
}
