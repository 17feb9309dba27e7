/*
 * Lookups scan the key table once; the overlay text takes two passes, the first to find the column
 * width.
 */
#include "host/run/HostKeys.h"

#include <algorithm>

namespace aw {

const HostKey* hostKeyForLetter(char letter) {
    // Zero marks keys without a letter, so it would otherwise match Alt+Right.
    if (letter == 0) return nullptr;
    for (const HostKey& key : kHostKeys)
        if (key.letter == letter) return &key;
    return nullptr;
}

std::vector<std::string> hostKeyLines(unsigned host) {
    std::size_t width = 0;
    for (const HostKey& key : kHostKeys)
        if (key.hosts & host) width = std::max(width, key.key.size());
    std::vector<std::string> lines;
    for (const HostKey& key : kHostKeys) {
        if (!(key.hosts & host)) continue;
        std::string line(key.key);
        // With a widest key of 9, "Alt+P" gets 6 spaces.
        line.append(width + 2 - key.key.size(), ' ');
        line += key.does;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace aw
