#pragma once
// Reading recordings back for the tests: GIFs through giflib (frames composed as a player shows
// them), videos through ffmpeg as raw RGB, snapshots through libpng, and the screen scaled to a
// recording's 4:3 frame by an independent reference rule.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/RasterSurface.h"

namespace aw::test {

using Rgb = std::vector<std::uint32_t>;  // 0xRRGGBB, row by row

struct Image {
    int width = 0, height = 0;
    Rgb pixels;
};

struct GifPicture {
    Rgb pixels;    // the whole canvas after this frame
    int start = 0; // hundredths of a second
    int delay = 0;
};

struct GifMovie {
    int width = 0, height = 0;
    bool loops = false;
    int pictureCount = 0;
    int duration = 0;  // hundredths
    std::string error;
};

// Calls `picture` for each frame as a player composes it.
GifMovie decodeGif(const std::string& path, const std::function<void(const GifPicture&)>& picture);
// Calls `frame` for each 1/60 s of a video as RGB: each frame stored in the file as many times as
// its timestamps and the file's duration give it. Returns the count of frames stored, or -1 when
// ffmpeg or ffprobe failed.
int decodeVideo(const std::string& path, int width, int height, const std::function<void(const Rgb&)>& frame);
Image readPng(const std::string& path);

// What a recording at `scale` must show: each output pixel the source pixel under its centre.
Image scaledReference(const Image& screen, int scale);
Image screenImage(const RasterSurface& screen);

// The first pixel where two pictures differ, as "x,y: 0xAAAAAA vs 0xBBBBBB", or "".
std::string firstDifference(const Rgb& a, const Rgb& b, int width);

// GIF time in hundredths at which frame `index` of 60 a second starts.
int hundredthsAt(std::int64_t index);

}  // namespace aw::test
