#include "host/record/Recorder.h"

#include "host/record/GifRecorder.h"
#include "host/record/RecordFormat.h"
#include "host/record/VideoRecorder.h"

namespace aw {

std::unique_ptr<FrameSink> openRecorder(const std::string& path, int scale, std::string& error, bool progressLine) {
    const auto format = formatForPath(path);
    if (!format) {
        error = "cannot record " + path + ": unknown file ending (use .mp4, .mkv, .webm or .gif)";
        return nullptr;
    }
    if (scale < 1 || scale > 8) {
        error = "cannot record " + path + ": the scale must be 1 to 8";
        return nullptr;
    }
    if (*format == RecordFormat::gif) {
        auto gif = std::make_unique<GifRecorder>(scale, progressLine);
        error = gif->open(path);
        if (!error.empty()) return nullptr;
        return gif;
    }
    auto video = std::make_unique<VideoRecorder>(*format, scale, progressLine);
    error = video->open(path);
    if (!error.empty()) return nullptr;
    return video;
}

}  // namespace aw
