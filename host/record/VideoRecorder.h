#pragma once
// Records to a video file through Debian's `ffmpeg` program: raw frames at 60 a second go down a
// pipe to it (8-bit RGB for the lossless format, 4:2:0 in the HD matrix for the others), and it
// encodes them into a temporary file that is renamed when the recording is complete and its first
// picture decodes. A worker thread (FrameFeeder) scales the frames and feeds the pipe, so the show
// runs on while the encoder works.
#include <cstdint>
#include <string>
#include <vector>

#include "host/outputs/FrameSink.h"
#include "host/outputs/PendingFile.h"
#include "host/picture/FrameScaler.h"
#include "host/record/ChildProcess.h"
#include "host/record/FrameFeeder.h"
#include "host/record/ProgressLine.h"
#include "host/record/RecordFormat.h"

namespace aw {

class VideoRecorder : public FrameSink {
public:
    VideoRecorder(RecordFormat format, int scale, bool progressLine);
    ~VideoRecorder() override;

    // Finds ffmpeg, creates the temporary file and starts the encoder; returns an error or "".
    std::string open(const std::string& path);

    void frame(const DisplayMachine& machine, std::int64_t index) override;
    std::string finish() override;

    // The ffmpeg command line for a frame size and output file, without the program name.
    static std::vector<std::string> encoderArguments(RecordFormat format, int width, int height,
                                                     const std::string& output);

private:
    [[noreturn]] void fail(const std::string& message);
    // Closes the pipe and waits for ffmpeg (after a signal, until the grace is over); returns its
    // complaint, or "" when it succeeded.
    std::string stopEncoder();
    // "" when the finished temporary file holds a picture that decodes, else why not.
    std::string checkDecodes();

    RecordFormat format_;
    PendingFile file_;
    ProgressLine progress_;
    InterruptGrace grace_;  // for the encoder, its worker and ffprobe alike
    ChildProcess encoder_;
    FrameFeeder feeder_;   // after the encoder it writes to, so it stops first
    bool gaveUp_ = false;  // the encoder was killed before it completed the file

    // Taken by frame(): the picture of each frame, the same one again while nothing changes.
    FrameFeeder::Picture latest_;
    FrameWatch watch_;
    std::int64_t framesTaken_ = 0;
    std::int64_t nextIndex_ = 0;
    const DisplayMachine* machine_ = nullptr;
};

}  // namespace aw
