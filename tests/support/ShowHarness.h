#pragma once
// A machine for tests: runs one pattern (or the whole show) with the trace kept in memory, keys
// pressed when the show waits (from a queue) or after the n-th trace line with a given start.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "display/DisplayMachine.h"
#include "show/ShowContext.h"
#include "show/ShowDriver.h"

namespace aw::test {

enum class Ending {
    returned,        // the procedure returned normally
    showEnded,       // it ended the show
    waitedForKey,    // it waited for a key and none was left to press
};

class ShowHarness : public HostPort, public TraceSink {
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
    std::vector<std::string> trace;
    // Keys pressed, one each time the show waits for a key with none queued.
    std::deque<std::string> gateKeys;

    // Press `key` right after the n-th (1-based) trace line that starts with `prefix`.
    void pressAfter(std::string prefix, int n, std::string key) {
        triggers_.push_back({std::move(prefix), n, std::move(key)});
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
        ShowDriver driver(machine);
        try {
            return driver.runShow();
        } catch (const RunStopped&) {
            return -1;
        }
    }

    int count(std::string_view prefix) const {
        int n = 0;
        for (const std::string& line : trace) n += startsWith(line, prefix);
        return n;
    }
    std::vector<std::string> lines(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : trace)
            if (startsWith(line, prefix)) out.push_back(line);
        return out;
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
    void writeLine(std::string_view line) override {
        trace.emplace_back(line);
        for (Trigger& t : triggers_) {
            if (t.remaining > 0 && startsWith(trace.back(), t.prefix) && --t.remaining == 0) {
                machine.keyboard().press(t.key);
            }
        }
    }

    static bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

private:
    struct Trigger {
        std::string prefix;
        int remaining;
        std::string key;
    };
    std::vector<Trigger> triggers_;
};

}  // namespace aw::test
