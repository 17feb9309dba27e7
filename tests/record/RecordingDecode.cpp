/*
 * Turns recordings back into pixels that tests can compare. Each decoder ends in the same form,
 * 0xRRGGBB words row by row, so firstDifference works on the output of any of them. The GIF and
 * video decoders hand pictures to a callback while they read and return a summary at the end; the
 * still-image functions return an Image whole. Failure comes back in the result: an error text, -1
 * or an empty image. The functions share no state, and the expected side of a comparison comes
 * from screenImage, scaledReference and hundredthsAt.
 */
#include "tests/record/RecordingDecode.h"

#include <gif_lib.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/picture/FrameColours.h"

namespace aw::test {

// One canvas is carried from frame to frame, and each picture holds a copy of it. An error may be
// set after pictures have already reached the callback, so a caller must check `error` as well as
// the pictures.
GifMovie decodeGif(const std::string& path, const std::function<void(const GifPicture&)>& picture) {
    GifMovie movie;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        movie.error = GifErrorString(error);
        return movie;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        // Once the file is open, giflib keeps the error code in the handle, so it must be read
        // before DGifCloseFile frees that.
        movie.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return movie;
    }
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    // The loop block comes before the first frame, so giflib files it with that frame.
    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        for (int e = 0; e < first.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = first.ExtensionBlocks[e];
            // The length test keeps memcmp inside the block. The repeat count that follows is not
            // read, so any count sets `loops`.
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
                movie.loops = true;
        }
    }
    auto colour = [](const GifColorType& c) {
        return (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
    };
    // Pixels that no frame paints keep this first colour: the global table's background, or black
    // when there is no global table.
    Rgb canvas(static_cast<std::size_t>(movie.width) * movie.height,
               gif->SColorMap ? colour(gif->SColorMap->Colors[gif->SBackGroundColor]) : 0);
    int time = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // For a frame with no control block giflib fills in defaults: delay 0, disposal
        // unspecified and transparent index -1, which no raster byte can equal.
        DGifSavedExtensionToGCB(gif, i, &control);
        // Both accepted modes leave the canvas as it is for the next frame to draw over. Any other
        // would need an area cleared or restored first.
        if (control.DisposalMode != DISPOSE_DO_NOT && control.DisposalMode != DISPOSAL_UNSPECIFIED) {
            movie.error = "frame " + std::to_string(i) + " uses a disposal the tests do not compose";
            break;
        }
        // A frame's own colour table takes precedence over the global one.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        if (!map || d.Left + d.Width > movie.width || d.Top + d.Height > movie.height) {
            movie.error = "frame " + std::to_string(i) + " lies outside the canvas or has no colours";
            break;
        }
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index >= map->ColorCount) {
                    movie.error = "a colour index outside the table";
                    break;
                }
                // A transparent pixel shows what earlier frames left on the canvas.
                if (index == control.TransparentColor) continue;
                canvas[static_cast<std::size_t>(d.Top + y) * movie.width + d.Left + x] = colour(map->Colors[index]);
            }
        }
        // The start is the sum of the delays before this frame: delays 2, 1, 2 give starts 0, 2, 3
        // and a duration of 5.
        picture(GifPicture{canvas, time, control.DelayTime});
        time += control.DelayTime;
        ++movie.pictureCount;
    }
    movie.duration = time;
    DGifCloseFile(gif, &error);
    return movie;
}

namespace {

// What ffprobe prints for `entries` of the video, one value a line.
std::vector<double> probe(const std::string& path, const std::string& entries) {
    // p=0 leaves the section name out, so a line begins with its value, which the digit test below
    // relies on.
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries " + entries + " -of csv=p=0 '" + path + "'";
    std::vector<double> values;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return values;
    char line[256];
    // Only the lines that start with a number: a frame's side data comes as a line of its own.
    while (std::fgets(line, sizeof line, pipe)) {
        // atof stops at the first character that is not part of the number, so a trailing comma
        // does no harm.
        if ((line[0] >= '0' && line[0] <= '9') || line[0] == '-') values.push_back(std::atof(line));
    }
    // A failed run drops even the values already read; decodeVideo takes an empty list as failure.
    if (::pclose(pipe) != 0) values.clear();
    return values;
}

}  // namespace

