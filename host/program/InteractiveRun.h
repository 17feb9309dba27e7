#pragma once
// The show for a person watching: in a window, or in this terminal where there is no graphical
// display (or with --terminal). Emulated time follows the wall clock at the chosen speed.
#include "host/options/CommandLine.h"
#include "host/run/RunSequence.h"

namespace aw {

class InteractiveSteps : public RunSteps {
public:
    // keys: the run's keys as plannedKeysFor(options) gave them.
    InteractiveSteps(const Options& options, PlannedKeys keys) : options_(options), keys_(std::move(keys)) {}

    std::string checkOutputs() override;
    std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override;
    std::unique_ptr<ShowHost> openHost(DisplayMachine& machine, std::string& whyNot) override;
    // Whether the run was refused for a terminal that cannot show the show (TERM=dumb and the
    // like), which is a usage error: nothing was shown.
    bool terminalCannotShow() const { return terminalCannotShow_; }

private:
    const Options& options_;
    PlannedKeys keys_;
    bool terminalCannotShow_ = false;
};

}  // namespace aw
