#pragma once
// The show for a person watching: in a window, or in this terminal where there is no graphical
// display (or with --terminal). Emulated time follows the wall clock at the chosen speed.
#include "host/CommandLine.h"

namespace aw {

// Runs the show to its end; returns the exit status.
int runInteractive(const Options& options);

}  // namespace aw
