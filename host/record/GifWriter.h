#pragma once
// The GIF of a recording, written on the recorder's worker: 8-bit indexed frames made straight
// from the attributes and the 16 palette colours, each frame only the rectangle whose colours
// changed, with the pixels that keep their colour transparent. GIF delays are whole hundredths of
// a second and players stretch delays under 2/100 s, so a picture that would be shown for less
// than 2/100 s is replaced by the next one: at most 50 pictures a second, with the timing of the
// 60 frames a second kept to the hundredth. Pictures that show nothing new are merged into the
// previous one with a longer delay.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/outputs/PendingFile.h"
#include "host/picture/FrameScaler.h"
#include "host/record/RecordWorker.h"

struct GifFileType;
using GifPixelType = unsigned char;

namespace aw {

class GifWriter : public PictureWriter {
public:
    GifWriter(int scale, int framesPerSecond);
    ~GifWriter() override;

    // Starts the GIF in `file` (created); returns an error message or "".
    std::string open(PendingFile& file);

    std::string picture(const ScreenPicture& picture, std::int64_t index, bool sameAttributes) override;
    // Writes the last picture and the trailer; the file is then complete.
    std::string end(std::int64_t endIndex) override;

    // All the bytes of the file so far; read from any thread.
    std::uint64_t bytesWritten() const { return bytesWritten_; }

private:
    struct Picture {
        std::vector<std::uint8_t> attributes;  // scaled, row by row
        std::array<std::uint32_t, 16> rgb{};
    };
    struct Output;

    std::string writeHeader(const Picture& first);
    std::string writePicture(const Picture& picture, std::int64_t delayHundredths);
    std::int64_t hundredthsAt(std::int64_t index) const;
    static bool sameColours(const Picture& a, const Picture& b);
    std::string gifError(const char* what) const;

    static int writeBytes(GifFileType* gif, const unsigned char* data, int size);

    FrameScaler scaler_;
    int fps_;
    PendingFile* file_ = nullptr;
    GifFileType* gif_ = nullptr;
    std::string writeError_;
    std::atomic<std::uint64_t> bytesWritten_{0};

    bool havePending_ = false;
    bool haveShown_ = false;
    Picture pending_;            // the picture waiting for its delay
    Picture shown_;              // what the GIF shows after the frames written so far
    Picture incoming_;           // scratch for the picture being taken
    std::vector<std::uint32_t> colours_;  // a frame's rectangle as colours, row by row
    std::vector<GifPixelType> pixels_;    // ... and as written
    std::int64_t pendingStart_ = 0;  // hundredths of a second
};

}  // namespace aw
