// arcweavers in a web page: the show on the emulated machine, drawn on the page's canvas.
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/common/RunSequence.h"
#include "host/common/StartAtRow.h"
#include "host/web/PageBridge.h"
#include "host/web/PageQuery.h"
#include "host/web/WebHost.h"
#include "show/PatternTable.h"

namespace {

// On the way to a row the page is given back its event loop this often, so it stays live and
// shows how far the show has come.
constexpr std::int64_t kYieldEveryNs = 30'000'000;

int ended(int status, const std::string& message) {
    if (!message.empty()) std::cerr << "arcweavers: " << message << "\n";
    aw::page::showEnded(status, message);
    return status;
}

// The page's run: its start time from the browser's clock, no files, the canvas as its host;
// an address with a pattern starts the show at that row.
class PageSteps : public aw::RunSteps {
public:
    explicit PageSteps(const aw::PageAddress& address) : address_(address) {}

    double startTimeOfDay() override { return aw::page::startTimeOfDay(); }
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        const aw::Options& o = address_.options;
        auto web = std::make_unique<aw::WebHost>(o.speed, o.speedMax, o.look, aw::PlannedKeys(address_.keys, aw::autoPlayFor(o)));
        if (!address_.pattern) return web;
        aw::page::startingAt(*address_.pattern);
        return std::make_unique<aw::StartAtRow>(
            *address_.pattern, std::move(web),
            [this](const aw::StartAtRow& start, const aw::DisplayMachine& machine) { onTheWay(start, machine); });
    }

private:
    void onTheWay(const aw::StartAtRow& start, const aw::DisplayMachine& machine) {
        if (start.arrived()) {
            aw::page::arrived(start.keysPressed());
            return;
        }
        if (aw::page::now() - lastYield_ < kYieldEveryNs) return;
        aw::page::passing(machine.scene().row);
        aw::page::waitForRefresh();
        lastYield_ = aw::page::now();
    }

    const aw::PageAddress& address_;
    std::int64_t lastYield_ = 0;
};

}  // namespace

int main() {
    std::vector<std::string> names;
    for (const aw::PatternEntry& entry : aw::kPatternTable) names.emplace_back(entry.name);
    aw::page::describePatterns(names);

    aw::PageAddress address;
    try {
        address = aw::pageAddressFrom(aw::page::query(), aw::page::hash());
    } catch (const std::exception& e) {
        return ended(aw::kExitUsage, e.what());
    }
    PageSteps steps(address);
    const aw::RunResult result = aw::runSequence(address.options, steps);
    std::string message;
    for (const std::string& m : result.messages) message += (message.empty() ? "" : "; ") + m;
    return ended(result.status, message);
}
