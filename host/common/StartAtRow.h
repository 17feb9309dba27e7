#pragma once
// Starts the show at a row of the pattern table. The show runs from its start, unseen and as fast
// as the CPU goes: a space is pressed at every wait for a key, and after 5 emulated seconds of
// drawing without a wait (which stops a pattern that would run on, or a long one); when the row
// begins, the host this one wraps takes the show over and plays it from there at its own pace.
// The presses are kept as a key script: a headless run of that script reaches the same moment
// with the same picture and the same trace.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/common/ShowHost.h"

namespace aw {

class StartAtRow : public ShowHost {
public:
    static constexpr std::int64_t kStopAfterNs = 5 * kNsPerSecond;

    // Called at each look at the clock on the way, and once more when the row begins (arrived()
    // is then true): a host can show how far the show has come, or yield to its event loop.
    using Progress = std::function<void(const StartAtRow&, const DisplayMachine&)>;

    // row: 1 to the number of patterns. host: plays the show from the row on.
    StartAtRow(int row, std::unique_ptr<ShowHost> host, Progress progress = {});

    void start(DisplayMachine& machine) override;
    void runEnded(DisplayMachine& machine) override;

    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onSceneChange(DisplayMachine& machine) override;
    // On the way to the row nothing is a finished picture: no snapshots.
    void onShowMoment(DisplayMachine&, ShowMoment) override {}

    int row() const { return row_; }
    bool arrived() const { return arrived_; }
    // The presses so far as a key script ("space space space@5 space").
    const std::string& keysPressed() const { return keys_; }

private:
    void press(DisplayMachine& machine, std::int64_t at, bool timed);
    void setNextDeadline(DisplayMachine& machine);
    // The wrapped host takes the show over from here.
    void handOver(DisplayMachine& machine);

    int row_;
    std::unique_ptr<ShowHost> host_;
    Progress progress_;
    bool arrived_ = false;
    int scenes_ = 0;  // scene changes seen
    std::int64_t lastPressNs_ = 0;
    std::string keys_;
};

}  // namespace aw
