#pragma once
// The steps of a headless run, the same for the program (`arcweavers --headless`) and for the web
// build's runner under node: the headless host, with the run's planned keys and --until. The
// outputs are the trace alone unless the program names its own (the command line's files).
#include <memory>
#include <string>

#include "host/run/RunSequence.h"

namespace aw {

// How a headless run checks and opens its outputs (RunSteps::checkOutputs and openOutputs).
struct HeadlessOutputs {
    std::string (*check)(const Options&) = checkTraceOutput;
    std::string (*open)(const Options&, DisplayMachine&, RunOutputs&) = openTraceOutput;
};

class HeadlessSteps : public RunSteps {
public:
    // keys: the run's keys as plannedKeysFor(options) gave them; each host opened plays them from
    // the start.
    HeadlessSteps(const Options& options, PlannedKeys keys, HeadlessOutputs outputs = {});

    std::string checkOutputs() override { return outputs_.check(options_); }
    std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override {
        return outputs_.open(options_, machine, outputs);
    }
    std::unique_ptr<ShowHost> openHost(DisplayMachine& machine, std::string& whyNot) override;

private:
    const Options& options_;
    PlannedKeys keys_;
    HeadlessOutputs outputs_;
};

}  // namespace aw
