#pragma once
// Records to a video file through Debian's `ffmpeg` program: raw 8-bit RGB frames at 60 a
// second go down a pipe to it, and it encodes them into a temporary file that is renamed when
// the recording is complete.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/FrameSink.h"
#include "host/record/FrameScaler.h"
#include "host/record/PendingFile.h"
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
    // Closes the pipe and waits for ffmpeg; returns its complaint, or "" when it succeeded.
    std::string stopEncoder();
    std::string encoderLog() const;

    RecordFormat format_;
    FrameScaler scaler_;
    PendingFile file_;
    ProgressLine progress_;
    std::vector<std::uint8_t> rgb_;
    pid_t child_ = -1;
    int pipe_ = -1;
    std::FILE* log_ = nullptr;  // ffmpeg's own messages
    bool haveFrame_ = false;
    std::uint64_t lastChangeCount_ = 0;
    ScreenMode lastMode_ = ScreenMode::text80x25;
    std::int64_t framesWritten_ = 0;
    std::int64_t nextIndex_ = 0;
    const DisplayMachine* machine_ = nullptr;
};

// Where the program is found on PATH, or "" when it is not there.
std::string findProgram(const std::string& name);

}  // namespace aw
