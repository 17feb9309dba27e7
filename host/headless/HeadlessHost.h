#pragma once
// Runs the show without a window, as fast as the CPU goes. Keys come from a key script and from
// autoplay; the run ends when the show ends, when no key is planned while the show waits, or at
// --until.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/PlannedKeys.h"
#include "host/run/ShowHost.h"

namespace aw {

class HeadlessHost : public ShowHost {
public:
    HeadlessHost(PlannedKeys keys, std::optional<double> untilSeconds);
    // Keys from a script alone, as the tests and tools drive the show.
    HeadlessHost(std::vector<ScriptKey> script, std::optional<double> untilSeconds)
        : HeadlessHost(PlannedKeys(std::move(script), {}), untilSeconds) {}

    void start(DisplayMachine& machine) override;
    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onSceneChange(DisplayMachine& machine) override;

private:
    void scheduleNext(DisplayMachine& machine, std::int64_t nextFrame);
    // No scripted key can come while the show draws (the script is used up, or its next key is a
    // bare one, pressed only at a wait) and autoplay is off.
    bool idleLimitApplies() const { return !untilNs_ && !keys_.autoPlaying() && !keys_.timedKeyNext(); }

    PlannedKeys keys_;
    std::optional<std::int64_t> untilNs_;
};

}  // namespace aw
