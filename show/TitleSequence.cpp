// The opening of the show: the animated title in the 320 x 200 four-colour mode (a field of stars
// over which the name rises row by row), then the introduction page in the 80 x 25 text mode,
// which waits for the key that starts the first pattern.
#include <array>
#include <string_view>

#include "show/MakerText.h"
#include "show/TextPage.h"
#include "show/ShowDriver.h"

namespace aw {

namespace {

constexpr std::string_view kTitle = "ARC WEAVERS";
constexpr int kTextColumn = 10;

// Rows 2-15 of the introduction page, printed from column 10.
constexpr std::array<std::string_view, 14> kIntroduction = {
    "      Arc Weavers is a graphics demo that will create",
    "colorful patterns on the screen.  In order to use Arc",
    "Weavers, you MUST have an EGA (Enhanced Graphics Adapter)",
    "in your computer.  If you do not, you will see nothing but",
    "blank screens.  It is also recommended that you use a fast",
    "computer (8Mhz or more), since some of the patterns require",
    "lots of complex calculations, and may take too much time.",
    "You can skip those patterns if you wish.",
    "      When each pattern is finished, the program will",
    "pause, and wait for you to hit a key before starting",
    "on the next one.  If you hit a key while a pattern is",
    "being drawn, it will stop, and the next keystroke will",
    "start the next pattern.  You may hit the <ESC> key at any",
    "time to stop the program and return to DOS.",
};

void runTitle(ShowContext& show) {
    show.machine.setScene(0, "title");
    show.setFailureLabel(kLabelStartupMode);
    show.screen.clearScreen();
    show.screen.setScreenMode(ScreenMode::cga320x200x4);
    show.setFailureLabel(kLabelTitle);
    show.screen.setPaletteEntry(0, 1);  // a blue background under the white text

    forInt(1, 24, 2, [&](Int& row) {
        forInt(1, 40, 2, [&](Int& column) {
            show.text.locate(row, column);
            show.text.printText("*");
        });
    });

    // Each copy of the name stays, so the rows below the newest one keep theirs.
    forInt(24, 1, -1, [&](Int& row) {
        show.text.locate(row, 15);
        show.text.printText(kTitle);
        show.pauseSeconds(static_cast<Real>(row) / Real{400});
    });
    show.machine.announce(ShowMoment::pictureFinished);
    show.pauseSeconds(1.0f);
}

void printLineAtTextColumn(ShowContext& show, std::string_view line) {
    show.text.locate(kTextColumn);
    show.text.printLine(line);
}

void runIntroductionPage(ShowContext& show) {
    TextConsole& text = show.text;
    show.machine.setScene(0, "introduction");
    beginTextPage(show, "Hit <SPACE> to begin, <ESC> to return to DOS", 9);
    for (std::string_view line : kIntroduction) printLineAtTextColumn(show, line);
    for (std::string_view line : kMakerParagraph) printLineAtTextColumn(show, line);
    text.printLine("");
    for (std::string_view line : kMakerAddress) printLineAtTextColumn(show, line);

    show.waitGate();
}

}  // namespace

void runTitleAndIntroduction(ShowContext& show) {
    runTitle(show);
    runIntroductionPage(show);
}

}  // namespace aw
