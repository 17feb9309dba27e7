#include "host/record/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace aw {

namespace {

constexpr std::int64_t kShortestDelay = 2;      // hundredths; players stretch anything shorter
constexpr std::int64_t kLongestDelay = 65535;   // the field's limit
constexpr std::size_t kFlushBytes = 1 << 20;

// Stand-ins among a frame's colours (which are 0xRRGGBB): a pixel left to show the one below, and
// no pixel at all.
constexpr std::uint32_t kSeeThrough = 0x1000000;
constexpr std::uint32_t kNoColour = 0x2000000;

struct ColourMap {
    ColorMapObject* map = GifMakeMapObject(32, nullptr);
    ~ColourMap() { GifFreeMapObject(map); }
    ColorMapObject* set(const std::array<std::uint32_t, 16>& rgb) {
        for (int i = 0; i < 16; ++i) {
            map->Colors[i].Red = static_cast<GifByteType>(rgb[i] >> 16);
            map->Colors[i].Green = static_cast<GifByteType>(rgb[i] >> 8);
            map->Colors[i].Blue = static_cast<GifByteType>(rgb[i]);
        }
        return map;
    }
};

struct Rect {
    int left, top, width, height;
};

// What a pixel that keeps its colour `own` is written as, after the pixel `previous` and below
// `above` (as written): it continues the run before it where it can (its own colour or
// transparent), else takes the value above it where that shows the same (rows alike compress
// alike), else its own colour when the run of that colour ahead reaches a changed pixel, which
// then continues it, and transparent otherwise.
template <typename ReachesChange>
std::uint32_t keptPixel(std::uint32_t own, std::uint32_t previous, std::uint32_t above, ReachesChange reachesChange) {
    if (previous == own || previous == kSeeThrough) return previous;
    if (above == own || above == kSeeThrough) return above;
    return reachesChange() ? own : kSeeThrough;
}

}  // namespace

// giflib hands over its output in blocks of a few hundred bytes; they are gathered here and
// written in large pieces.
struct GifWriter::Output {
    GifWriter* writer;
    std::vector<unsigned char> buffer;

    void flush() {
        if (buffer.empty() || !writer->writeError_.empty()) return;
        writer->writeError_ = writer->file_->write(buffer.data(), buffer.size());
        buffer.clear();
    }
};

GifWriter::GifWriter(int scale, int framesPerSecond) : scaler_(scale), fps_(framesPerSecond) {
    const std::size_t n = static_cast<std::size_t>(scaler_.width()) * scaler_.height();
    pending_.attributes.resize(n);
    colours_.resize(n);
    pixels_.resize(n);
    shown_.attributes.resize(n);
    incoming_.attributes.resize(n);
}

GifWriter::~GifWriter() {
    if (gif_) {
        delete static_cast<Output*>(gif_->UserData);
        int ignored = 0;
        gif_->UserData = nullptr;
        EGifCloseFile(gif_, &ignored);
    }
}

int GifWriter::writeBytes(GifFileType* gif, const unsigned char* data, int size) {
    auto* out = static_cast<Output*>(gif->UserData);
    if (!out || !out->writer->writeError_.empty()) return 0;
    out->buffer.insert(out->buffer.end(), data, data + size);
    out->writer->bytesWritten_ += static_cast<std::uint64_t>(size);
    if (out->buffer.size() >= kFlushBytes) out->flush();
    return out->writer->writeError_.empty() ? size : 0;
}

std::string GifWriter::open(PendingFile& file) {
    file_ = &file;
    int error = 0;
    auto* out = new Output{this, {}};
    gif_ = EGifOpen(out, &GifWriter::writeBytes, &error);
    if (!gif_) {
        delete out;
        return "cannot write " + file.finalPath() + ": " + GifErrorString(error);
    }
    EGifSetGifVersion(gif_, true);
    return {};
}

