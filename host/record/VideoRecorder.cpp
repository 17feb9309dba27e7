#include "host/record/VideoRecorder.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "display/DisplayMachine.h"
#include "host/run/Interrupt.h"

namespace aw {

namespace {

// How long a run stopped by a signal waits for the encoder to complete the file. Past it the file
// is given up, so that an interrupt ends the run within a second whatever the encoder does.
constexpr auto kInterruptGrace = std::chrono::milliseconds(800);
// x264 keeps frames in flight per thread: six bound its memory to about 740 MB at the largest
// scale (2560 x 1920), where its own choice on a 15-thread machine took 2 GB, at the same speed.
constexpr const char* kX264Threads = "6";

}  // namespace

std::vector<std::string> VideoRecorder::encoderArguments(RecordFormat format, const std::string& output) {
    // The shared formats get 4:2:0 frames already in the HD matrix, labelled so players show the
    // palette's colours as they are.
    const std::vector<std::string> hdColour = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                               "-color_trc", "bt709", "-color_range", "tv"};
    // The stream's frames (VideoStream: their size, layout and colours in its header) come at
    // their own times, each encoded once; the rate only sets the encoder's clock to frames,
    // which keeps the last frame's length in the file.
    std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-y", "-f", "matroska", "-i", "pipe:0",
                                  "-fps_mode", "passthrough", "-r", "60"};
    switch (format) {
    case RecordFormat::mp4:
        // The bit rate is capped: the noise patterns would take 30 Mbit/s or more otherwise.
        a.insert(a.end(), {"-c:v", "libx264", "-preset", "veryfast", "-tune", "animation", "-crf", "20",
                           "-maxrate", "12M", "-bufsize", "24M", "-threads", kX264Threads, "-pix_fmt", "yuv420p"});
        a.insert(a.end(), hdColour.begin(), hdColour.end());
        a.insert(a.end(), {"-video_track_timescale", "60", "-movflags", "+faststart", "-f", "mp4"});
        break;
    case RecordFormat::mkv:
        a.insert(a.end(), {"-c:v", "libx264rgb", "-preset", "veryfast", "-qp", "0", "-threads", kX264Threads,
                           "-pix_fmt", "rgb24", "-f", "matroska"});
        break;
    case RecordFormat::webm:
        // Constrained quality with a cap, the fastest settings and four tile columns for threads.
        a.insert(a.end(), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "6M", "-deadline", "realtime",
                           "-cpu-used", "8", "-row-mt", "1", "-tile-columns", "2", "-frame-parallel", "1",
                           "-lag-in-frames", "0", "-threads",
                           std::to_string(std::clamp(std::thread::hardware_concurrency(), 2u, 16u)),
                           "-pix_fmt", "yuv420p"});
        a.insert(a.end(), hdColour.begin(), hdColour.end());
        a.insert(a.end(), {"-f", "webm"});
        break;
    case RecordFormat::gif:
        break;
    }
    // The name is taken as a file and nothing else: a folder called "udp:host:port" or "pipe:x"
    // would otherwise make ffmpeg send the video there.
    a.push_back("file:" + output);
    return a;
}

VideoRecorder::VideoRecorder(RecordFormat format, int scale, bool progressLine, bool flashGuard, bool watched)
    : format_(format),
      progress_(progressLine),
      grace_(kInterruptGrace),
      stream_(scale, format == RecordFormat::mkv, encoder_, framesPerSecond()),
      worker_(stream_, watched ? kWatchedQueue : kUnwatchedQueue, grace_, [this] { encoder_.kill(); }),
      guard_(flashGuard) {}

VideoRecorder::~VideoRecorder() {
    // The recording is being discarded: the encoder goes at once, which also ends a write the
    // worker may be blocked in (a stopped encoder reads nothing); the encoder is reaped after.
    encoder_.kill();
    worker_.discard();
}

std::string VideoRecorder::open(const std::string& path) {
    const std::string ffmpeg = findProgram("ffmpeg");
    if (ffmpeg.empty()) {
        return "cannot record " + path + ": the ffmpeg program is not on PATH (install Debian's ffmpeg package)";
    }
    if (auto e = file_.create(path); !e.empty()) return e;
    if (auto e = file_.close(); !e.empty()) return e;  // ffmpeg writes it through its name

    const auto args = encoderArguments(format_, file_.temporaryPath());
    if (auto e = encoder_.start(ffmpeg, args, {.input = true, .errorLog = true}); !e.empty()) return e;
    worker_.start();
    return {};
}

