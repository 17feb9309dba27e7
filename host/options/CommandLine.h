#pragma once
// The command line: parsed into Options, and the texts of --help, --list and --version.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/options/Options.h"

namespace aw {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError with a one-line message for a bad option or value (a key script's message is
// KeyScript's own), an option given twice (--without-mode once per mode, --look-set once per
// setting), or options that do not go together. The options and their rules are the option
// table's (OptionTable.h).
Options parseCommandLine(const std::vector<std::string>& args);

// The usage, made from the option table.
const char* usageText();
// The 26 rows: number, name, screen mode, and how each ends (--list).
std::string patternListText();
const char* versionText();

}  // namespace aw
