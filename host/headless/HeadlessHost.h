#pragma once
// Runs the show without a window, as fast as the CPU goes. Keys come from a key script; the
// run ends when the show ends, when the script is used up while the show waits, or at --until.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/KeyScript.h"
#include "host/common/ShowHost.h"

namespace aw {

class HeadlessHost : public ShowHost {
public:
    HeadlessHost(std::vector<ScriptKey> script, std::optional<double> untilSeconds);

    void start(DisplayMachine& machine) override;
    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;

private:
    std::optional<std::int64_t> nextKeyTime() const;
    void pressDueKeys(DisplayMachine& machine);
    void scheduleNext(DisplayMachine& machine, std::int64_t nextFrame);

    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    std::int64_t lastPressNs_ = 0;
    std::optional<std::int64_t> untilNs_;
};

}  // namespace aw
