#pragma once
// Recording a run: every frame of emulated time, at 60 a second, to a video or GIF chosen by the
// file's ending (.mp4, .mkv, .webm, .gif), 640*scale x 480*scale pixels.
//
// A host calls frame() once per frame of emulated time and finish() when the run ends normally;
// finish() returns "" or the reason the file could not be completed; when the picture changed
// after the last frame, it first takes one more frame from the machine frame() was given, so
// that machine must still exist. frame() throws RunStopped
// (status 1) when the output cannot be written (a full disk, the encoder gone), and (128 + the
// signal) when a signal comes while it waits for the encoder. Destroying a recorder without
// finish() discards the recording: the final file name is only ever given to a complete file.
#include <memory>
#include <string>

#include "host/options/Options.h"
#include "host/outputs/FrameSink.h"

namespace aw {

// Checks everything that can be checked before anything is opened: the ending, the scale, the
// file and its folder, the encoder program. "" or the message.
std::string checkRecording(const std::string& path, int scale);

// Checks the recording again and starts it; on failure returns nullptr and sets error.
// progressLine: keep a status line on stderr while recording (only when stderr is a terminal).
// flashGuard: record what the flash guard shows (host/flash/FlashGuard.h) instead of the picture.
// watched: a window or terminal shows the run as it is recorded; the recording then never holds
// the show back unless far behind (host/record/RecordWorker.h).
struct RecordingChoices {
    bool progressLine = false;
    bool flashGuard = false;
    bool watched = false;
};
std::unique_ptr<FrameSink> openRecorder(const std::string& path, int scale, std::string& error,
                                        RecordingChoices choices = {});

}  // namespace aw
