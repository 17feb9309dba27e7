// aw_man_page FILE: writes the man page, arcweavers(6), from the option table (the same rows and
// words as --help), the exit statuses' table and the words below.
#include <fstream>
#include <iostream>
#include <vector>

#include "host/options/OptionTexts.h"
#include "host/run/ExitStatus.h"

#include "Version.h"  // generated from the project's version

namespace {

// Adjacent literals join into one string, so only the comma between the two groups separates the
// entries; without it they would merge into one and still compile.
constexpr std::string_view kDescription[] = {
    "A self-running graphics show for an EGA-class display, with that display's colours, aspect and pace: an "
    "animated title, an introduction page, then 26 geometric patterns built from lines, circles, ellipses with "
    "an aspect, flood fills, single pixels, block pastes and palette rotation, stepped through on the keyboard.",
    "It plays in a desktop window where there is a display, else in the terminal (--terminal), or headless "
    "(--headless), to pictures (--snapshot), traces (--trace) and video (--record; video files are made by "
    "ffmpeg, GIF by the program itself). Time is emulated: the same start time and keys draw the same pictures "
    "in every host.",
};

// These entries are plain text that nothing here checks against the key handling, so a changed key
// has to be changed here too.
constexpr aw::ManEntry kKeys[] = {
    {"any key", "stops the pattern being drawn (a few patterns always run to their end); after each pattern the "
                "show waits for one keystroke"},
    {"ESC", "at a wait, ends the show"},
    {"Alt+P", "pauses and resumes emulated time (window and terminal)"},
    {"Alt+F", "fast forward (x 8) on and off (window and terminal)"},
    {"Alt+S", "a screenshot PNG at 640 x 480; standard error says where it went (window and terminal)"},
    {"Alt+C", "the CRT look on and off (window)"},
    {"Alt+Enter", "full screen and back (window)"},
};

constexpr aw::ManEntry kEnvironment[] = {
    {"AW_HOST_STATS", "set to 1: the window and the terminal print, at the end of the run on standard error, what "
                      "they drew with, the time from start-up to the first frame and the mean and worst time to "
                      "present a frame"},
    {"SDL_RENDER_DRIVER", "the window's renderer, as SDL takes it (for example software or opengl), in place of "
                          "the program's own choice"},
};

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program's name, so exactly one argument is accepted. Status 2 means wrong
    // usage, 1 a failed write.
    if (argc != 2) {
        std::cerr << "usage: aw_man_page FILE\n";
        return 2;
    }
    // A local that lives until main returns, so it outlasts the use of the parts below.
    std::vector<aw::ManEntry> statuses;
    for (const aw::ExitStatusRow& row : aw::kExitStatuses) statuses.push_back({row.status, row.meaning});
    // Designated initialisers must follow the order in which ManPageParts declares its members, so
    // reordering them there stops this from compiling.
    const aw::ManPageParts parts{
        .version = AW_VERSION,
        .summary = "a self-running graphics show for an EGA-class display",
        .description = kDescription,
        .keys = kKeys,
        .exitStatuses = statuses,
        .environment = kEnvironment,
        .seeAlso = "ffmpeg(1); README.md and the docs/ folder of the show's source tree",
    };
    // Binary mode keeps line ends as manPage wrote them on every platform. If the file cannot be
    // opened, the stream is already failed, the insertion writes nothing and the check below
    // reports it.
    std::ofstream out(argv[1], std::ios::binary);
    out << aw::manPage(parts);
    // Closing flushes the buffer, so an error that appears only then, such as a full disk, still
    // sets the stream's state before it is tested. Left to the destructor, it would go unnoticed
    // and the status would be 0.
    out.close();
    if (!out) {
        std::cerr << "aw_man_page: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
