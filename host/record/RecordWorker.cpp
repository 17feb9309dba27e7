/*
 * Passes pictures from the show's thread to a writer on a second thread. offer() drops repeats,
 * waits for room and pushes; run() pops in order and calls the writer with the mutex released, so
 * a slow write does not block a push. mutex_ guards the queue, its byte counts, the flags and
 * error_, and changed_ wakes both sides. stop() sets the flags, waits for done_ and joins, which
 * ends the worker for good.
 */
#include "host/record/RecordWorker.h"

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <algorithm>
#include <cstring>

#include "display/DisplayMachine.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/run/ShowHost.h"

namespace aw {

namespace {

// How often a wait for room or for the worker's end looks for a signal.
constexpr auto kPollStep = std::chrono::milliseconds(10);

}  // namespace

RecordWorker::RecordWorker(PictureWriter& writer, QueueLimit limit, InterruptGrace& grace, std::function<void()> giveUp)
    : writer_(writer), limit_(limit), grace_(grace), giveUp_(std::move(giveUp)) {}

RecordWorker::~RecordWorker() { discard(); }

void RecordWorker::start() {
    // The stopping signals go to the show's thread, whose waits they are meant to end: the worker
    // starts with them blocked (a thread inherits its creator's mask).
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, s);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    worker_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Room is tested before the picture is added, so the queue can pass its byte limit by one picture,
// and an empty queue takes a picture of any size. A failed worker counts as room too: the caller
// goes on to push(), which returns the error. The wait is cut into steps because a signal does not
// notify changed_.
int RecordWorker::waitForRoom() {
    std::unique_lock lock(mutex_);
    // A writer that falls far behind holds the show here; a signal still stops the run.
    while (!changed_.wait_for(lock, kPollStep, [&] {
               return (queuedBytes_ < limit_.bytes && queue_.size() < limit_.pictures) || !error_.empty();
           })) {
        if (const int signal = pendingInterrupt()) return signal;
    }
    return 0;
}

std::size_t RecordWorker::queuedBytes() {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

std::size_t RecordWorker::peakBytes() {
    std::lock_guard lock(mutex_);
    return peakBytes_;
}

bool RecordWorker::offer(const FrameView& view, std::int64_t index, const DisplayMachine& machine,
                         std::string& error) {
    // Set even before the first picture is queued, and never moved after: if the show's frame 120
    // is offered first, its frame 150 is the recording's frame 30.
    if (firstIndex_ < 0) firstIndex_ = index;
    if (!offered_.isNew(view)) return false;
    offered_.saw(view);
    if (const int signal = waitForRoom()) {
        throw RunStopped{"interrupted at " + ShowHost::describeScene(machine.scene()), exitStatusForSignal(signal)};
    }
    // The result is true even when push() fails, so the caller has to look at `error`; when the
    // picture is not new, `error` is left as it was.
    error = push(view, recordingFrame(index));
    return true;
}

std::string RecordWorker::push(const FrameView& view, std::int64_t index) {
    Queued q;
    q.width = view.width;
    q.height = view.height;
    q.rgb = view.rgb();
    q.index = index;
    q.bytes = sizeof(Queued);
    const std::size_t n = view.pixelCount();
    // Compared by content and used without the lock, as only the show's side touches
    // lastAttributes_. A match costs the budget just sizeof(Queued), and the shared pointer later
    // tells run() that the attributes are the same.
    if (lastAttributes_ && lastAttributes_->size() == n && std::memcmp(lastAttributes_->data(), view.pixels, n) == 0) {
        q.attributes = lastAttributes_;
    } else {
        q.attributes = lastAttributes_ = std::make_shared<const std::vector<std::uint8_t>>(view.pixels, view.pixels + n);
        q.bytes += n;
    }
    {
        std::lock_guard lock(mutex_);
        if (!error_.empty()) return error_;
        queuedBytes_ += q.bytes;
        peakBytes_ = std::max(peakBytes_, queuedBytes_);
        queue_.push_back(std::move(q));
    }
    changed_.notify_all();
    return {};
}

void RecordWorker::run() {
    ScreenPicture picture;
    std::shared_ptr<const std::vector<std::uint8_t>> held;  // keeps `shown` alive
    const std::vector<std::uint8_t>* shown = nullptr;       // the attributes `picture` holds
    std::string error;
    bool end = true;
    std::int64_t endIndex = 0;
    while (true) {
        Queued next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || closing_ || drop_ || discard_; });
            if (discard_) {
                end = false;
                break;
            }
            // Closing alone lets the queue run empty first, while a drop ends at once: with frame
            // 42 at the front, the last written picture is shown until frame 42.
            if (drop_ || queue_.empty()) {
                // What is written ends where the first picture not written would start.
                endIndex = queue_.empty() ? endIndex_ : queue_.front().index;
                break;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
            queuedBytes_ -= next.bytes;
        }
        changed_.notify_all();
        // Comparing addresses is enough only because `held` keeps the old vector alive: were it
        // freed, a new one could get the same address and its different attributes would be
        // skipped.
        const bool sameAttributes = next.attributes.get() == shown;
        if (!sameAttributes) {
            picture.attributes = *next.attributes;
            shown = next.attributes.get();
            held = next.attributes;
        }
        picture.width = next.width;
        picture.height = next.height;
        picture.rgb = next.rgb;
        error = writer_.picture(picture, next.index, sameAttributes);
        if (!error.empty()) {
            end = false;
            break;
        }
        ++picturesWritten_;
    }
    // Called before the lock is taken, so that stop() can go on polling for signals and the grace
    // while the writer completes its output. A failed write or a discard skips it.
    if (end) error = writer_.end(endIndex);
    std::lock_guard lock(mutex_);
    if (!error.empty()) error_ = error;
    done_ = true;
    changed_.notify_all();
}

std::string RecordWorker::stop(bool end, std::int64_t endIndex) {
    // True before start() and after an earlier stop, so the destructor's discard does nothing once
    // finish() has run.
    if (!worker_.joinable()) return error_;
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        endIndex_ = endIndex;
        if (!end) discard_ = true;
        changed_.notify_all();
        bool gaveUp = false;
        while (!done_) {
            // After a signal the pictures still queued are dropped; past the grace the writer's
            // output goes.
            if (pendingInterrupt() && !drop_) {
                drop_ = true;
                changed_.notify_all();
            }
            if (!gaveUp && grace_.over()) {
                gaveUp = true;
                // Called at most once and with mutex_ held, so it must not call back into a method
                // that locks, such as queuedBytes(); that would deadlock.
                if (giveUp_) giveUp_();
            }
            changed_.wait_for(lock, kPollStep);
        }
    }
    worker_.join();
    // Needs no lock: the join has ended the only thread that writes it.
    return error_;
}

std::string RecordWorker::finish(std::int64_t endIndex) { return stop(true, endIndex); }

void RecordWorker::discard() { stop(false, 0); }

}  // namespace aw
