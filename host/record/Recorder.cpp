/*
 * Turns a file name into an opened recorder or an error message. checkRecording() makes the tests
 * that need no recorder, so it can refuse a recording early; openRecorder() repeats them before it
 * picks the GIF or the video recorder by the name's ending.
 */
#include "host/record/Recorder.h"

#include "host/outputs/OutputPath.h"
#include "host/record/ChildProcess.h"
#include "host/record/GifRecorder.h"
#include "host/record/RecordFormat.h"
#include "host/record/VideoRecorder.h"

namespace aw {

std::string checkRecording(const std::string& path, int scale) {
    const auto format = formatForPath(path);
    if (!format) return "cannot record " + path + ": unknown file ending (use .mp4, .mkv, .webm or .gif)";
    if (scale < 1 || scale > kMaxRecordScale) {
        return "cannot record " + path + ": the scale must be 1 to " + std::to_string(kMaxRecordScale);
    }
    if (auto e = checkOutputFile(resolveOutput(path), /*specialAllowed=*/false); !e.empty()) return e;
    // A GIF skips this test, as only the other formats need the ffmpeg program.
    if (*format != RecordFormat::gif && findProgram("ffmpeg").empty()) {
        return "cannot record " + path + ": the ffmpeg program is not on PATH (install Debian's ffmpeg package)";
    }
    return {};
}

std::unique_ptr<FrameSink> openRecorder(const std::string& path, int scale, std::string& error, RecordingChoices choices) {
    error = checkRecording(path, scale);
    if (!error.empty()) return nullptr;
    // Holds a value here, since checkRecording() has already refused an unknown ending.
    const auto format = formatForPath(path);
    if (*format == RecordFormat::gif) {
        auto gif = std::make_unique<GifRecorder>(scale, choices.progressLine, kLargeGifBytes, choices.flashGuard,
                                                 choices.watched);
        error = gif->open(path);
        // Null comes back exactly when `error` is set, and the recorder that failed to open is
        // destroyed on the way out.
        if (!error.empty()) return nullptr;
        return gif;
    }
    auto video = std::make_unique<VideoRecorder>(*format, scale, choices.progressLine, choices.flashGuard,
                                                 choices.watched);
    error = video->open(path);
    if (!error.empty()) return nullptr;
    return video;
}

}  // namespace aw
