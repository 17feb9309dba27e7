#pragma once
// A key script played into a show that a person may also type into (the web page's ?keys=): a
// bare key is pressed when the show next waits for a key with none queued, KEY@T T emulated
// seconds after the previous scripted key (or after the script began). Once the script is used
// up it does nothing more; the keys typed go on reaching the show.
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/KeyboardInput.h"
#include "host/KeyScript.h"

namespace aw {

class ScriptedKeys {
public:
    ScriptedKeys() = default;
    explicit ScriptedKeys(std::vector<ScriptKey> script) : script_(std::move(script)) {}

    // The script's clock starts at emulated time startNs.
    void begin(std::int64_t startNs) { lastPressNs_ = startNs; }

    // When the next key falls due, if it is a timed one.
    std::optional<std::int64_t> nextDue() const {
        if (next_ >= script_.size() || !script_[next_].delaySeconds) return std::nullopt;
        return lastPressNs_ + std::llround(*script_[next_].delaySeconds * 1e9);
    }

    // Presses the timed keys due by nowNs; each counts from the moment it fell due.
    void pressDue(KeyboardInput& keyboard, std::int64_t nowNs) {
        while (auto due = nextDue()) {
            if (*due > nowNs) break;
            keyboard.press(script_[next_++].keystroke);
            lastPressNs_ = *due;
        }
    }

    // At a wait for a key with none queued: presses the next key if it is a bare one.
    bool pressAtWait(KeyboardInput& keyboard, std::int64_t nowNs) {
        if (next_ >= script_.size() || script_[next_].delaySeconds) return false;
        keyboard.press(script_[next_++].keystroke);
        lastPressNs_ = nowNs;
        return true;
    }

private:
    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    std::int64_t lastPressNs_ = 0;
};

}  // namespace aw