std::string GifWriter::gifError(const char* what) const {
    if (!writeError_.empty()) return writeError_;
    return "cannot write " + file_->finalPath() + ": " + what + ": " + GifErrorString(gif_->Error);
}

bool GifWriter::sameColours(const Picture& a, const Picture& b) {
    if (a.rgb == b.rgb) return a.attributes == b.attributes;
    const std::size_t n = a.attributes.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a.rgb[a.attributes[i]] != b.rgb[b.attributes[i]]) return false;
    }
    return true;
}

std::string GifWriter::writeHeader(const Picture& first) {
    ColourMap global;
    if (EGifPutScreenDesc(gif_, scaler_.width(), scaler_.height(), 8, 0, global.set(first.rgb)) == GIF_ERROR) {
        return gifError("header");
    }
    static const char kLoopName[] = "NETSCAPE2.0";
    const GifByteType loopForever[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return gifError("header");
    }
    return {};
}

// Writes `picture` over what the GIF shows, for `delay` hundredths: only the smallest rectangle
// holding every pixel whose colour changes, with a table of just the colours it uses (the fewer,
// the shorter the compressor's codes). A pixel that keeps its colour may be written as
// transparent or as its own colour, whichever gives the compressor longer runs (keptPixel).
std::string GifWriter::writePicture(const Picture& picture, std::int64_t delay) {
    const int w = scaler_.width(), h = scaler_.height();
    Rect r{0, 0, w, h};
    std::array<std::array<bool, 16>, 16> differs{};
    for (auto& row : differs) row.fill(true);
    if (!haveShown_) {
        if (auto e = writeHeader(picture); !e.empty()) return e;
    } else {
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b) differs[a][b] = shown_.rgb[a] != picture.rgb[b];
        const bool samePalette = shown_.rgb == picture.rgb;
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* before = shown_.attributes.data() + static_cast<std::size_t>(y) * w;
            const std::uint8_t* after = picture.attributes.data() + static_cast<std::size_t>(y) * w;
            if (samePalette && std::memcmp(before, after, w) == 0) continue;
            int x0 = 0;
            while (x0 < w && !differs[before[x0]][after[x0]]) ++x0;
            if (x0 == w) continue;
            int x1 = w - 1;
            while (!differs[before[x1]][after[x1]]) --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) r = {0, 0, 1, 1};  // nothing changed: one pixel carries the delay
        else r = {left, top, right - left + 1, bottom - top + 1};
    }

    // The rectangle's pixels as colours (kSeeThrough where a kept colour is left to show
    // through), then as indices of a table of just the colours used.
    std::size_t n = 0;
    const std::size_t width = static_cast<std::size_t>(r.width);
    std::uint32_t previous = kNoColour;  // the rows of a rectangle are one stream
    for (int y = r.top; y < r.top + r.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * w + r.left;
        const std::uint8_t* before = shown_.attributes.data() + at;
        const std::uint8_t* after = picture.attributes.data() + at;
        auto stays = [&](int x) { return haveShown_ && !differs[before[x]][after[x]]; };
        for (int x = 0; x < r.width; ++x) {
            const std::uint32_t own = picture.rgb[after[x]];
            // Whether the run of its colour ahead reaches a changed pixel.
            auto reachesChange = [&] {
                for (int j = x + 1; j < r.width && picture.rgb[after[j]] == own; ++j) {
                    if (!stays(j)) return true;
                }
                return false;
            };
            const std::uint32_t above = n >= width ? colours_[n - width] : kNoColour;
            colours_[n] = stays(x) ? keptPixel(own, previous, above, reachesChange) : own;
            previous = colours_[n++];
        }
    }
    std::vector<std::uint32_t> table;  // the colours used, kSeeThrough among them
    std::uint32_t lastColour = kNoColour;
    int lastSlot = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Runs of one colour are the rule: the last colour looked up needs no search.
        if (colours_[i] != lastColour) {
            lastColour = colours_[i];
            const auto found = std::find(table.begin(), table.end(), lastColour);
            lastSlot = static_cast<int>(found - table.begin());
            if (found == table.end()) table.push_back(lastColour);
        }
        pixels_[i] = static_cast<GifPixelType>(lastSlot);
    }
    int bits = 1;
    while ((1u << bits) < table.size()) ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    int transparent = NO_TRANSPARENT_COLOR;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == kSeeThrough) {
            transparent = static_cast<int>(i);
            continue;
        }
        map->Colors[i].Red = static_cast<GifByteType>(table[i] >> 16);
        map->Colors[i].Green = static_cast<GifByteType>(table[i] >> 8);
        map->Colors[i].Blue = static_cast<GifByteType>(table[i]);
    }
    struct FreeMap {
        ColorMapObject* map;
        ~FreeMap() { GifFreeMapObject(map); }
    } freeMap{map};

    bool first = true;
    while (true) {
        const std::int64_t part = std::min(delay, kLongestDelay);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = static_cast<int>(part);
        control.TransparentColor = first ? transparent : 0;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) return gifError("frame");
        if (first) {
            if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, map) == GIF_ERROR) {
                return gifError("frame");
            }
            if (EGifPutLine(gif_, pixels_.data(), static_cast<int>(n)) == GIF_ERROR) return gifError("frame");
        } else {
            // A hold longer than one delay allows goes on in one-pixel frames that show nothing.
            if (EGifPutImageDesc(gif_, 0, 0, 1, 1, false, map) == GIF_ERROR) return gifError("frame");
            GifPixelType clear = 0;
            if (EGifPutLine(gif_, &clear, 1) == GIF_ERROR) return gifError("frame");
        }
        first = false;
        delay -= part;
        if (delay <= 0) break;
    }
    if (!writeError_.empty()) return writeError_;
    shown_.attributes = picture.attributes;
    shown_.rgb = picture.rgb;
    haveShown_ = true;
    return {};
}

