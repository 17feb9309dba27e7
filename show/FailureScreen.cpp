// What the failure trap shows. A display that cannot enter one of the show's two graphics modes
// gets a text page naming the failure and the hardware the show needs, left by the space bar;
// any other failure gets the service's own report and a key.
#include <array>
#include <string>
#include <string_view>

#include "show/MakerText.h"
#include "show/TextPage.h"
#include "show/ShowDriver.h"

namespace aw {

namespace {

struct PageLine {
    int row;
    std::string_view text;
};

constexpr std::array<PageLine, 7> kExplanation = {{
    {10, "      Arc Weavers requires that you have an EGA"},
    {11, "(Enhanced Graphics Adapter) installed in your system,"},
    {12, "with at least 128Kb of EGA video memory.  You must"},
    {13, "also have an Enhanced Color Display or another EGA"},
    {14, "monitor, or a multiscanning monitor."},
    {16, "      Arc Weavers cannot run on your system as it is"},
    {17, "now configured."},
}};

std::string_view attemptedMode(int label) {
    return label == kLabelStartupMode ? "Attempted to set mode CGA320x200 4clr -- No CGA"
                                      : "Attempted to set mode EGA640x200 16clr -- No EGA";
}

void printFailurePage(ShowContext& show, int code, int label) {
    TextConsole& text = show.text;
    beginTextPage(show, "Hit <SPACE> to return to DOS", 25);
    text.locate(3, 4);
    text.printLine("ERROR -- Unable to set graphics mode.");
    text.locate(5, 4);
    text.printText("Error");
    text.printNumber(code);
    text.printText("in line");
    text.printNumber(label);
    text.printLine("");
    text.locate(6, 4);
    text.printLine(attemptedMode(label));
    for (const PageLine& line : kExplanation) {
        text.locate(line.row, 10);
        text.printLine(line.text);
    }
}

}  // namespace

void showFailureScreen(ShowContext& show, int code, int label) {
    show.machine.setScene(0, "failure-page");
    printFailurePage(show, code, label);

    // Keys typed before the page was complete are thrown away; then only a space leaves it.
    // Between polls that find nothing the show idles until a key arrives instead of spinning.
    KeyboardInput& keys = show.keys;
    while (!keys.pollKey().empty()) {
    }
    show.machine.announce(ShowMoment::waitingForKey);
    for (std::string key = keys.pollKey(); key != " "; key = keys.pollKey()) {
        if (key.empty()) keys.idleUntilKey();
    }
    show.setFailureLabel(kLabelEnd);
    show.endShow();
}

// The report is printed wherever the cursor stands, in whatever mode is in force. If the run is
// stopped from outside while the report waits for its key, the stop still carries the failure.
void reportServiceFailure(ShowContext& show, const ServiceFailure& failure, int label) {
    const std::string report = std::string(failure.what()) + " in line " + std::to_string(label);
    show.text.printLine(report);
    show.text.printLine("Hit any key to return to system");
    show.machine.announce(ShowMoment::waitingForKey);
    try {
        show.keys.waitKey();
    } catch (RunStopped& stop) {
        stop.reason = report + "; " + stop.reason;
        if (stop.status == 0) stop.status = 1;
        throw;
    }
    show.setFailureLabel(kLabelEnd);
    show.endShow();
}

}  // namespace aw
