#pragma once
// Runs the show without a window, as fast as the CPU goes. Keys come from a key script; the
// run ends when the show ends, when the script is used up while the show waits, or at --until.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "host/KeyScript.h"
#include "host/common/FrameSink.h"
#include "host/common/SnapshotWriter.h"

namespace aw {

class HeadlessHost : public HostPort {
public:
    HeadlessHost(std::vector<ScriptKey> script, std::optional<double> untilSeconds);

    void setSnapshots(SnapshotWriter* writer) { snapshots_ = writer; }
    void setFrameSink(FrameSink* sink) { frames_ = sink; }
    // Attaches to the machine and sets the first deadline.
    void start(DisplayMachine& machine);

    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override;

    // Where the show stood when the run stopped, for the message on stderr.
    static std::string describeScene(const Scene& scene);

private:
    std::optional<std::int64_t> nextKeyTime() const;
    void pressDueKeys(DisplayMachine& machine);
    void scheduleNext(DisplayMachine& machine);

    std::vector<ScriptKey> script_;
    std::size_t next_ = 0;
    std::int64_t lastPressNs_ = 0;
    std::optional<std::int64_t> untilNs_;
    SnapshotWriter* snapshots_ = nullptr;
    FrameSink* frames_ = nullptr;
    std::int64_t nextFrame_ = 0;
};

}  // namespace aw
