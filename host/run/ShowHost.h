#pragma once
// What every host (headless, window, terminal, web page) shares beyond the machine's port: the
// outputs it hands the show's pictures to, the recorder's frame clock in emulated time, and the
// way a run stopped by a signal ends.
#include <cstdint>
#include <string>

#include "display/DisplayMachine.h"
#include "host/outputs/FrameSink.h"
#include "host/outputs/TraceFile.h"

namespace aw {

class ShowHost : public HostPort {
public:
    void setSnapshots(SnapshotSink* sink) { snapshots_ = sink; }
    // A recorder gets every frame of emulated time, whatever the host presents.
    void setFrameSink(FrameSink* sink) { frames_ = sink; }
    // The recorder's first frame is at this emulated time (a run that starts at a later row).
    void setFrameOrigin(std::int64_t emulatedNs) { frameOriginNs_ = emulatedNs; }
    std::int64_t frameOrigin() const { return frameOriginNs_; }
    // A trace that fails (or reaches its limit) ends the run at the host's next look.
    void setTrace(const TraceFile* trace) { trace_ = trace; }

    // Attaches to the machine and sets the first deadline.
    virtual void start(DisplayMachine& machine) = 0;
    // The show has ended or stopped; the machine still shows its last picture.
    virtual void runEnded(DisplayMachine&) {}

    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override;

    // Where the show stood, for the messages on stderr: "the introduction", "pattern 6 Ring Lattice".
    static std::string describeScene(const Scene& scene);
    // The line a window's title, a terminal and the page show: "Arc Weavers — 6/26 Ring Lattice",
    // with " — press a key" at a wait and " — paused" while paused.
    static std::string statusLine(const Scene& scene, bool waiting, bool paused);

protected:
    // Hands the recorder every frame due by the machine's present moment; returns the emulated time
    // of the next one (no limit without a recorder).
    std::int64_t takeDueFrames(const DisplayMachine& machine);
    // Stops the run when it must end early: with 128 + the signal once one has come, with 1 once
    // the trace has stopped taking lines.
    void stopIfDue(const DisplayMachine& machine) const;

private:
    SnapshotSink* snapshots_ = nullptr;
    FrameSink* frames_ = nullptr;
    std::int64_t frameOriginNs_ = 0;  // the emulated time of frame 0
    const TraceFile* trace_ = nullptr;
    std::int64_t nextFrame_ = 0;
};

}  // namespace aw
