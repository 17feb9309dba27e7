// arcweavers in a web page: the show on the emulated machine, drawn on the page's canvas.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "host/common/RunSequence.h"
#include "host/web/PageBridge.h"
#include "host/web/PageQuery.h"
#include "host/web/WebHost.h"

namespace {

int ended(int status, const std::string& message) {
    if (!message.empty()) std::cerr << "arcweavers: " << message << "\n";
    aw::page::showEnded(status, message);
    return status;
}

// The page's run: its start time from the browser's clock, no files, the canvas as its host.
class PageSteps : public aw::RunSteps {
public:
    explicit PageSteps(const aw::Options& options) : options_(options) {}

    double startTimeOfDay() override { return aw::page::startTimeOfDay(); }
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        return std::make_unique<aw::WebHost>(options_.speed, options_.speedMax, options_.look);
    }

private:
    const aw::Options& options_;
};

}  // namespace

int main() {
    aw::Options options;
    try {
        options = aw::optionsFromQuery(aw::page::query());
    } catch (const std::exception& e) {
        return ended(aw::kExitUsage, e.what());
    }
    PageSteps steps(options);
    const aw::RunResult result = aw::runSequence(options, steps);
    std::string message;
    for (const std::string& m : result.messages) message += (message.empty() ? "" : "; ") + m;
    return ended(result.status, message);
}
