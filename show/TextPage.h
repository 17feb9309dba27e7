#pragma once
// The start of the introduction page and of the failure page: the 80 x 25 text mode cleared
// bright white on blue, the status line in blue on light grey (five spaces, the hint, a gap, the
// maker's notice, three spaces: 80 characters), then the heading on row 1 from column 10.
#include <string>
#include <string_view>

#include "show/MakerText.h"
#include "show/ShowContext.h"

namespace aw {

inline void beginTextPage(ShowContext& show, std::string_view hint, int gap) {
    TextConsole& text = show.text;
    show.screen.setScreenMode(ScreenMode::text80x25);
    text.setTextColour(15, 1);
    show.screen.clearScreen();

    text.setTextColour(1, 7);
    text.locate(25, 1);
    text.printText("     ");
    text.printText(hint);
    text.printText(std::string(static_cast<std::size_t>(gap), ' '));
    text.printText(kMakerNotice);
    text.printText("   ");

    text.setTextColour(15, 1);
    text.locate(1, 10);
    text.printLine("ARC WEAVERS v1.02c");
}

}  // namespace aw
