/*
 * Runs the show's gates, and then the whole show, with scripted keys, and judges them by what they
 * throw and what they trace. Keys come in two ways: gateKeys are supplied when the show waits at a
 * gate, while keyboard().press fills the buffer beforehand. ESC at a gate called directly surfaces
 * as ShowEnded; inside runShow it becomes a return of 0 with endShow as the last trace event.
 */
#include <gtest/gtest.h>

#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::call;
using test::Ending;
using test::Event;
using test::note;
using test::ShowHarness;

TEST(Gates, EscGateEndsTheShowOnlyOnEsc) {
    ShowHarness h;
    h.show.rememberedKey = "a";
    EXPECT_NO_THROW(h.show.escGate());
    h.show.rememberedKey = "";
    EXPECT_NO_THROW(h.show.escGate());
    h.show.rememberedKey = kEsc;
    EXPECT_THROW(h.show.escGate(), ShowEnded);
}

TEST(Gates, WaitGateReadsOneKeyAndLeavesTheRememberedKey) {
    ShowHarness h;
    h.show.rememberedKey = "x";
    h.gateKeys = {"q"};
    h.show.waitGate();
    // waitGate judges the key it has just read and keeps it to itself, so a later escGate still
    // sees the earlier key.
    EXPECT_EQ(h.show.rememberedKey, "x");
    h.gateKeys = {kEsc};
    EXPECT_THROW(h.show.waitGate(), ShowEnded);
}

TEST(Gates, ExtendedKeyPassesTwoWaitGates) {
    ShowHarness h;
    h.machine.keyboard().press(std::string{'\0', 'H'});
    h.show.waitGate();
    h.show.waitGate();  // the held-back scan code is returned at once
    EXPECT_EQ(h.calls(Op::waitKey),
              (std::vector<Event>{call(Op::waitKey).returns(std::string(1, '\0')), call(Op::waitKey).returns("H")}));
}

TEST(ShowDriver, EndOfShowRestoresTheStartupModeAndTracesIt) {
    ShowHarness h(ScreenMode::text80x25);
    h.gateKeys = {kEsc};  // ESC at the introduction page
    EXPECT_EQ(h.runShow(), 0);
    EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
    EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);
    EXPECT_EQ(h.count(TraceNote::pattern), 0);
}

TEST(ShowDriver, SameStartTimeGivesTheSameTrace) {
    auto runOnce = [] {
        ShowHarness h(ScreenMode::text80x25);
        h.machine.clock().setStartTimeOfDay(3600 * kNsPerSecond);
        h.gateKeys = {kEsc};
        h.runShow();
        return h.trace;
    };
    // Each run has a fresh harness and the same clock start, so the traces must match event for
    // event.
    EXPECT_EQ(runOnce(), runOnce());
}

TEST(ShowDriver, MissingStartupModeIsHandledAtLabelTen) {
    ShowHarness h(ScreenMode::text80x25);
    h.machine.screen().setModeAvailable(ScreenMode::cga320x200x4, false);
    h.gateKeys = {" "};
    EXPECT_EQ(h.runShow(), 0);
    ASSERT_GE(h.countIf([](const Event& e) { return e.is(TraceNote::error) && e.number(0) == 5; }), 1);
    EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
}

}  // namespace
}  // namespace aw
