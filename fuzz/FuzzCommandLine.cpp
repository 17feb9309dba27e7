// The command line takes any words: it returns options or throws UsageError, nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "host/options/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    try {
        const aw::Options o = aw::parseCommandLine(args);
        if (!o.speedMax && (o.speed < 0.25 || o.speed > 64)) __builtin_trap();
        if (o.startTime && (*o.startTime < 0 || *o.startTime >= 86400)) __builtin_trap();
    } catch (const aw::UsageError&) {
    }
    return 0;
}
