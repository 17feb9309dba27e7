#pragma once
// The show as a screensaver's hack (see SaverArguments.h): it plays itself in a loop, with the
// flash guard, in the saver's window, the root window or one of its own; it takes no keys; it
// follows the window's size; SIGTERM, the saver's way to stop a hack, ends it at once with status 0.
#include <string>
#include <vector>

#include "host/program/SaverArguments.h"

namespace aw {

// Runs the hack; its exit status.
int runSaver(const std::vector<std::string>& args);

}  // namespace aw