std::int64_t GifWriter::hundredthsAt(std::int64_t index) const { return (index * 100 + fps_ / 2) / fps_; }

std::string GifWriter::picture(const ScreenPicture& picture, std::int64_t index, bool sameAttributes) {
    // Only colours changed: the scaled attributes are those of the picture before.
    if (!sameAttributes || !havePending_) {
        const FrameView view{picture.attributes.data(), picture.width, picture.height};
        scaler_.scaleAttributes(view, incoming_.attributes.data());
    } else {
        incoming_.attributes = pending_.attributes;
    }
    incoming_.rgb = picture.rgb;
    const std::int64_t t = hundredthsAt(index);
    if (!havePending_) {
        std::swap(pending_, incoming_);
        pendingStart_ = t;
        havePending_ = true;
    } else if (!sameColours(incoming_, pending_)) {
        if (t - pendingStart_ >= kShortestDelay) {
            if (auto e = writePicture(pending_, t - pendingStart_); !e.empty()) return e;
            pendingStart_ = t;
        }
        // else the pending picture would show for under 2/100 s: the new one replaces it
        std::swap(pending_, incoming_);
    }
    return {};
}

std::string GifWriter::end(std::int64_t endIndex) {
    if (!havePending_) {
        std::fill(pending_.attributes.begin(), pending_.attributes.end(), 0);
        pending_.rgb.fill(0);
        havePending_ = true;
    }
    const std::int64_t end = std::max(hundredthsAt(endIndex), pendingStart_ + kShortestDelay);
    if (auto e = writePicture(pending_, end - pendingStart_); !e.empty()) return e;
    havePending_ = false;
    auto* out = static_cast<Output*>(gif_->UserData);
    int error = 0;
    const int rc = EGifCloseFile(gif_, &error);  // writes the trailer through the buffer
    gif_ = nullptr;
    out->flush();
    delete out;
    if (!writeError_.empty()) return writeError_;
    if (rc == GIF_ERROR) return "cannot write " + file_->finalPath() + ": " + GifErrorString(error);
    return {};
}

}  // namespace aw
