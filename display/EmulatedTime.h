#pragma once
// Emulated time: the machine's own clock, advanced only by the cost of the service calls and by
// waits. A host sets a deadline (the next frame, the next scripted key, the end of a run) and is
// called back when emulated time reaches it.
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace aw {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// A host called at a deadline sets its next one; one it sets at or before the present moment is
// due at once, and the host is called again. A host may so catch up with deadlines it passed (a
// frame due again), but one that never sets a later deadline would be called forever with time
// standing still: after this many calls in a row at one moment the run ends with DeadlineStalled.
constexpr int kMaxDeadlineCallsAtOneMoment = 1'000'000;

class DeadlineStalled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EmulatedTime {
public:
    using DeadlineHandler = std::function<void()>;

    std::int64_t now() const { return now_; }

    // Advance by a cost; reaching the deadline calls the host (unless deadlines are held).
    void advance(std::int64_t ns) {
        now_ += ns;
        if (now_ >= deadline_) fireDeadlines();
    }

    // For a call's fast path: whether a cost can be charged without reaching the deadline, and
    // the charge itself once that is known (no handler can be due).
    bool fitsBeforeDeadline(std::int64_t ns) const { return now_ + ns < deadline_; }
    void advanceBeforeDeadline(std::int64_t ns) { now_ += ns; }

    // Advance to an absolute time, passing every deadline on the way in order (held deadlines
    // wait, as they do for advance).
    void advanceTo(std::int64_t target) {
        int calls = 0;
        while (holds_ == 0 && deadline_ <= target && now_ < target) {
            if (deadline_ > now_) {
                now_ = deadline_;
                calls = 0;
            }
            if (++calls > kMaxDeadlineCallsAtOneMoment) stalled();
            fireOnce();
        }
        if (target > now_) now_ = target;
    }

    std::int64_t deadline() const { return deadline_; }
    void setDeadline(std::int64_t t) { deadline_ = t; }
    void setDeadlineHandler(DeadlineHandler h) { handler_ = std::move(h); }

private:
    friend class DeadlineHold;

    void fireOnce() {
        deadline_ = std::numeric_limits<std::int64_t>::max();
        if (handler_) handler_();
    }
    [[gnu::noinline]] void fireDeadlines() {
        if (holds_ > 0) return;
        // Time stands still here: each call is at the present moment.
        for (int calls = 1; now_ >= deadline_; ++calls) {
            if (calls > kMaxDeadlineCallsAtOneMoment) stalled();
            fireOnce();
        }
    }
    [[noreturn, gnu::noinline, gnu::cold]] void stalled() const {
        const std::string at = std::to_string(static_cast<double>(now_) / kNsPerSecond);
        throw DeadlineStalled("the host was called " + std::to_string(kMaxDeadlineCallsAtOneMoment) +
                              " times in a row at emulated time " + at + " s and set no later deadline");
    }

    std::int64_t now_ = 0;
    std::int64_t deadline_ = std::numeric_limits<std::int64_t>::max();
    DeadlineHandler handler_;
    int holds_ = 0;
};

// While one lives, deadlines that time reaches wait: a composite service holds them so that no
// host sees its effect half made. release() hands the waiting deadlines to the host at once. A
// hold that ends without release (its call failed) calls nothing on the way out; the waiting
// deadlines then fall to the next charge.
class DeadlineHold {
public:
    explicit DeadlineHold(EmulatedTime& time) : time_(time) { ++time_.holds_; }
    DeadlineHold(const DeadlineHold&) = delete;
    DeadlineHold& operator=(const DeadlineHold&) = delete;
    ~DeadlineHold() {
        if (held_) --time_.holds_;
    }

    void release() {
        held_ = false;
        if (--time_.holds_ == 0 && time_.now_ >= time_.deadline_) time_.fireDeadlines();
    }

private:
    EmulatedTime& time_;
    bool held_ = true;
};

}  // namespace aw
