/*
 * Plays the title and the patterns inside two nested try blocks. The inner one turns a
 * ServiceFailure into a page on the screen; the outer one catches the ShowEnded by which a gate, a
 * failure page or the end of the table stops the run. Either way finish brings back the start-up
 * mode before the status is returned.
 */
#include "show/ShowDriver.h"

namespace aw {

int ShowDriver::runShow() {
    try {
        try {
            playTitleAndPatterns();
        } catch (const ServiceFailure& failure) {
            machine_.meter().traceNote(TraceNote::error, failure.number(), failure.what());
            const int label = show_.failureLabel();
            if (failure.code() == ErrorCode::illegalFunctionCall &&
                (label == kLabelStartupMode || label == kLabelPatternMode)) {
                showFailureScreen(show_, failure.number(), label);
            }
            // Set before the report, which never returns. A failure taken by showFailureScreen
            // does not get here and leaves the status as it was.
            exitStatus_ = 1;
            reportServiceFailure(show_, failure, label);
        }
    } catch (const ShowEnded&) {
        finish();
    }
    return exitStatus_;
}

void ShowDriver::playTitleAndPatterns() {
    show_.rng.seedRandom(show_.clock.clockSeconds());
    runTitleAndIntroduction(show_);
    int row = 0;
    for (const PatternEntry& entry : patterns_) {
        ++row;
        machine_.setScene(row, entry.name);
        machine_.meter().traceNote(TraceNote::pattern, row, entry.name);
        entry.run(show_);
    }
    show_.endShow();
}

// End the show: the last picture is shown to the host, then the start-up mode returns.
void ShowDriver::finish() {
    show_.setFailureLabel(kLabelEnd);
    machine_.meter().traceNote(TraceNote::endShow);
    machine_.announce(ShowMoment::showEnding);
    if (machine_.screen().mode() != machine_.startupMode()) machine_.screen().powerOn(machine_.startupMode());
}

}  // namespace aw
