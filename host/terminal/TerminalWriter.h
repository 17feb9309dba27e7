#pragma once
// Writes to the terminal on a thread of its own, so that a slow link (an SSH session) holds up only
// the pictures, never the show: while a picture is still being written the host sends no new one.
// Everything the host writes goes through here, in order. The thread takes no signals; they reach
// the show's thread, whose waits they interrupt.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace aw {

class TerminalWriter {
public:
    explicit TerminalWriter(int fd);
    // Writes what is queued (waiting at most a second for a stuck terminal) and stops.
    ~TerminalWriter();
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    void send(std::string bytes);
    // True while bytes are queued or being written.
    bool busy() const;
    // Readable once everything sent is written, for the host's poll; idleSeen() empties it.
    int idleFd() const;
    void idleSeen();
    // Waits until everything sent is written or timeoutMs pass; true when written.
    bool drain(int timeoutMs);

private:
    // Shared with the thread, which a stuck terminal may keep past the writer's end.
    struct State {
        int fd;
        int idlePipe[2] = {-1, -1};
        std::mutex mutex;
        std::condition_variable changed;
        std::string queued;
        bool writing = false, stopping = false;
        ~State();
    };
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace aw
