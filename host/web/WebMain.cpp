// arcweavers in a web page: the show on the emulated machine, drawn on the page's canvas.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options/OptionTexts.h"
#include "host/options/PageAddress.h"
#include "host/options/PrintableText.h"
#include "host/run/RunSequence.h"
#include "host/web/PageBridge.h"
#include "host/web/WebHost.h"
#include "patterns/PatternTable.h"

namespace {

// On the way to a row the page is given back its event loop this often, so it stays live and
// shows how far the show has come.
constexpr std::int64_t kYieldEveryNs = 30'000'000;

int ended(int status, const std::string& message) {
    if (!message.empty()) std::cerr << "arcweavers: " << message << "\n";
    aw::page::showEnded(status, message);
    return status;
}

// The equivalent command line of the way to a row, for a headless run that reaches the same
// moment with the same picture.
std::string seekArguments(const aw::Options& o) {
    const aw::AutoPlaySettings keys = aw::autoPlayFor(o);
    char text[96];
    std::snprintf(text, sizeof text, "--pattern %d --auto-hold %.10g --auto-endless %.10g", *o.pattern, keys.holdSeconds,
                  keys.endlessSeconds);
    return text;
}

// The page's run: its start time from the browser's clock, no files, the canvas as its host;
// an address with a pattern starts the show at that row, as --pattern does.
class PageSteps : public aw::RunSteps {
public:
    explicit PageSteps(const aw::Options& options) : options_(options) {}

    double startTimeOfDay() override { return aw::page::startTimeOfDay(); }
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        if (options_.pattern) aw::page::startingAt(*options_.pattern);
        return std::make_unique<aw::WebHost>(options_.speed, options_.look, aw::plannedKeysFor(options_));
    }
    void patternReached(const aw::DisplayMachine&) override { aw::page::arrived(seekArguments(options_)); }
    void seekingPattern(const aw::DisplayMachine& machine) override {
        if (aw::page::now() - lastYield_ < kYieldEveryNs) return;
        aw::page::passing(machine.scene().row);
        aw::page::waitForRefresh();
        lastYield_ = aw::page::now();
    }

private:
    const aw::Options& options_;
    std::int64_t lastYield_ = 0;
};

}  // namespace

int main() {
    std::vector<std::string> names;
    for (const aw::PatternEntry& entry : aw::kPatternTable) names.emplace_back(entry.name);
    aw::page::describePatterns(names);

    aw::Options options;
    std::vector<std::string> ignored;
    try {
        options = aw::pageOptions(aw::page::query(), aw::page::hash(), &ignored);
    } catch (const std::exception& e) {
        return ended(aw::kExitUsage, e.what());
    }
    for (std::string& name : ignored) name = aw::printable(name);
    aw::page::leftAside(ignored, aw::pageTakesText());
    // ?kiosk stands for autoplay and loop, and has the guard on unless the address says off (the
    // options already say so); the page names the kiosk as where an "on" came from.
    const bool kioskGuard = options.kiosk && options.flashGuard == true;
    aw::page::chooseFlashGuard(kioskGuard ? std::nullopt : options.flashGuard, options.kiosk);
    PageSteps steps(options);
    const aw::RunResult result = aw::runSequence(options, steps);
    std::string message;
    for (const std::string& m : result.messages) message += (message.empty() ? "" : "; ") + m;
    return ended(result.status, message);
}
