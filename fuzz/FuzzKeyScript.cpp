// The key-script parser takes any text: it returns keys or throws KeyScriptError, nothing else.
#include <cstdint>
#include <string_view>

#include "host/options/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const aw::ScriptKey& k : aw::parseKeyScript(text)) {
            if (k.keystroke.empty() || k.keystroke.size() > 2) __builtin_trap();
            if (k.delaySeconds && !(*k.delaySeconds >= 0)) __builtin_trap();
        }
    } catch (const aw::KeyScriptError&) {
    }
    return 0;
}
