#pragma once
// Records to a video file through Debian's `ffmpeg` program: raw frames at 60 a second go down a
// pipe to it (8-bit RGB for the lossless format, 4:2:0 in the HD matrix for the others), and it
// encodes them into a temporary file that is renamed when the recording is complete. A worker
// thread scales the frames and feeds the pipe, so the show runs on while the encoder works.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/outputs/FrameSink.h"
#include "host/picture/FrameScaler.h"
#include "host/outputs/PendingFile.h"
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
    using Picture = std::shared_ptr<const ScreenPicture>;

    [[noreturn]] void fail(const std::string& message);
    void feedEncoder();  // the worker
    // Ends the worker: after the frames queued when `drain`, else after the frame it is writing.
    // After a signal the queue is dropped, and past the grace the encoder is killed, which ends a
    // write the worker blocks in. Returns the worker's error.
    std::string stopWorker(bool drain);
    // Closes the pipe and waits for ffmpeg (after a signal, until the grace is over); returns its
    // complaint, or "" when it succeeded.
    std::string stopEncoder();
    // "" when the finished temporary file holds a picture that decodes, else why not.
    std::string checkDecodes();
    std::string encoderLog() const;
    // Once a signal has come: whether its grace is over (and from then on, always).
    bool outOfTime();
    void killEncoderForTime();
    // Waits for a child; after a signal only until the grace is over, when it is killed (false).
    bool waitForChild(pid_t pid, int& status);

    RecordFormat format_;
    FrameScaler scaler_;
    PendingFile file_;
    ProgressLine progress_;
    pid_t child_ = -1;
    int pipe_ = -1;
    std::FILE* log_ = nullptr;  // ffmpeg's own messages
    std::optional<std::chrono::steady_clock::time_point> giveUpAt_;
    bool gaveUp_ = false;  // the encoder was killed before it completed the file

    // Taken by frame(): the picture of each frame, the same one again while nothing changes.
    Picture latest_;
    FrameWatch watch_;
    std::int64_t framesTaken_ = 0;
    std::int64_t nextIndex_ = 0;
    const DisplayMachine* machine_ = nullptr;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> queue_;
    bool closing_ = false, abandon_ = false, workerDone_ = false;
    std::string workerError_;
    std::atomic<std::int64_t> framesWritten_{0};  // whole frames down the pipe
    std::thread worker_;
};

// Where the program is found on PATH, or "" when it is not there.
std::string findProgram(const std::string& name);

}  // namespace aw
