/*
 * Turns the machine's current frame into numbered PNG files in one folder. The static check looks
 * for a place where the folder could be made without touching the disk's layout, while prepare
 * really makes it and so belongs before the first write. Each write derives its file name from the
 * scene and a per-scene counter, and written sums those counters for the closing message.
 */
#include "host/outputs/SnapshotWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/outputs/OutputPath.h"
#include "host/outputs/PngWriter.h"
#include "host/picture/IndexedSampling.h"

namespace aw {

// Letters are lowered and each run of other characters becomes one dash, never a leading or
// trailing one: "Four  Circles!" gives "four-circles". A name without ASCII letters or digits
// gives an empty string.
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

// Row 5, "Bouncing Tile" and repeat 2 give "05-bouncing-tile-2.png"; a repeat of 1 or less adds no
// number.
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

std::string SnapshotWriter::check(const std::string& dir) {
    // The folder, or the nearest folder above it that exists, where the missing ones will be made.
    std::string existing = canonicalFolder(dir);
    // Zeroed, so that leaving the loop without a successful stat still fails the folder test
    // below.
    struct stat st {};
    while (::stat(existing.c_str(), &st) != 0) {
        // Only a missing entry is worth climbing from; a file in the middle of the path (ENOTDIR)
        // or a denied search ends here with the system's reason.
        if (errno != ENOENT) return "cannot write to snapshot folder " + dir + ": " + std::strerror(errno);
        const std::size_t slash = existing.rfind('/');
        if (slash == std::string::npos || existing == "/") break;
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
    if (!S_ISDIR(st.st_mode)) return "cannot write to snapshot folder " + dir + ": " + existing + " is not a folder";
    if (auto why = probeFolder(existing); !why.empty()) return "cannot write to snapshot folder " + dir + ": " + why;
    return {};
}

std::string SnapshotWriter::prepare() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) return "cannot create snapshot folder " + dir_ + ": " + ec.message();
    if (!std::filesystem::is_directory(dir_)) return "cannot create snapshot folder " + dir_ + ": it is not a folder";
    if (auto why = probeFolder(dir_); !why.empty()) return "cannot write to snapshot folder " + dir_ + ": " + why;
    return {};
}

std::string SnapshotWriter::write(const DisplayMachine& machine) {
    const Scene& scene = machine.scene();
    const std::string key = std::to_string(scene.row) + " " + scene.name;
    // A new key starts at 0, so the first picture gets repeat 1. The row is part of the key, so
    // two rows sharing a name are counted apart.
    const int repeat = ++counts_[key];
    const std::string path = dir_ + "/" + fileName(scene.row, scene.name, repeat);
    const FrameView frame = machine.frame();
    if (scale_ == 0) return writeIndexedPng(path, {frame.width, frame.height, frame.pixels, frame.rgb()});
    // Scale 2, for example, gives 1280 x 960.
    const int width = 640 * scale_, height = 480 * scale_;
    const std::vector<std::uint8_t> indices = renderScaledIndices(frame, width, height);
    return writeIndexedPng(path, {width, height, indices.data(), frame.rgb()});
}

std::string SnapshotWriter::written() const {
    int pictures = 0;
    for (const auto& [name, count] : counts_) pictures += count;
    if (pictures == 0) return {};
    return std::to_string(pictures) + (pictures == 1 ? " snapshot in " : " snapshots in ") + dir_;
}

}  // namespace aw
