#pragma once
// Records to a video file through Debian's `ffmpeg` program: each new picture goes down a pipe to
// it once, as a raw frame with its start and length (VideoStream), and it encodes them into a
// temporary file that is renamed when the recording is complete and its first picture decodes.
// The file has a variable frame rate: a still picture is one frame however long it shows. A
// worker thread (RecordWorker) scales the pictures and feeds the pipe, so the show runs on while
// the encoder works. With the flash guard on, the recording holds what the guard shows.
#include <cstdint>
#include <string>
#include <vector>

#include "host/outputs/FrameSink.h"
#include "host/outputs/PendingFile.h"
#include "host/picture/FrameScaler.h"
#include "host/record/ChildProcess.h"
#include "host/flash/FlashGuard.h"
#include "host/record/ProgressLine.h"
#include "host/record/RecordStats.h"
#include "host/record/RecordFormat.h"
#include "host/record/RecordWorker.h"
#include "host/record/VideoStream.h"

namespace aw {

class VideoRecorder : public FrameSink {
public:
    // `watched`: a window or terminal shows the run as it is recorded (RecordWorker's queue).
    VideoRecorder(RecordFormat format, int scale, bool progressLine, bool flashGuard = false, bool watched = false);
    ~VideoRecorder() override;

    // Finds ffmpeg, creates the temporary file and starts the encoder; returns an error or "".
    std::string open(const std::string& path);

    void frame(const DisplayMachine& machine, std::int64_t index) override;
    std::string finish() override;

    // The ffmpeg command line for an output file, without the program name.
    static std::vector<std::string> encoderArguments(RecordFormat format, const std::string& output);

private:
    [[noreturn]] void fail(const std::string& message);
    // Closes the pipe and waits for ffmpeg (after a signal, until the grace is over); returns its
    // complaint, or "" when it succeeded.
    std::string stopEncoder();
    // "" when the finished temporary file holds a picture that decodes, else why not.
    std::string checkDecodes();
    // Queues the picture of frame `index` when it is new; whether it was.
    bool take(const FrameView& view, std::int64_t index);
    std::int64_t shownNs(std::int64_t index) const { return index * 1'000'000'000 / framesPerSecond(); }

    RecordFormat format_;
    PendingFile file_;
    ProgressLine progress_;
    InterruptGrace grace_;  // for the encoder, its worker and ffprobe alike
    ChildProcess encoder_;
    VideoStream stream_;   // writes to the encoder
    RecordWorker worker_;  // feeds the stream; after it, so it stops first
    bool gaveUp_ = false;  // the encoder was killed before it completed the file

    FlashGuard guard_;
    RecordStats stats_;
    std::int64_t framesTaken_ = 0;
    std::int64_t nextIndex_ = 0;
    const DisplayMachine* machine_ = nullptr;
};

}  // namespace aw
