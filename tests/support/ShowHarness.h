#pragma once
// A machine for tests: runs one pattern (or the whole show) with the trace kept as events, keys
// pressed when the show waits (from a queue) or after the n-th event of a kind.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "patterns/PatternTable.h"
#include "show/ShowContext.h"
#include "show/ShowDriver.h"
#include "tests/support/TraceRecord.h"

namespace aw::test {

enum class Ending {
    returned,        // the procedure returned normally
    showEnded,       // it ended the show
    waitedForKey,    // it waited for a key and none was left to press
};

class ShowHarness : public HostPort, public TraceRecorder {
public:
    explicit ShowHarness(ScreenMode mode = ScreenMode::ega640x350x16) {
        machine.attachHost(this);
        machine.meter().setTraceSink(this);
        machine.screen().powerOn(mode);
    }
    ~ShowHarness() override {
        machine.attachHost(nullptr);
        machine.meter().setTraceSink(nullptr);
    }

    DisplayMachine machine;
    ShowContext show{machine};
    // Keys pressed, one each time the show waits for a key with none queued.
    std::deque<std::string> gateKeys;

    // Press `key` right after the n-th (1-based) call of `op`, or event that `match` accepts.
    void pressAfter(Op op, int n, std::string key) {
        pressAfter([op](const Event& e) { return e.is(op); }, n, std::move(key));
    }
    void pressAfter(std::function<bool(const Event&)> match, int n, std::string key) {
        triggers_.push_back({std::move(match), n, std::move(key)});
    }

    Ending run(void (*pattern)(ShowContext&)) {
        try {
            pattern(show);
            return Ending::returned;
        } catch (const ShowEnded&) {
            return Ending::showEnded;
        } catch (const RunStopped&) {
            return Ending::waitedForKey;
        }
    }

    // The whole show through the driver; returns the exit status (-1 if it waited with no key).
    int runShow() {
        ShowDriver driver(machine, kPatternTable);
        try {
            return driver.runShow();
        } catch (const RunStopped&) {
            return -1;
        }
    }

    std::uint8_t pixel(int x, int y) const { return machine.screen().pixelAt(x, y); }

    // HostPort
    void onDeadline(DisplayMachine&) override {}
    void waitForKeystroke(DisplayMachine& m) override {
        if (gateKeys.empty()) throw RunStopped{"no key left", 0};
        m.keyboard().press(gateKeys.front());
        gateKeys.pop_front();
    }
    // TraceSink
    void record(const TraceEvent& event) override {
        TraceRecorder::record(event);
        for (Trigger& t : triggers_) {
            if (t.remaining > 0 && t.match(trace.back()) && --t.remaining == 0) machine.keyboard().press(t.key);
        }
    }

private:
    struct Trigger {
        std::function<bool(const Event&)> match;
        int remaining;
        std::string key;
    };
    std::vector<Trigger> triggers_;
};

}  // namespace aw::test
