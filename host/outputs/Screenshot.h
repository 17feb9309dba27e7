#pragma once
// A screenshot the viewer asks for (Alt+S): the picture at the 4:3 shape of the display,
// 640 x 480, by the shared sampling rule, as a PNG in a folder, under a name that says where in
// the show it was taken and never replaces a file.
#include <string>

#include "display/DisplayMachine.h"

namespace aw {

struct ScreenshotResult {
    std::string path;   // the file written
    std::string error;  // or why none could be
};

ScreenshotResult saveScreenshot(const DisplayMachine& machine, const std::string& dir);

}  // namespace aw
