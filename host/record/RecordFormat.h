#pragma once
// The kinds of recording, chosen by the ending of the file name.
#include <optional>
#include <string>

namespace aw {

enum class RecordFormat {
    mp4,   // H.264 for sharing
    mkv,   // lossless H.264 in RGB
    webm,  // VP9
    gif,   // indexed frames straight from the screen
};

// The format for a file name's ending (case does not matter), or nothing for an unknown one.
inline std::optional<RecordFormat> formatForPath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    std::string ending = path.substr(dot + 1);
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ending == "mp4") return RecordFormat::mp4;
    if (ending == "mkv") return RecordFormat::mkv;
    if (ending == "webm") return RecordFormat::webm;
    if (ending == "gif") return RecordFormat::gif;
    return std::nullopt;
}

}  // namespace aw
