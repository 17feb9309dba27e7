#pragma once
// A recording's pictures as the video encoder reads them: each picture scaled once (8-bit RGB, or
// 4:2:0 in the HD matrix) and sent down the encoder's stdin as one Matroska frame with its start
// and length, so that the encoder works on what changed and the file keeps the show's pace. A
// picture is sent when the next one comes, when its length is known.
#include <cstdint>
#include <string>
#include <vector>

#include "host/picture/FrameScaler.h"
#include "host/record/ChildProcess.h"
#include "host/record/RecordWorker.h"

namespace aw {

class VideoStream : public PictureWriter {
public:
    VideoStream(int scale, bool rgb, ChildProcess& encoder, int framesPerSecond);

    int width() const { return scaler_.width(); }
    int height() const { return scaler_.height(); }

    std::string picture(const ScreenPicture& picture, std::int64_t index, bool sameAttributes) override;
    // The last picture until `endIndex`; its last frame is sent once more on its own, since
    // encoders keep a frame's start but not its length.
    std::string end(std::int64_t endIndex) override;

    // Frames sent whole to the encoder.
    std::int64_t framesSent() const { return framesSent_; }

private:
    std::string send(std::int64_t from, std::int64_t to);

    FrameScaler scaler_;
    bool rgb_;
    ChildProcess& encoder_;
    int fps_;
    std::vector<std::uint8_t> frame_;  // the scaled picture waiting to be sent
    bool pending_ = false;
    std::int64_t pendingFrom_ = 0;
    bool headerSent_ = false;
    std::int64_t framesSent_ = 0;
};

}  // namespace aw
