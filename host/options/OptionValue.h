#pragma once
// One option's value, checked by its row's kind: the same check for the command line and the page.
#include <cstddef>
#include <string>
#include <vector>

#include "host/options/KeyScript.h"
#include "host/options/OptionTable.h"

namespace aw {

struct OptionValue {
    std::string text;             // as written
    double number = 0;            // a number, a rate, a speed's factor (0: max), a pattern's row
    std::size_t choice = 0;       // a choice: its index in the row's choices
    std::vector<ScriptKey> keys;  // a key script
};

// What is wrong with a value. For most kinds `why` adds to "bad value ... for OPTION" (and may be
// empty); a key script's is the whole message (it names the item and its place).
struct BadValue {
    std::string why;
};
bool whyIsTheWholeMessage(ValueKind kind);

// Throws BadValue.
OptionValue parseOptionValue(const OptionRow& row, const std::string& text);

}  // namespace aw
