/*
 * Terminal output passes from the caller to a background thread through one queue: send() adds to
 * it, and run() takes the whole of it and writes with the lock released. One mutex guards the
 * queue and both flags, and one condition variable serves both directions, hence notify_all. The
 * thread and the writer share ownership of the state, so it outlives a writer that detaches its
 * thread.
 */
#include "host/terminal/TerminalWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace aw {

// Runs when the last owner lets go, be it writer or thread; ends still at -1 were never opened.
TerminalWriter::State::~State() {
    for (int end : idlePipe)
        if (end >= 0) close(end);
}

TerminalWriter::TerminalWriter(int fd) : state_(std::make_shared<State>()) {
    state_->fd = fd;
    if (pipe(state_->idlePipe) == 0) {
        for (int end : state_->idlePipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            // Non-blocking on both ends: idleSeen() can read until empty without hanging, and a
            // full pipe cannot stall the thread.
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        }
    }
    // The thread starts with every signal blocked, and keeps them so.
    sigset_t all, old;
    sigfillset(&all);
    // A new thread inherits its creator's mask, so it must be created between these two calls.
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread(run, state_);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TerminalWriter::~TerminalWriter() {
    const bool written = drain(1000);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    // A terminal that takes nothing leaves the thread in write(); the process ends without it.
    if (written) thread_.join();
    else thread_.detach();
}

void TerminalWriter::send(std::string bytes) {
    if (bytes.empty()) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Appending keeps the order of sending; run() then writes the joined bytes as one block.
        if (state_->queued.empty()) state_->queued = std::move(bytes);
        else state_->queued += bytes;
    }
    state_->changed.notify_all();
}

bool TerminalWriter::busy() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->writing || !state_->queued.empty();
}

int TerminalWriter::idleFd() const { return state_->idlePipe[0]; }

void TerminalWriter::idleSeen() {
    char buf[64];
    while (read(state_->idlePipe[0], buf, sizeof buf) > 0) {
    }
}

bool TerminalWriter::drain(int timeoutMs) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&s] { return !s.writing && s.queued.empty(); });
}

void TerminalWriter::run(const std::shared_ptr<State>& state) {
    State& s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.changed.wait(lock, [&s] { return s.stopping || !s.queued.empty(); });
        if (s.queued.empty()) return;  // stopping, with nothing left
        // The queue is emptied and `writing` set under one lock, so busy() and drain() never see a
        // gap between them.
        std::string bytes = std::move(s.queued);
        s.queued.clear();
        s.writing = true;
        lock.unlock();
        for (std::size_t done = 0; done < bytes.size();) {
            // A write may take only part: if 4 of 10 bytes go, the next call offers the remaining
            // 6.
            const ssize_t n = write(s.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the terminal is gone: nothing more can be shown
            done += static_cast<std::size_t>(n);
        }
        lock.lock();
        s.writing = false;
        // Bytes queued during the write put the signal off until a later round.
        if (s.queued.empty()) {
            const char byte = 1;
            [[maybe_unused]] ssize_t n = write(s.idlePipe[1], &byte, 1);
        }
        s.changed.notify_all();
    }
}

}  // namespace aw
