#pragma once
// The bytes of a Matroska stream of raw frames, as the encoder reads it from a pipe: a header
// with one video track, then each picture in its own cluster with its start and its duration in
// milliseconds. The encoder gets each picture once, however long it is shown, and the timestamps
// keep the pace.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace aw {

enum class RawLayout {
    yuv420,  // planar 4:2:0, HD matrix, limited range
    rgb24,   // packed 8-bit R, G, B
};

// The stream's header: the track of width x height frames in `layout`.
std::vector<std::uint8_t> matroskaHeader(int width, int height, RawLayout layout);

// What goes before and after a frame's `frameBytes` of data: the frame starts at `startMs` and
// is shown for `durationMs`.
struct MatroskaFrame {
    std::vector<std::uint8_t> before, after;
};
MatroskaFrame matroskaFrame(std::int64_t startMs, std::int64_t durationMs, std::size_t frameBytes);

// The millisecond at which frame `index` of `fps` a second starts.
inline std::int64_t frameMs(std::int64_t index, int fps) { return (index * 1000 + fps / 2) / fps; }

}  // namespace aw
