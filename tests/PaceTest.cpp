// The pace a viewer feels: a key at the introduction has the next picture drawing at once.
#include <gtest/gtest.h>

#include "display/DisplayMachine.h"
#include "host/headless/HeadlessHost.h"
#include "patterns/PatternTable.h"
#include "show/ShowDriver.h"

namespace aw {
namespace {

// Keeps the emulated time at which the introduction's wait ends and Four Circles first draws.
class FirstDrawing : public TraceSink {
public:
    explicit FirstDrawing(const DisplayMachine& machine) : machine_(machine) {}
    void record(const TraceEvent& e) override {
        if (e.isNote(TraceNote::pattern)) inFourCircles_ = true;
        if (e.isCall(Op::waitKey) && !inFourCircles_) keyNs = machine_.time().now();
        const bool draws = e.isCall(Op::printLine) || e.isCall(Op::drawEllipse) || e.isCall(Op::drawLine);
        if (inFourCircles_ && draws && drawNs < 0) drawNs = machine_.time().now();
    }
    std::int64_t keyNs = -1, drawNs = -1;

private:
    const DisplayMachine& machine_;
    bool inFourCircles_ = false;
};

TEST(Pace, AKeyAtTheIntroductionHasFourCirclesDrawingWithinHalfASecond) {
    DisplayMachine machine;
    machine.setStartupMode(ScreenMode::text80x25);
    machine.clock().setStartTimeOfDay(3600 * kNsPerSecond);
    FirstDrawing seen(machine);
    machine.meter().setTraceSink(&seen);
    HeadlessHost host({{" ", std::nullopt, "space", 1}}, std::nullopt);
    host.start(machine);
    try {
        ShowDriver(machine, kPatternTable).runShow();
    } catch (const RunStopped&) {
    }
    machine.attachHost(nullptr);
    ASSERT_GE(seen.keyNs, 0);
    ASSERT_GE(seen.drawNs, 0);
    EXPECT_LE(seen.drawNs - seen.keyNs, kNsPerSecond / 2);
}

}  // namespace
}  // namespace aw
