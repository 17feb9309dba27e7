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

private:
    const Options& options_;
    PlannedKeys keys_;
};

}  // namespace aw
