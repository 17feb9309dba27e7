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

// Throws UsageError with a one-line message for a bad option or value, an option given twice
// (--without-mode once per mode), or options that do not go together.
Options parseCommandLine(const std::vector<std::string>& args);

const char* usageText();
// The 26 rows: number, name, screen mode, and how each ends (--list).
std::string patternListText();
const char* versionText();

}  // namespace aw
