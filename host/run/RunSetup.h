#pragma once
// The machine as the options set it up, the same for every kind of run: the modes the display
// lacks, the start-up mode, and the time of day at start.
#include "display/DisplayMachine.h"
#include "host/options/Options.h"

namespace aw {

// Seconds since local midnight now.
double localTimeOfDay();

// startTimeOfDay is used when the options give no --start-time.
void setUpMachine(const Options& options, DisplayMachine& machine, double startTimeOfDay);

}  // namespace aw
