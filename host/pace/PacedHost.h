#pragma once
// What the window and terminal hosts share: emulated time follows the wall clock at the chosen
// speed, a frame is presented at each display frame, and every wait (a wait gate, the time a
// frame is ahead of the clock) blocks on input instead of spinning. A concrete host supplies
// the two things that differ: how a picture is presented and how input is waited for.
#include <cstdint>
#include <optional>
#include <string>

#include "host/options/Speed.h"
#include "host/pace/FramePacer.h"
#include "host/pace/HostStats.h"
#include "host/pace/WallClock.h"
#include "host/run/PlannedKeys.h"
#include "host/run/ShowHost.h"

namespace aw {

class PacedHost : public ShowHost {
public:
    PacedHost(Speed speed, std::int64_t frameNs);
    ~PacedHost() override;

    // Keys the host presses by itself (a key script, autoplay), and the emulated time at which
    // the run ends (--until).
    void plan(PlannedKeys keys, std::optional<double> untilSeconds);

    void start(DisplayMachine& machine) override;
    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onSceneChange(DisplayMachine& machine) override;

    // The host's own controls, which the show never sees.
    void togglePause(DisplayMachine& machine);
    void toggleFastForward(DisplayMachine& machine);
    bool paused() const { return paused_; }
    // The process stood stopped for ns of wall time (a terminal's Ctrl+Z): emulated time did not
    // run meanwhile, as in a pause, and the show takes up where it stopped.
    void stoodStill(std::int64_t ns);
    bool fastForward() const { return fastForward_; }
    static constexpr double kFastForward = 8;

protected:
    // Shows the current picture; force redraws it even when it has not changed since the last
    // time. Returns true when something was drawn.
    virtual bool present(const DisplayMachine& machine, bool force) = 0;
    // Takes the input that is waiting, queueing keystrokes on the machine's keyboard, and then
    // blocks until more input comes or the wall clock reaches `until` (no limit when empty; a
    // time in the past only polls), or a signal comes (interruptWakeFd). May throw RunStopped (the
    // window was closed).
    virtual void pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) = 0;

    // Presents, and times it for the statistics.
    void presentFrame(const DisplayMachine& machine, bool force);
    // The figures AW_HOST_STATS prints, at the end of the run (with this host).
    HostStats& stats() { return stats_; }
    // Where the show is, in a line ("Arc Weavers — 6/26 Ring Lattice — press a key"), for a
    // window's title or a terminal's; called whenever it changes.
    virtual void showStatus(const std::string&) {}
    // The caption --overlay shows on the presented picture now, or "".
    std::string caption(const DisplayMachine& machine) const;

private:
    void waitUntil(DisplayMachine& machine, std::int64_t wallTime);
    void setDeadline(DisplayMachine& machine, std::int64_t pacerDeadline);
    void updateStatus(const DisplayMachine& machine);
    // Wall time spent paused or stopped so far, the pause in progress included.
    std::int64_t pausedWall(std::int64_t wallNow) const;
    // Emulated seconds per wall second now (the wait's speed at --speed max is 1).
    double currentSpeed() const { return speed_.forWaits() * (fastForward_ ? kFastForward : 1); }

    FramePacer pacer_;
    Speed speed_;
    PlannedKeys keys_;
    std::optional<std::int64_t> untilNs_;
    bool paused_ = false, fastForward_ = false, waiting_ = false;
    bool started_ = false;
    std::int64_t pauseStartWall_ = 0, pausedWallTotal_ = 0;
    std::string status_;
    std::int64_t sceneStartNs_ = 0;

    HostStats stats_;
};

}  // namespace aw
