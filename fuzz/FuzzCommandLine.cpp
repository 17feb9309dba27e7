// The command line takes any words: it returns options or throws UsageError, nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "host/options/CommandLine.h"
#include "host/options/OptionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    try {
        const aw::Options o = aw::parseCommandLine(args);
        // Every value it returns is within its option's range.
        constexpr const aw::OptionRow& speed = aw::optionRow("--speed");
        constexpr const aw::OptionRow& start = aw::optionRow("--start-time");
        if (!o.speed.isUnpaced() && (o.speed.factor() < speed.low || o.speed.factor() > speed.high)) __builtin_trap();
        if (o.startTime && (*o.startTime < start.low || *o.startTime > start.high)) __builtin_trap();
    } catch (const aw::UsageError&) {
    }
    return 0;
}
