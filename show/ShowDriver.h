#pragma once
// Owns the whole run: arms the failure trap, seeds the random sequence, runs the title and
// introduction and then the rows of the pattern table it is handed, and ends the show.
#include "display/DisplayMachine.h"
#include "show/PatternEntry.h"
#include "show/ShowContext.h"

namespace aw {

// Failure labels: the group of steps in progress, which the failure page prints.
enum FailureLabel : int {
    kLabelStartupMode = 10,
    kLabelTitle = 11,
    kLabelPatternMode = 20,
    kLabelPatterns = 21,
    kLabelEnd = 30,
};

class ShowDriver {
public:
    ShowDriver(DisplayMachine& machine, PatternRows patterns) : machine_(machine), show_(machine), patterns_(patterns) {}

    // Runs the show to its end and returns the exit status.
    int runShow();

    ShowContext& context() { return show_; }

private:
    void playTitleAndPatterns();
    void finish();

    DisplayMachine& machine_;
    ShowContext show_;
    PatternRows patterns_;
    int exitStatus_ = 0;
};

// Title sequence and introduction page; returns when a key other than ESC was pressed there.
void runTitleAndIntroduction(ShowContext& show);
// The failure trap's handler for code 5 at labels 10 and 20: the page, then end the show.
[[noreturn]] void showFailureScreen(ShowContext& show, int code, int label);
// Any other failure: the service's own report on the screen, a key, then the end.
[[noreturn]] void reportServiceFailure(ShowContext& show, const ServiceFailure& failure, int label);

}  // namespace aw
