/*
 * Writes pictures of scenes as PNG files named after their row and name. prepare() finds out early
 * whether the folder can be written to, by making and removing a small file; write() numbers the
 * repeats of a scene.
 */
#include "host/common/SnapshotWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "display/FrameRgb.h"
#include "host/common/PictureSampling.h"
#include "host/common/PngWriter.h"

namespace aw {

// Runs of other characters become one dash, with none at either end: "Part 2: Sky!" gives
// "part-2-sky".
std::string SnapshotWriter::slug(const std::string& name) {
    std::string s;
    for (char ch : name) {
        if (ch >= 'A' && ch <= 'Z') s += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) s += ch;
        else if (!s.empty() && s.back() != '-') s += '-';
    }
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s;
}

// Row 3, "Blue Sky", repeat 2 gives "03-blue-sky-2.png"; a first picture has no number.
std::string SnapshotWriter::fileName(int row, const std::string& name, int repeat) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-", row);
    std::string file(buf);
    file += slug(name);
    if (repeat > 1) {
        file += '-';
        file += std::to_string(repeat);
    }
    file += ".png";
    return file;
}

std::string SnapshotWriter::prepare() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_)) return "cannot create snapshot folder " + dir_;
    const std::string probe = dir_ + "/.arcweavers-write-test";
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return "cannot write to snapshot folder " + dir_;
    std::fclose(f);
    std::remove(probe.c_str());
    return {};
}

std::string SnapshotWriter::write(const DisplayMachine& machine) {
    const Scene& scene = machine.scene();
    const std::string key = std::to_string(scene.row) + " " + scene.name;
    // A scene not seen before starts from zero, so its first picture is repeat 1.
    const int repeat = ++counts_[key];
    const std::string path = dir_ + "/" + fileName(scene.row, scene.name, repeat);
    const FrameView frame = machine.frame();
    // A positive scale sizes the picture in multiples of 640 x 480; otherwise it keeps the frame's
    // own size.
    if (scale_ > 0) {
        const std::vector<std::uint32_t> rgb = renderScaledRgb(frame, 640 * scale_, 480 * scale_);
        return writePng(path, 640 * scale_, 480 * scale_, rgb.data());
    }
    std::vector<std::uint32_t> rgb(frame.pixelCount());
    renderRgb(frame, rgb.data());
    return writePng(path, frame.width, frame.height, rgb.data());
}

}  // namespace aw
