#pragma once
// What the program prints on standard output (the help, the list, the version, the report), and
// the check at its end that all of it arrived: a write or a close of standard output that failed
// (a full disk, a closed pipe, a descriptor that was never open) makes the run a failure, with one
// line that says why.
#include <string>
#include <string_view>

namespace aw {

// Writes `text` to standard output at once. The first failure is kept for closeStandardOutput.
void printOut(std::string_view text);

// Flushes and closes standard output: "" when everything written arrived, or the reason
// ("cannot write to standard output: No space left on device").
std::string closeStandardOutput();

}  // namespace aw
