#include "host/record/VideoRecorder.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "display/DisplayMachine.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/run/ShowHost.h"

extern char** environ;

namespace aw {

namespace {

// How long a run stopped by a signal waits for the encoder to complete the file. Past it the file
// is given up, so that an interrupt ends the run within a second whatever the encoder does.
constexpr auto kInterruptGrace = std::chrono::milliseconds(800);
// How often a wait for the worker or the encoder looks for a signal.
constexpr auto kPollStep = std::chrono::milliseconds(10);
// x264 keeps frames in flight per thread: six bound its memory to about 740 MB at the largest
// scale (2560 x 1920), where its own choice on a 15-thread machine took 2 GB, at the same speed.
constexpr const char* kX264Threads = "6";

// Starts `program` in a process group of its own (a Ctrl+C at the terminal stops the run, which
// then ends the child in order) with SIGPIPE back at its default. Returns its pid, or -1 with
// the reason in `error`.
pid_t spawnChild(const std::string& program, std::vector<std::string> args, int in, int out, int err,
                 std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

}  // namespace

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
                           "-maxrate", "12M", "-bufsize", "24M", "-threads", kX264Threads, "-pix_fmt", "yuv420p"});
        a.insert(a.end(), hdColour.begin(), hdColour.end());
        a.insert(a.end(), {"-movflags", "+faststart", "-f", "mp4"});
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

VideoRecorder::VideoRecorder(RecordFormat format, int scale, bool progressLine)
    : format_(format), scaler_(scale), progress_(progressLine) {}

VideoRecorder::~VideoRecorder() {
    // The recording is being discarded: the encoder goes at once, which also ends a write the
    // worker may be blocked in (a stopped encoder reads nothing).
    if (child_ > 0) ::kill(child_, SIGKILL);
    stopWorker(false);
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (child_ > 0) {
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
    std::string error;
    child_ = spawnChild(ffmpeg, encoderArguments(format_, scaler_.width(), scaler_.height(), file_.temporaryPath()),
                        fds[0], -1, log_ ? ::fileno(log_) : -1, error);
    ::close(fds[0]);
    if (child_ < 0) {
        ::close(fds[1]);
        return error;
    }
    pipe_ = fds[1];
    worker_ = std::thread([this] { feedEncoder(); });
    return {};
}

bool VideoRecorder::outOfTime() {
    const auto now = std::chrono::steady_clock::now();
    if (!giveUpAt_ && pendingInterrupt()) giveUpAt_ = now + kInterruptGrace;
    return giveUpAt_ && now >= *giveUpAt_;
}

void VideoRecorder::killEncoderForTime() {
    if (gaveUp_ || child_ <= 0) return;
    ::kill(child_, SIGKILL);
    gaveUp_ = true;
}

// Takes pictures off the queue, scales each new one once and writes one frame per entry.
void VideoRecorder::feedEncoder() {
    const bool rgb = format_ == RecordFormat::mkv;
    std::vector<std::uint8_t> frame(rgb ? static_cast<std::size_t>(scaler_.width()) * scaler_.height() * 3
                                        : scaler_.yuv420Bytes());
    Picture scaled;
    auto done = [this](std::string error) {
        std::lock_guard lock(mutex_);
        if (!error.empty()) workerError_ = std::move(error);
        workerDone_ = true;
        changed_.notify_all();
    };
    while (true) {
        Picture next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || closing_ || abandon_; });
            if (abandon_ || queue_.empty()) break;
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
            if (n < 0) return done("cannot write to ffmpeg: " + std::string(std::strerror(errno)));
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ++framesWritten_;
    }
    done({});
}

std::string VideoRecorder::stopWorker(bool drain) {
    if (!worker_.joinable()) return workerError_;
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        if (!drain) abandon_ = true;
        changed_.notify_all();
        while (!workerDone_) {
            // After a signal the frames still queued are dropped; past the grace the encoder goes.
            if (pendingInterrupt() && !abandon_) {
                abandon_ = true;
                changed_.notify_all();
            }
            if (outOfTime()) killEncoderForTime();
            changed_.wait_for(lock, kPollStep);
        }
    }
    worker_.join();
    return workerError_;
}

bool VideoRecorder::waitForChild(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (outOfTime()) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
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
    const bool exited = waitForChild(child_, status);
    child_ = -1;
    if (gaveUp_ || !exited) {
        gaveUp_ = true;
        return "ffmpeg did not finish it within a second of the interrupt";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string why = encoderLog();
    if (why.empty()) {
        why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                : "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ffmpeg failed: " + why;
}

// ffmpeg can end well and still leave a file with no picture in it (it got no frame, say); only a
// file whose first frame decodes gets the final name. ffprobe comes with ffmpeg; without it the
// frames written are the only check.
std::string VideoRecorder::checkDecodes() {
    if (framesWritten_ == 0) return "no frame reached ffmpeg";
    const std::string ffprobe = findProgram("ffprobe");
    if (ffprobe.empty()) return {};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "cannot start ffprobe: " + std::string(std::strerror(errno));
    std::string error;
    const pid_t pid = spawnChild(ffprobe,
                                 {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1", "-show_entries",
                                  "frame=width", "-of", "csv=p=0", "file:" + file_.temporaryPath()},
                                 -1, fds[1], -1, error);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return error;
    }
    std::string out;
    char buf[256];
    for (;;) {
        pollfd fd{fds[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(kPollStep.count()));
        if (ready > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (outOfTime()) break;
    }
    ::close(fds[0]);
    int status = 0;
    if (!waitForChild(pid, status)) {
        gaveUp_ = true;
        return "ffprobe did not check it within a second of the interrupt";
    }
    if (out.empty() || out[0] < '1' || out[0] > '9') return "ffprobe finds no picture in it";
    return {};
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
        // A stalled encoder holds the show here; a signal still stops the run.
        while (!changed_.wait_for(lock, kPollStep, [&] { return queue_.size() < kQueuedFrames || !workerError_.empty(); })) {
            if (const int signal = pendingInterrupt()) {
                throw RunStopped{"interrupted at " + ShowHost::describeScene(machine.scene()), exitStatusForSignal(signal)};
            }
        }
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
    // The picture the run ended on may be newer than the last frame: it is the next one (unless a
    // signal asks for haste).
    if (machine_ && !pendingInterrupt() && watch_.isNew(machine_->frame())) {
        try {
            frame(*machine_, nextIndex_);
        } catch (const RunStopped&) {
            // a failed encoder is reported below; a signal drops the frame
        }
    }
    progress_.clear();
    const std::string worker = stopWorker(true);
    std::string encoder = stopEncoder();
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
    return {};
}

}  // namespace aw
