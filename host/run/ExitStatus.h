#pragma once
// The program's exit statuses, in one table: the command line's help and the man page list them
// from here, and every kind of run returns one of them.
#include <string>

namespace aw {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// A run stopped by a signal exits with 128 + its number (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT).
inline constexpr int exitStatusForSignal(int signal) { return 128 + signal; }

struct ExitStatusRow {
    const char* status;
    const char* meaning;
};

inline constexpr ExitStatusRow kExitStatuses[] = {
    {"0", "the show ended (ESC, the last pattern's key, the failure page's space bar, a closed window), "
          "or a headless run stopped (key script used up, no key for 600 emulated seconds, --until)"},
    {"1", "a service failure the show does not handle, or an output that failed during the run "
          "(a full disk, a closed pipe, the trace's limit)"},
    {"2", "a bad command line, or an output that cannot be written (nothing is opened then)"},
    {"128+N", "stopped by signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT), outputs closed"},
};

// The table as the help text prints it.
inline std::string exitStatusText() {
    std::string text = "exit status:\n";
    for (const ExitStatusRow& row : kExitStatuses) {
        text += "  ";
        text += row.status;
        text.append(8 - std::string(row.status).size(), ' ');
        text += row.meaning;
        text += "\n";
    }
    return text;
}

}  // namespace aw
