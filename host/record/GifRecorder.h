#pragma once
// Records to an animated GIF: 8-bit indexed frames made straight from the attributes and the 16
// palette colours, each frame only the rectangle whose colours changed. GIF delays are whole
// hundredths of a second and players stretch delays under 2/100 s, so a picture that would be
// shown for less than 2/100 s is replaced by the next one: at most 50 pictures a second, with
// the timing of the 60 frames a second kept to the hundredth. Frames that show nothing new are
// merged into the previous one with a longer delay. A GIF that passes 100 MB is said to be large
// on the terminal, once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/outputs/FrameSink.h"
#include "host/outputs/PendingFile.h"
#include "host/picture/FrameScaler.h"
#include "host/record/ProgressLine.h"

struct GifFileType;
using GifPixelType = unsigned char;

namespace aw {

// Past this size a GIF gets a word on the terminal: the palette animations change every pixel
// many times a second, and a GIF of them grows by megabytes an emulated second.
inline constexpr std::uint64_t kLargeGifBytes = 100'000'000;

class GifRecorder : public FrameSink {
public:
    GifRecorder(int scale, bool progressLine, std::uint64_t largeBytes = kLargeGifBytes);
    ~GifRecorder() override;

    // Creates the temporary file; returns an error message or "".
    std::string open(const std::string& path);

    void frame(const DisplayMachine& machine, std::int64_t index) override;
    std::string finish() override;

private:
    struct Picture {
        std::vector<std::uint8_t> attributes;  // scaled, row by row
        std::array<std::uint32_t, 16> rgb{};
    };

    void fail(const std::string& message);
    void writeHeader(const Picture& first);
    void writePicture(const Picture& picture, std::int64_t delayHundredths);
    std::int64_t hundredthsAt(std::int64_t index) const;
    bool sameColours(const Picture& a, const Picture& b) const;
    std::string gifError(const char* what) const;
    // Says once, on a terminal, that the file has grown large.
    void warnLarge();

    static int writeBytes(GifFileType* gif, const unsigned char* data, int size);

    FrameScaler scaler_;
    PendingFile file_;
    ProgressLine progress_;
    GifFileType* gif_ = nullptr;
    std::string writeError_;
    std::uint64_t largeBytes_;
    std::uint64_t bytesWritten_ = 0;
    bool warnedLarge_ = false;

    bool havePending_ = false;
    bool haveShown_ = false;
    Picture pending_;            // the picture waiting for its delay
    Picture shown_;              // what the GIF shows after the frames written so far
    Picture incoming_;           // scratch for the frame being taken
    std::array<std::uint32_t, 16> global_{};  // the colour table of the first picture
    std::vector<GifPixelType> row_;           // one row of a frame as written
    std::int64_t pendingStart_ = 0;  // hundredths of a second
    std::int64_t nextIndex_ = 0;
    FrameWatch watch_;
    std::int64_t framesTaken_ = 0;
    const DisplayMachine* machine_ = nullptr;
};

}  // namespace aw
