#pragma once
// A program run as a child of the recorder (ffmpeg, ffprobe): its standard streams a pipe, a
// captured log or /dev/null, and waits that give up once a signal's grace is over, so that an
// interrupted run ends within its grace whatever the child does.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace aw {

// The time a run stopped by a signal still gives its children. The clock starts at the first look
// after the signal; from the end of the grace on, over() is always true.
class InterruptGrace {
public:
    explicit InterruptGrace(std::chrono::milliseconds length) : length_(length) {}
    // Whether a signal has come and its grace is over.
    bool over();

private:
    std::chrono::milliseconds length_;
    std::optional<std::chrono::steady_clock::time_point> endsAt_;
};

// What the child's standard streams are; each is /dev/null unless asked for.
struct ChildStreams {
    bool input = false;     // stdin: a pipe the parent writes with write()
    bool output = false;    // stdout: a pipe the parent reads with readOutput()
    bool errorLog = false;  // stderr: kept in a temporary file, for lastErrorLine()
};

class ChildProcess {
public:
    ChildProcess() = default;
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program at `path` in a process group of its own (a Ctrl+C at the terminal stops
    // the run, which then ends the child in order) with SIGPIPE back at its default. The child is
    // killed when the thread that started it ends, so that a run ending at once (a third signal,
    // _exit) leaves no encoder running. Returns "" or why not ("cannot start ffmpeg: ...").
    std::string start(const std::string& path, std::vector<std::string> args, ChildStreams streams);
    // Started and not yet reaped.
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Writes all the bytes to its stdin; "" or why not ("cannot write to ffmpeg: ..."). One
    // thread may write while another kills.
    std::string write(const std::uint8_t* data, std::size_t size);
    // Its stdin reaches its end.
    void closeInput();
    // Its stdout up to the end, or up to the end of the grace; closes the pipe.
    std::string readOutput(InterruptGrace& grace);
    // Waits for it to end and reaps it: true with its wait status, or false when the grace ran out
    // first (the child is then killed and reaped) or it could not be waited for.
    bool wait(int& status, InterruptGrace& grace);
    // SIGKILL, once; the child is still reaped by wait() or the destructor.
    void kill();
    bool killed() const { return killed_; }

    // The last line it wrote to stderr, without the line's end; "" without a log.
    std::string lastErrorLine() const;

private:
    std::string name_;  // the program's name without its folder, for messages
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    std::FILE* log_ = nullptr;
    bool killed_ = false;
};

// Where the program is found on PATH, or "" when it is not there.
std::string findProgram(const std::string& name);

// A wait status in words: "exit status 1", "killed by signal 9".
std::string describeWaitStatus(int status);

}  // namespace aw
