#include "host/record/GifRecorder.h"

#include <gif_lib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/DisplayMachine.h"
#include "host/options/PrintableText.h"

namespace aw {

namespace {

constexpr std::int64_t kShortestDelay = 2;      // hundredths; players stretch anything shorter
constexpr std::int64_t kLongestDelay = 65535;   // the field's limit
constexpr std::size_t kFlushBytes = 1 << 20;


// The 16 colours, then one more index that frames after the first use as transparent: a pixel
// that keeps its colour is written as that index, and long runs of it compress well.
constexpr int kTransparent = 16;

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

}  // namespace

// giflib hands over its output in blocks of a few hundred bytes; they are gathered here and
// written in large pieces.
struct GifOutput {
    PendingFile* file;
    std::string* error;
    std::uint64_t* written;  // all the bytes of the file so far, buffered or not
    std::vector<unsigned char> buffer;

    void flush() {
        if (buffer.empty() || !error->empty()) return;
        *error = file->write(buffer.data(), buffer.size());
        buffer.clear();
    }
};

GifRecorder::GifRecorder(int scale, bool progressLine, std::uint64_t largeBytes)
    : scaler_(scale), progress_(progressLine), largeBytes_(largeBytes) {
    const std::size_t n = static_cast<std::size_t>(scaler_.width()) * scaler_.height();
    pending_.attributes.resize(n);
    row_.resize(scaler_.width());
    shown_.attributes.resize(n);
    incoming_.attributes.resize(n);
}

GifRecorder::~GifRecorder() {
    if (gif_) {
        delete static_cast<GifOutput*>(gif_->UserData);
        int ignored = 0;
        gif_->UserData = nullptr;
        EGifCloseFile(gif_, &ignored);
    }
}

int GifRecorder::writeBytes(GifFileType* gif, const unsigned char* data, int size) {
    auto* out = static_cast<GifOutput*>(gif->UserData);
    if (!out || !out->error->empty()) return 0;
    out->buffer.insert(out->buffer.end(), data, data + size);
    *out->written += static_cast<std::uint64_t>(size);
    if (out->buffer.size() >= kFlushBytes) out->flush();
    return out->error->empty() ? size : 0;
}

std::string GifRecorder::open(const std::string& path) {
    if (auto e = file_.create(path); !e.empty()) return e;
    int error = 0;
    auto* out = new GifOutput{&file_, &writeError_, &bytesWritten_, {}};
    gif_ = EGifOpen(out, &GifRecorder::writeBytes, &error);
    if (!gif_) {
        delete out;
        return "cannot write " + path + ": " + GifErrorString(error);
    }
    EGifSetGifVersion(gif_, true);
    return {};
}

std::string GifRecorder::gifError(const char* what) const {
    if (!writeError_.empty()) return writeError_;
    return "cannot write " + file_.finalPath() + ": " + what + ": " + GifErrorString(gif_->Error);
}

void GifRecorder::fail(const std::string& message) {
    progress_.clear();
    file_.discard();
    throw RunStopped{"recording " + file_.finalPath() + " failed: " + message, 1};
}

bool GifRecorder::sameColours(const Picture& a, const Picture& b) const {
    if (a.rgb == b.rgb) return a.attributes == b.attributes;
    const std::size_t n = a.attributes.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a.rgb[a.attributes[i]] != b.rgb[b.attributes[i]]) return false;
    }
    return true;
}

void GifRecorder::writeHeader(const Picture& first) {
    ColourMap global;
    if (EGifPutScreenDesc(gif_, scaler_.width(), scaler_.height(), 8, 0, global.set(first.rgb)) == GIF_ERROR) {
        fail(gifError("header"));
    }
    static const char kLoopName[] = "NETSCAPE2.0";
    const GifByteType loopForever[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        fail(gifError("header"));
    }
}

