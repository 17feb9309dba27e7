#include "host/record/VideoRecorder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <thread>

#include "display/DisplayMachine.h"

extern char** environ;

namespace aw {

std::string findProgram(const std::string& name) {
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> VideoRecorder::encoderArguments(RecordFormat format, int width, int height,
                                                         const std::string& output) {
    const bool lossless = format == RecordFormat::mkv;
    // The shared formats get 4:2:0 frames already in the HD matrix, labelled so players show the
    // palette's colours as they are.
    const std::vector<std::string> hdColour = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                               "-color_trc", "bt709", "-color_range", "tv"};
    std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                  "-pix_fmt", lossless ? "rgb24" : "yuv420p",
                                  "-video_size", std::to_string(width) + "x" + std::to_string(height),
                                  "-framerate", "60"};
    if (!lossless) a.insert(a.end(), hdColour.begin(), hdColour.end());
    a.insert(a.end(), {"-i", "pipe:0"});
    switch (format) {
    case RecordFormat::mp4:
        // The bit rate is capped: the noise patterns would take 30 Mbit/s or more otherwise.
        a.insert(a.end(), {"-c:v", "libx264", "-preset", "veryfast", "-tune", "animation", "-crf", "20",
                           "-maxrate", "12M", "-bufsize", "24M", "-pix_fmt", "yuv420p"});
        a.insert(a.end(), hdColour.begin(), hdColour.end());
        a.insert(a.end(), {"-movflags", "+faststart", "-f", "mp4"});
        break;
    case RecordFormat::mkv:
        a.insert(a.end(), {"-c:v", "libx264rgb", "-preset", "veryfast", "-qp", "0", "-pix_fmt", "rgb24",
                           "-f", "matroska"});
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
    a.push_back(output);
    return a;
}

VideoRecorder::VideoRecorder(RecordFormat format, int scale, bool progressLine)
    : format_(format), scaler_(scale), progress_(progressLine) {}

VideoRecorder::~VideoRecorder() {
    stopWorker(false);
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (log_) std::fclose(log_);
}

std::string VideoRecorder::open(const std::string& path) {
    const std::string ffmpeg = findProgram("ffmpeg");
    if (ffmpeg.empty()) {
        return "cannot record " + path + ": the ffmpeg program is not on PATH (install Debian's ffmpeg package)";
    }
    if (auto e = file_.create(path); !e.empty()) return e;
    if (auto e = file_.close(); !e.empty()) return e;  // ffmpeg writes it through its name

    log_ = std::tmpfile();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "cannot start ffmpeg: " + std::string(std::strerror(errno));
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);  // fewer switches between us and the encoder
    // A broken pipe is reported by write, not by a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (log_) posix_spawn_file_actions_adddup2(&actions, ::fileno(log_), STDERR_FILENO);

    std::vector<std::string> args = encoderArguments(format_, scaler_.width(), scaler_.height(), file_.temporaryPath());
    args.insert(args.begin(), ffmpeg);
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Its own process group: a Ctrl+C at the terminal stops the run, which then closes the pipe,
    // instead of stopping the encoder in the middle of the file.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int rc = ::posix_spawn(&child_, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        child_ = -1;
        return "cannot start " + ffmpeg + ": " + std::strerror(rc);
    }
    pipe_ = fds[1];
    worker_ = std::thread([this] { feedEncoder(); });
    return {};
}

// Takes pictures off the queue, scales each new one once and writes one frame per entry.
void VideoRecorder::feedEncoder() {
    const bool rgb = format_ == RecordFormat::mkv;
    std::vector<std::uint8_t> frame(rgb ? static_cast<std::size_t>(scaler_.width()) * scaler_.height() * 3
                                        : scaler_.yuv420Bytes());
    Picture scaled;
    while (true) {
        Picture next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || closing_ || abandon_; });
            if (abandon_ || queue_.empty()) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        if (next != scaled) {
            if (rgb) scaler_.scaleRgb24(*next, frame.data());
            else scaler_.scaleYuv420(*next, frame.data());
            scaled = next;
        }
        const std::uint8_t* p = frame.data();
        std::size_t left = frame.size();
        while (left > 0) {
            const ssize_t n = ::write(pipe_, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                std::lock_guard lock(mutex_);
                workerError_ = "cannot write to ffmpeg: " + std::string(std::strerror(errno));
                changed_.notify_all();
                return;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
}

std::string VideoRecorder::stopWorker(bool drain) {
    if (!worker_.joinable()) return workerError_;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        if (!drain) abandon_ = true;
    }
    changed_.notify_all();
    worker_.join();
    return workerError_;
}

std::string VideoRecorder::encoderLog() const {
    if (!log_) return {};
    std::fflush(log_);
    std::string text;
    char buf[4096];
    std::rewind(log_);
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, log_)) > 0) text.append(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const std::size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

std::string VideoRecorder::stopEncoder() {
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (child_ <= 0) return "ffmpeg is not running";
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0) {
        if (errno != EINTR) {
            child_ = -1;
            return "lost track of ffmpeg: " + std::string(std::strerror(errno));
        }
    }
    child_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string why = encoderLog();
    if (why.empty()) {
        why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                : "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ffmpeg failed: " + why;
}

void VideoRecorder::fail(const std::string& message) {
    progress_.clear();
    stopWorker(false);
    const std::string encoder = stopEncoder();
    file_.discard();
    throw RunStopped{"recording " + file_.finalPath() + " failed: " + (encoder.empty() ? message : encoder), 1};
}

// Up to this many frames wait for the worker before the show is held back.
constexpr std::size_t kQueuedFrames = 90;

void VideoRecorder::frame(const DisplayMachine& machine, std::int64_t index) {
    const FrameView view = machine.frame();
    machine_ = &machine;
    nextIndex_ = index + 1;
    if (!latest_ || watch_.isNew(view)) {
        latest_ = std::make_shared<const ScreenPicture>(ScreenPicture::of(view));
        watch_.saw(view);
    }
    std::string error;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kQueuedFrames || !workerError_.empty(); });
        error = workerError_;
        if (error.empty()) queue_.push_back(latest_);
    }
    if (!error.empty()) fail(error);
    changed_.notify_all();
    ++framesTaken_;
    progress_.update(machine, framesTaken_);
}

std::string VideoRecorder::finish() {
    if (child_ <= 0) return "recording " + file_.finalPath() + " failed";
    // The picture the run ended on may be newer than the last frame: it is the next one.
    if (machine_ && watch_.isNew(machine_->frame())) {
        try {
            frame(*machine_, nextIndex_);
        } catch (const RunStopped& stop) {
            return stop.reason;
        }
    }
    progress_.clear();
    const std::string worker = stopWorker(true);
    const std::string encoder = stopEncoder();
    if (!worker.empty() || !encoder.empty()) {
        file_.discard();
        return "recording " + file_.finalPath() + " failed: " + (encoder.empty() ? worker : encoder);
    }
    if (auto e = file_.commit(); !e.empty()) return "recording failed: " + e;
    return {};
}

}  // namespace aw