// Timestamps come from ffprobe and pixels from ffmpeg, paired by order alone: the n-th raw picture
// belongs to the n-th timestamp.
int decodeVideo(const std::string& path, int width, int height, const std::function<void(const Rgb&)>& frame) {
    const std::vector<double> starts = probe(path, "frame=best_effort_timestamp_time");
    const std::vector<double> duration = probe(path, "format=duration");
    if (starts.empty() || duration.size() != 1) return -1;
    // Rounding to the nearest step absorbs timestamps cut to milliseconds: 0.033 s gives 1.98, so
    // step 2.
    auto frameAt = [](double seconds) { return static_cast<int>(std::lround(seconds * 60)); };
    // passthrough stops ffmpeg from repeating or dropping frames to even out the rate, which would
    // break the pairing with `starts`.
    const std::string command = "ffmpeg -v error -i '" + path + "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::size_t count = 0;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> raw(n * 3);
    Rgb rgb(n);
    // The raw stream has no frame headers, so width and height must be the video's own for the
    // reads to stay aligned.
    while (std::fread(raw.data(), 1, raw.size(), pipe) == raw.size()) {
        for (std::size_t i = 0; i < n; ++i)
            rgb[i] = (static_cast<std::uint32_t>(raw[3 * i]) << 16) | (raw[3 * i + 1] << 8) | raw[3 * i + 2];
        if (count >= starts.size()) break;
        const int from = frameAt(starts[count] - starts[0]);
        // A frame lasts until the next one starts, the last until the file's duration. Starts 0
        // and 0.05 with duration 0.1 give steps 0 to 2 and 3 to 5, three calls each. If two starts
        // round to the same step, the earlier frame gets no call but is still counted.
        const int to = count + 1 < starts.size() ? frameAt(starts[count + 1] - starts[0]) : frameAt(duration[0]);
        for (int f = from; f < to; ++f) frame(rgb);
        ++count;
    }
    // pclose stands first so that it runs whatever the count is.
    if (::pclose(pipe) != 0 || count != starts.size()) return -1;
    return static_cast<int>(count);
}

Image readPng(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    // The format must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and it
    // makes libpng expand palette files to 8-bit RGB.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> raw(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, raw.data(), 0, nullptr)) return image;
    // Set only after a complete read, so a failure leaves the size 0 x 0.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (static_cast<std::uint32_t>(raw[3 * i]) << 16) | (raw[3 * i + 1] << 8) | raw[3 * i + 2];
    return image;
}

Image scaledReference(const Image& screen, int scale) {
    Image out;
    out.width = 640 * scale;
    out.height = 480 * scale;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // The half puts the sample at the pixel's centre and keeps the result below the source
        // height: with 350 rows at scale 1, output row 479 gives 349.6, so row 349.
        const int sy = static_cast<int>(std::floor((y + 0.5) * screen.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int sx = static_cast<int>(std::floor((x + 0.5) * screen.width / out.width));
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = screen.pixels[static_cast<std::size_t>(sy) * screen.width + sx];
        }
    }
    return out;
}

Image screenImage(const RasterSurface& screen) {
    Image image;
    image.width = screen.width();
    image.height = screen.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    renderRgb(screen, image.pixels.data());
    return image;
}

std::string firstDifference(const Rgb& a, const Rgb& b, int width) {
    // Only pixel counts are compared here, so callers must check width and height themselves to
    // catch a different shape.
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "%d,%d: 0x%06X vs 0x%06X", static_cast<int>(i % width),
                          static_cast<int>(i / width), a[i], b[i]);
            return buf;
        }
    }
    return {};
}

// Rounds to the nearest hundredth: indices 1, 2, 3 give 2, 3, 5, and 60 gives exactly 100. Working
// from the index rather than adding up delays keeps rounding errors from accumulating.
int hundredthsAt(std::int64_t index) { return static_cast<int>((index * 100 + 30) / 60); }

}  // namespace aw::test
