#pragma once
// The keys a host presses for the show by itself, in emulated time, so that a key lands at the
// same moment headless and in a window at speed 1:
// - a key script: KEY@T at T emulated seconds after the previous scripted key, a bare KEY at the
//   show's next wait for a key;
// - autoplay, once the script (if any) is used up: the space bar at a wait after the hold, and in
//   a pattern that draws until a key, a key once it has drawn for the endless time.
// The viewer's own keys still count: a wait that a viewer's key ends presses nothing.
// The script is the first show's: in a loop, a later show (its title) plays by itself.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "display/DisplayMachine.h"
#include "host/options/KeyScript.h"

namespace aw {

struct AutoPlaySettings {
    bool on = false;
    double holdSeconds = 4;      // at a wait, before the space bar
    double endlessSeconds = 30;  // in a pattern that draws until a key, before a key
};

class PlannedKeys {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    PlannedKeys() = default;
    PlannedKeys(std::vector<ScriptKey> script, AutoPlaySettings autoPlay);

    bool autoPlaying() const { return autoPlay_.on; }
    bool scriptUsedUp() const { return next_ >= script_.size(); }
    // The emulated time of the last scripted key (0 before the first).
    std::int64_t lastScriptedPress() const { return lastPressNs_; }
    // The script key that is next, and how many are left, for messages.
    const ScriptKey* nextScripted() const { return scriptUsedUp() ? nullptr : &script_[next_]; }
    std::size_t scriptKeysLeft() const { return script_.size() - next_; }
    // Whether the script's next key is a timed one (KEY@T), which comes while the show draws.
    bool timedKeyNext() const { return nextTimedScriptKey().has_value(); }

    // The script's clock starts at emulated time startNs (the host took the show over then).
    void begin(std::int64_t startNs) { lastPressNs_ = startNs; }

    // A new scene began (a pattern, the title, a page) at the machine's present moment.
    void sceneBegan(const DisplayMachine& machine);

    // The emulated time of the next key that comes due while the show draws (a timed script key,
    // or autoplay's key in a pattern that draws until one); kNever when none.
    std::int64_t nextDue() const;
    // Presses every such key due by the machine's present moment.
    void pressDue(DisplayMachine& machine);

    // The show waits for a key and none is queued: the emulated time at which a planned key
    // ends the wait (now for a bare script key), or nothing when no key is planned.
    std::optional<std::int64_t> waitEndsAt(std::int64_t now) const;
    // Presses that key; the machine's time has reached waitEndsAt.
    void pressForWait(DisplayMachine& machine);

private:
    std::optional<std::int64_t> nextTimedScriptKey() const;
    std::int64_t endlessKeyDue() const;

    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    std::int64_t lastPressNs_ = 0;
    AutoPlaySettings autoPlay_;
    std::int64_t sceneStartNs_ = 0;
    bool sceneUntilKey_ = false;
    bool endlessKeyPressed_ = false;
    bool sawScene_ = false;
};

}  // namespace aw
