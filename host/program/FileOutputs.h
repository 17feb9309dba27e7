#pragma once
// The outputs the command line asks for, as files: the trace, the snapshot folder, the recording.
#include <string>

#include "host/options/CommandLine.h"
#include "host/run/RunSequence.h"

namespace aw {

// Checks every output the options name, opening none: each can be written, and no two share a
// file (the trace and the recording are different files, and neither is in the snapshot folder,
// whose names are the pictures'). Returns why not, or "".
std::string checkFileOutputs(const Options& options);

// Opens every output the options name and attaches the trace; returns why one cannot be written,
// or "". progressLine: the recorder keeps a status line on stderr (only when it is a terminal).
std::string openFileOutputs(const Options& options, DisplayMachine& machine, RunOutputs& outputs, bool progressLine);

}  // namespace aw
