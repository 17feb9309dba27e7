// arcweavers: the show on an emulated EGA-class machine, in a window, a terminal or headless.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/options/CommandLine.h"
#include "host/options/KeyScript.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/options/PrintableText.h"
#include "host/run/RunSequence.h"
#include "host/headless/DrawingReport.h"
#include "host/headless/HeadlessHost.h"
#include "host/program/FileOutputs.h"
#include "host/program/InteractiveRun.h"

namespace {

int fail(const std::string& message, int status) {
    std::cerr << "arcweavers: " << aw::printable(message) << "\n";
    return status;
}

// Without a window, as fast as the CPU goes, keys from the script.
class HeadlessSteps : public aw::RunSteps {
public:
    explicit HeadlessSteps(const aw::Options& options) : options_(options) {}

    std::string checkOutputs() override { return aw::checkFileOutputs(options_); }
    std::string openOutputs(aw::DisplayMachine& machine, aw::RunOutputs& outputs) override {
        return aw::openFileOutputs(options_, machine, outputs, /*progressLine=*/true);
    }
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        return std::make_unique<aw::HeadlessHost>(aw::plannedKeysFor(options_), options_.until);
    }

private:
    const aw::Options& options_;
};

}  // namespace

int main(int argc, char** argv) {
    aw::installInterruptHandlers();  // from the start: SIGPIPE ignored in every run alike
    aw::Options options;
    try {
        options = aw::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.keys) aw::parseKeyScript(*options.keys);
    } catch (const std::exception& e) {
        std::cerr << "arcweavers: " << aw::printable(e.what()) << "\n" << aw::usageText();
        return aw::kExitUsage;
    }
    if (options.help) {
        std::cout << aw::usageText() << "\n" << aw::exitStatusText();
        return aw::kExitOk;
    }
    if (options.list) {
        std::cout << aw::patternListText();
        return aw::kExitOk;
    }
    if (options.version) {
        std::cout << aw::versionText();
        return aw::kExitOk;
    }
    try {
        if (options.report) return aw::runDrawingReport(options);
        HeadlessSteps headless(options);
        aw::InteractiveSteps interactive(options);
        aw::RunSteps& steps = options.headless ? static_cast<aw::RunSteps&>(headless) : interactive;
        const aw::RunResult result = aw::runSequence(options, steps);
        for (const std::string& message : result.messages) std::cerr << "arcweavers: " << aw::printable(message) << "\n";
        return result.status;
    } catch (const std::exception& e) {
        return fail(e.what(), aw::kExitFailure);
    }
}
