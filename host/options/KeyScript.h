#pragma once
// The key-script language of the headless runner. Items are separated by spaces; an item is a
// key, pressed when the show next waits for one, or KEY@T, pressed T emulated seconds (a plain
// decimal) after the previous scripted key (or after the start). A key is one printable character or a name:
// space esc enter tab backspace up down left right home end pgup pgdn ins del f1 ... f12.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace aw {

struct ScriptKey {
    std::string keystroke;                // one character, or character 0 and a scan code
    std::optional<double> delaySeconds;   // set for KEY@T
    std::string item;                     // as written in the script, for messages
    int itemNumber = 0;                   // counted from 1

    bool operator==(const ScriptKey&) const = default;
};

class KeyScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws KeyScriptError naming the bad item and its position.
std::vector<ScriptKey> parseKeyScript(std::string_view script);

// The keystroke for a key name or single character, if there is one.
std::optional<std::string> keystrokeForName(std::string_view name);
// The names, as a message lists them: "space esc ... del f1 to f12".
std::string keyNamesText();

}  // namespace aw
