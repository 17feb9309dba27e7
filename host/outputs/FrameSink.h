#pragma once
// The consumers a host hands the show's pictures to: a recorder takes one frame per frame of
// emulated time; a snapshot folder takes the picture at each of the show's finished moments.
#include <cstdint>
#include <string>

namespace aw {

class DisplayMachine;

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual int framesPerSecond() const { return 60; }
    // Frame number `index` is due; the machine shows the picture of that moment.
    virtual void frame(const DisplayMachine& machine, std::int64_t index) = 0;
    // The run ends; finish the output. Returns an error message or an empty string.
    virtual std::string finish() = 0;
};

class SnapshotSink {
public:
    virtual ~SnapshotSink() = default;
    // A finished picture is on the screen. Throws RunStopped when it cannot be kept.
    virtual void snapshot(const DisplayMachine& machine) = 0;
    // What it has written, for the line that ends a run ("12 snapshots in pictures/"), or "".
    virtual std::string written() const { return {}; }
};

}  // namespace aw
