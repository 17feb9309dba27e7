#pragma once
// The keyboard buffer: keystrokes of one character, or two (character 0 and a scan code) for
// keys without a character. The buffer holds at most kCapacity keystrokes; further keys are
// dropped, as the old keyboard buffer dropped them with a beep.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "display/CallMeter.h"

namespace aw {

class KeyboardInput {
public:
    static constexpr std::size_t kCapacity = 64;

    explicit KeyboardInput(CallMeter& meter) : meter_(meter) {}

    // The host's way in: queue a keystroke. Returns false if the buffer was full.
    bool press(std::string keystroke);
    // Called when the show waits for a key and none is queued; it must queue one or stop the run.
    void setWaitHandler(std::function<void()> handler) { waitHandler_ = std::move(handler); }

    // Services.
    std::string pollKey();
    std::string waitKey();

    // Blocks, without reading, until a keystroke is queued (for the show's busy-poll loops).
    void idleUntilKey();

    std::size_t pending() const { return queue_.size(); }
    // Machine set-up (not a service): forgets every keystroke typed ahead, the held-back second
    // character of an extended key included, as a machine that starts afresh has none.
    void forgetTypedAhead() {
        queue_.clear();
        heldBack_.reset();
    }
    // The last keystroke queued, for a host that asks how the show was left (ESC, or not).
    const std::string& lastPressed() const { return lastPressed_; }

private:
    CallMeter& meter_;
    std::deque<std::string> queue_;
    std::string lastPressed_;
    std::optional<char> heldBack_;
    std::function<void()> waitHandler_;
};

}  // namespace aw
