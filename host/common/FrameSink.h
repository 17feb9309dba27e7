#pragma once
// A consumer of presented frames (a recorder): one call per frame of emulated time.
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

}  // namespace aw