// Writes `picture` over what the GIF shows, for `delay` hundredths: only the smallest rectangle
// holding every pixel whose colour changes, with the picture's colours as a local table when
// they differ from the first picture's.
void GifRecorder::writePicture(const Picture& picture, std::int64_t delay) {
    const int w = scaler_.width(), h = scaler_.height();
    Rect r{0, 0, w, h};
    std::array<std::array<bool, 16>, 16> differs{};
    for (auto& row : differs) row.fill(true);
    if (!haveShown_) {
        writeHeader(picture);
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

    ColourMap local;
    ColorMapObject* map = haveShown_ && picture.rgb == global_ ? nullptr : local.set(picture.rgb);
    if (!haveShown_) global_ = picture.rgb, map = nullptr;

    while (true) {
        const std::int64_t part = std::min(delay, kLongestDelay);
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = static_cast<int>(part);
        control.TransparentColor = haveShown_ ? kTransparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) fail(gifError("frame"));
        if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, map) == GIF_ERROR) fail(gifError("frame"));
        for (int y = r.top; y < r.top + r.height; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * w + r.left;
            const std::uint8_t* before = shown_.attributes.data() + at;
            const std::uint8_t* after = picture.attributes.data() + at;
            for (int x = 0; x < r.width; ++x) row_[x] = differs[before[x]][after[x]] ? after[x] : kTransparent;
            if (EGifPutLine(gif_, row_.data(), r.width) == GIF_ERROR) fail(gifError("frame"));
        }
        delay -= part;
        if (delay <= 0) break;
        r = {0, 0, 1, 1};  // a hold longer than one delay allows goes on in one-pixel frames
    }
    if (!writeError_.empty()) fail(writeError_);
    shown_.attributes = picture.attributes;
    shown_.rgb = picture.rgb;
    haveShown_ = true;
}

std::int64_t GifRecorder::hundredthsAt(std::int64_t index) const {
    const int fps = framesPerSecond();
    return (index * 100 + fps / 2) / fps;
}

void GifRecorder::frame(const DisplayMachine& machine, std::int64_t index) {
    const FrameView view = machine.frame();
    machine_ = &machine;
    ++framesTaken_;
    nextIndex_ = index + 1;
    if (!havePending_ || watch_.isNew(view)) {
        watch_.saw(view);
        scaler_.scaleAttributes(view, incoming_.attributes.data());
        incoming_.rgb = view.rgb();
        const std::int64_t t = hundredthsAt(index);
        if (!havePending_) {
            std::swap(pending_, incoming_);
            pendingStart_ = t;
            havePending_ = true;
        } else if (!sameColours(incoming_, pending_)) {
            if (t - pendingStart_ >= kShortestDelay) {
                writePicture(pending_, t - pendingStart_);
                pendingStart_ = t;
            }
            // else the pending picture would show for under 2/100 s: the new one replaces it
            std::swap(pending_, incoming_);
        }
    }
    if (!warnedLarge_ && bytesWritten_ > largeBytes_) warnLarge();
    progress_.update(machine, framesTaken_);
}

void GifRecorder::warnLarge() {
    warnedLarge_ = true;
    if (!::isatty(STDERR_FILENO)) return;
    progress_.clear();
    std::fprintf(stderr,
                 "arcweavers: warning: %s has passed %g MB and grows on; the palette animations add megabytes an "
                 "emulated second to a GIF (an .mp4 takes a small part of that)\n",
                 printable(file_.finalPath()).c_str(), static_cast<double>(largeBytes_) / 1e6);
}

std::string GifRecorder::finish() {
    try {
        // The picture the run ended on may be newer than the last frame: it is the next one.
        if (machine_ && watch_.isNew(machine_->frame())) {
            frame(*machine_, nextIndex_);
        }
        progress_.clear();
        if (!havePending_) {
            std::fill(pending_.attributes.begin(), pending_.attributes.end(), 0);
            pending_.rgb.fill(0);
            havePending_ = true;
        }
        const std::int64_t end = std::max(hundredthsAt(nextIndex_), pendingStart_ + kShortestDelay);
        writePicture(pending_, end - pendingStart_);
        havePending_ = false;
        auto* out = static_cast<GifOutput*>(gif_->UserData);
        int error = 0;
        const int rc = EGifCloseFile(gif_, &error);  // writes the trailer through the buffer
        gif_ = nullptr;
        out->flush();
        delete out;
        if (!writeError_.empty()) fail(writeError_);
        if (rc == GIF_ERROR) fail("cannot write " + file_.finalPath() + ": " + GifErrorString(error));
        if (auto e = file_.commit(); !e.empty()) fail(e);
    } catch (const RunStopped& stop) {
        return stop.reason;
    }
    return {};
}

}  // namespace aw
