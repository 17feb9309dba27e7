// The show's headless run built for wasm and run under node: the same run sequence and options as
// `arcweavers --headless`, with the trace as its only output (no snapshots, recording, window or
// terminal). It shows that the web build computes what the native program does, and how fast.
//   node --no-experimental-fetch aw_headless.js --headless [--start-time S] [--keys K] [--trace F] ...
//   node --no-experimental-fetch aw_headless.js --version
#include <iostream>
#include <string>
#include <vector>

#include "host/headless/HeadlessRun.h"
#include "host/options/CommandLine.h"
#include "host/options/PrintableText.h"
#include "host/run/ExitStatus.h"
#include "host/run/RunSequence.h"

namespace {

// What this runner leaves to the native program.
std::string unsupported(const aw::Options& o) {
    if (!o.headless || o.report) return "only a --headless run is built for node";
    if (o.snapshotDir) return "--snapshot is not built for node";
    if (o.recordPath) return "--record is not built for node";
    return {};
}

int fail(const std::string& message, int status) {
    std::cerr << "aw_headless: " << aw::printable(message) << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    aw::Options options;
    try {
        options = aw::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return fail(e.what(), aw::kExitUsage);
    }
    if (options.version) {  // also the start-up alone, for timing
        std::cout << aw::versionText();
        return aw::kExitOk;
    }
    if (const std::string why = unsupported(options); !why.empty()) return fail(why, aw::kExitUsage);
    try {
        aw::HeadlessSteps steps(options, aw::plannedKeysFor(options));  // the trace its only output
        const aw::RunResult result = aw::runSequence(options, steps);
        for (const std::string& message : result.messages) fail(message, 0);
        return result.status;
    } catch (const std::exception& e) {
        return fail(e.what(), aw::kExitFailure);
    }
}