std::string VideoRecorder::stopEncoder() {
    encoder_.closeInput();
    if (!encoder_.running()) return "ffmpeg is not running";
    int status = 0;
    const bool exited = encoder_.wait(status, grace_);
    if (encoder_.killed() || !exited) {
        gaveUp_ = true;
        return "ffmpeg did not finish it within a second of the interrupt";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string why = encoder_.lastErrorLine();
    if (why.empty()) why = describeWaitStatus(status);
    return "ffmpeg failed: " + why;
}

// ffmpeg can end well and still leave a file with no picture in it (it got no frame, say); only a
// file whose first frame decodes gets the final name. ffprobe comes with ffmpeg; without it the
// frames written are the only check.
std::string VideoRecorder::checkDecodes() {
    if (stream_.framesSent() == 0) return "no frame reached ffmpeg";
    const std::string path = findProgram("ffprobe");
    if (path.empty()) return {};
    ChildProcess ffprobe;
    const std::vector<std::string> args = {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                                           "-show_entries", "frame=width", "-of", "csv=p=0",
                                           "file:" + file_.temporaryPath()};
    if (auto e = ffprobe.start(path, args, {.output = true}); !e.empty()) return e;
    const std::string out = ffprobe.readOutput(grace_);
    int status = 0;
    if (!ffprobe.wait(status, grace_)) return "ffprobe did not check it within a second of the interrupt";
    if (out.empty() || out[0] < '1' || out[0] > '9') return "ffprobe finds no picture in it";
    return {};
}

void VideoRecorder::fail(const std::string& message) {
    progress_.clear();
    worker_.discard();
    const std::string encoder = stopEncoder();
    file_.discard();
    throw RunStopped{"recording " + file_.finalPath() + " failed: " + (encoder.empty() ? message : encoder), 1};
}

bool VideoRecorder::take(const FrameView& view, std::int64_t index) {
    std::string error;
    const bool queued = worker_.offer(view, index, *machine_, error);
    if (!error.empty()) fail(error);
    return queued;
}

void VideoRecorder::frame(const DisplayMachine& machine, std::int64_t index) {
    machine_ = &machine;
    nextIndex_ = index + 1;
    take(guard_.show(machine.frame(), shownNs(index)), index);
    ++framesTaken_;
    stats_.frame();
    progress_.update(machine, framesTaken_);
}

std::string VideoRecorder::finish() {
    if (!encoder_.running()) return "recording " + file_.finalPath() + " failed";
    // The picture the run ended on may be newer than the last frame: it is the next one (unless a
    // signal asks for haste).
    if (machine_ && !pendingInterrupt()) {
        try {
            if (take(guard_.show(machine_->frame(), shownNs(nextIndex_)), nextIndex_)) ++nextIndex_;
        } catch (const RunStopped&) {
            // a failed encoder is reported below; a signal drops the frame
        }
    }
    progress_.clear();
    stats_.finishing();
    const std::string worker = worker_.finish(worker_.recordingFrame(nextIndex_));
    std::string encoder = stopEncoder();
    // ffmpeg's writes go on into a folder removed during the run, and are lost with it.
    if (struct stat st {}; encoder.empty() && !gaveUp_ && ::stat(file_.temporaryPath().c_str(), &st) != 0) {
        encoder = "its file or folder was removed during the run (" + std::string(std::strerror(errno)) + ")";
    }
    if (encoder.empty() && !gaveUp_ && worker.empty()) {
        if (auto why = checkDecodes(); !why.empty()) {
            file_.discard();
            return "recording " + file_.finalPath() + " removed: " + why;
        }
    }
    if (gaveUp_) {
        file_.discard();
        return "recording " + file_.finalPath() + " given up: " + (encoder.empty() ? "ffmpeg was too slow" : encoder);
    }
    if (!worker.empty() || !encoder.empty()) {
        file_.discard();
        return "recording " + file_.finalPath() + " failed: " + (encoder.empty() ? worker : encoder);
    }
    if (auto e = file_.commit(); !e.empty()) return "recording failed: " + e;
    stats_.finished(worker_.peakBytes(), framesPerSecond());
    return {};
}

}  // namespace aw
