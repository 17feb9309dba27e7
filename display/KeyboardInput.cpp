/*
 * Queues the host's keystrokes and hands them out in two ways: pollKey returns a whole keystroke,
 * or an empty string at once, while waitKey returns one character per call and blocks when it has
 * none.
 */
#include "display/KeyboardInput.h"

#include <stdexcept>

namespace aw {

bool KeyboardInput::press(std::string keystroke) {
    if (keystroke.empty() || keystroke.size() > 2 || queue_.size() >= kCapacity) return false;
    lastPressed_ = keystroke;
    queue_.push_back(std::move(keystroke));
    return true;
}

std::string KeyboardInput::pollKey() {
    CallScope call(meter_, Op::pollKey);
    std::string key;
    if (!queue_.empty()) {
        key = std::move(queue_.front());
        queue_.pop_front();
    }
    call.keyResult(key);
    return key;
}

void KeyboardInput::idleUntilKey() {
    // The handler may return without queuing a key, so the queue is tested again after each call.
    while (queue_.empty()) {
        if (!waitHandler_) throw std::logic_error("the show waits for a key but no host feeds the keyboard");
        waitHandler_();
    }
}

std::string KeyboardInput::waitKey() {
    CallScope call(meter_, Op::waitKey);
    std::string key;
    if (heldBack_) {
        key = std::string(1, *heldBack_);
        heldBack_.reset();
    } else {
        idleUntilKey();
        std::string stroke = std::move(queue_.front());
        queue_.pop_front();
        key = stroke.substr(0, 1);
        // The scan code of a two-character stroke waits here, and the next waitKey returns it
        // without blocking.
        if (stroke.size() == 2) heldBack_ = stroke[1];
    }
    call.keyResult(key);
    return key;
}

}  // namespace aw
