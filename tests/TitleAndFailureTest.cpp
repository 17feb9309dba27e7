// The title sequence, the introduction page and the failure trap's pages: the exact calls of the
// title, the finished title picture, every row and colour of the two text pages, and which keys
// leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/Font.h"
#include "show/MakerText.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::call;
using test::Ending;
using test::Event;
using test::note;
using test::ShowHarness;

// Built from two characters because a literal would stop at the NUL.
const std::string kUp{'\0', 'H'};

// A harness that also keeps the moments the show announces, and the screen at the finished title.
struct MomentHarness : ShowHarness {
    using ShowHarness::ShowHarness;

    // traceEvents links a moment to the trace: trace[traceEvents - 1] is the last event before it
    // and trace[traceEvents] the first one after it.
    struct Moment {
        ShowMoment moment;
        std::string scene;
        std::size_t traceEvents;  // traced before the moment
    };
    std::vector<Moment> moments;
    std::vector<std::uint8_t> titlePixels;
    std::array<std::uint8_t, 16> titlePalette{};

    // The picture has to be copied here, because the introduction page changes the mode soon
    // afterwards and the surface no longer holds the title. Each finished picture overwrites the
    // previous copy, so tests using it run the title only.
    void onShowMoment(DisplayMachine& m, ShowMoment moment) override {
        moments.push_back({moment, m.scene().name, trace.size()});
        if (moment == ShowMoment::pictureFinished) {
            const RasterSurface& s = m.screen();
            titlePixels.assign(s.pixels(), s.pixels() + static_cast<std::size_t>(s.width()) * s.height());
            titlePalette = s.paletteColours();
        }
    }
};

// A text row as it should read: `text` from `column`, spaces elsewhere, 80 wide.
std::string rowOf(int column, const std::string& text) {
    // Columns count from 1, so column 10 starts at index 9. Text reaching beyond column 80 would
    // lengthen the row, and the final cut brings it back to 80.
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return row.substr(0, 80);
}

struct PageRow {
    int row;
    int column;
    std::string text;
};

// Every row 1-25 of a text page: the given ones exactly, the rest blank; rows 1-24 bright white
// on blue, row 25 blue on light grey across all 80 columns.
void expectPage(const ShowHarness& h, const std::vector<PageRow>& rows) {
    const TextConsole& text = h.machine.text();
    for (int r = 1; r <= 25; ++r) {
        // A row not listed must be blank, so stray output anywhere on the page fails. If a row
        // were listed twice, the later entry would count.
        std::string expected(80, ' ');
        for (const PageRow& p : rows)
            if (p.row == r) expected = rowOf(p.column, p.text);
        EXPECT_EQ(text.rowText(r), expected) << "row " << r;
        const int fg = r == 25 ? 1 : 15, bg = r == 25 ? 7 : 1;
        for (int c = 1; c <= 80; ++c) {
            // One report per row is enough: the loop stops at the first wrong cell, so a wholly
            // miscoloured row does not give 80 failures.
            if (text.cell(r, c).fg != fg || text.cell(r, c).bg != bg) {
                ADD_FAILURE() << "colours at row " << r << " column " << c;
                break;
            }
        }
    }
}

// Row 20 and row 24 are left out on purpose, as expectPage takes unlisted rows to be blank. The
// maker's lines come from the same constants the tests include from show/MakerText.h, so a new
// wording there needs no change here.
std::vector<PageRow> introductionRows() {
    std::vector<PageRow> rows = {
        {1, 10, "ARC WEAVERS v1.02c"},
        {2, 10, "      Arc Weavers is a graphics demo that will create"},
        {3, 10, "colorful patterns on the screen.  In order to use Arc"},
        {4, 10, "Weavers, you MUST have an EGA (Enhanced Graphics Adapter)"},
        {5, 10, "in your computer.  If you do not, you will see nothing but"},
        {6, 10, "blank screens.  It is also recommended that you use a fast"},
        {7, 10, "computer (8Mhz or more), since some of the patterns require"},
        {8, 10, "lots of complex calculations, and may take too much time."},
        {9, 10, "You can skip those patterns if you wish."},
        {10, 10, "      When each pattern is finished, the program will"},
        {11, 10, "pause, and wait for you to hit a key before starting"},
        {12, 10, "on the next one.  If you hit a key while a pattern is"},
        {13, 10, "being drawn, it will stop, and the next keystroke will"},
        {14, 10, "start the next pattern.  You may hit the <ESC> key at any"},
        {15, 10, "time to stop the program and return to DOS."},
        {25, 1, "     Hit <SPACE> to begin, <ESC> to return to DOS         " + std::string(kMakerNotice) + "   "},
    };
    for (int i = 0; i < 4; ++i) rows.push_back({16 + i, 10, std::string(kMakerParagraph[i])});
    for (int i = 0; i < 3; ++i) rows.push_back({21 + i, 10, std::string(kMakerAddress[i])});
    return rows;
}

std::vector<PageRow> failureRows(int label) {
    return {
        {1, 10, "ARC WEAVERS v1.02c"},
        {3, 4, "ERROR -- Unable to set graphics mode."},
        {5, 4, "Error 5 in line " + std::to_string(label) + " "},
        {6, 4, label == 10 ? "Attempted to set mode CGA320x200 4clr -- No CGA"
                           : "Attempted to set mode EGA640x200 16clr -- No EGA"},
        {10, 10, "      Arc Weavers requires that you have an EGA"},
        {11, 10, "(Enhanced Graphics Adapter) installed in your system,"},
        {12, 10, "with at least 128Kb of EGA video memory.  You must"},
        {13, 10, "also have an Enhanced Color Display or another EGA"},
        {14, 10, "monitor, or a multiscanning monitor."},
        {16, 10, "      Arc Weavers cannot run on your system as it is"},
        {17, 10, "now configured."},
        {25, 1, "     Hit <SPACE> to return to DOS                         " + std::string(kMakerNotice) + "   "},
    };
}

// The keys that pollKey returned after the first error of code 5.
std::vector<std::string> pollsAfterError5(const ShowHarness& h) {
    // Empty strings are kept, one for each poll that found no key, so callers interested in real
    // keys must filter them out. Polls before the error are skipped, and once seen is set it stays
    // set.
    std::vector<std::string> out;
    bool seen = false;
    for (const Event& e : h.trace) {
        seen = seen || (e.is(TraceNote::error) && e.number(0) == 5);
        if (seen && e.is(Op::pollKey)) out.push_back(e.keyResult());
    }
    return out;
}

// ---- Title sequence ---------------------------------------------------------------------------

TEST(TitleSequence, CallsInOrderStarsRowByRowThenTheRisingNameWithItsPauses) {
    MomentHarness h(ScreenMode::text80x25);
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(runTitleAndIntroduction), Ending::returned);

    // The expected trace is built by the same loops the picture follows, so both the arguments and
    // the order are fixed. Only this beginning of the trace is compared, since the introduction
    // page's calls come after it.
    std::vector<Event> expected = {call(Op::clearScreen), call(Op::setScreenMode, "320x200x4"),
                                   call(Op::setPaletteEntry, 0, 1)};
    // Odd rows 1 to 23 and odd columns 1 to 39 make 12 rows of 20 stars, the 240 counted below.
    for (int row = 1; row <= 23; row += 2) {
        for (int column = 1; column <= 39; column += 2) {
            expected.push_back(call(Op::locate, row, column));
            expected.push_back(call(Op::printText, "*"));
        }
    }
    // The name climbs from row 24 to row 1 and the pauses shrink with the row: 24 / 400 = 0.06 s
    // at the bottom, 1 / 400 = 0.0025 s at the top. The division is done in float because the
    // traced value is a float, 0.0599999987 for the first pause.
    for (int row = 24; row >= 1; --row) {
        expected.push_back(call(Op::locate, row, 15));
        expected.push_back(call(Op::printText, "ARC WEAVERS"));
        expected.push_back(call(Op::pauseSeconds, static_cast<float>(row) / 400.0f));
    }
    expected.push_back(call(Op::pauseSeconds, 1));
    expected.push_back(call(Op::setScreenMode, "text"));
    // This has to be fatal: with a shorter trace the range in the next line would run past its
    // end.
    ASSERT_GE(h.trace.size(), expected.size());
    EXPECT_EQ(std::vector<Event>(h.trace.begin(), h.trace.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(h.count(call(Op::printText, "*")), 240);
    EXPECT_EQ(h.calls(Op::pauseSeconds).front(), call(Op::pauseSeconds, 0.0599999987f));
    // There is one pause per row, so index 23 is the last of the 24 rising ones and index 24 would
    // be the closing pause of one second.
    EXPECT_EQ(h.calls(Op::pauseSeconds)[23], call(Op::pauseSeconds, 0.0025f));

    // The title picture is announced once, finished, just before the closing pause; the page
    // is announced at its wait gate.
    ASSERT_EQ(h.moments.size(), 2u);
    EXPECT_EQ(h.moments[0].moment, ShowMoment::pictureFinished);
    EXPECT_EQ(h.moments[0].scene, "title");
    EXPECT_EQ(h.trace[h.moments[0].traceEvents - 1], call(Op::pauseSeconds, 0.0025f));
    EXPECT_EQ(h.moments[1].moment, ShowMoment::waitingForKey);
    EXPECT_EQ(h.moments[1].scene, "introduction");
    // The moment comes before the key is taken, so a host can picture the page while it is still
    // waiting.
    EXPECT_EQ(h.trace[h.moments[1].traceEvents], call(Op::waitKey).returns("x"));
}

TEST(TitleSequence, FinishedPictureHasTheNameInColumnsFifteenToTwentyFiveOverTheStars) {
    MomentHarness h(ScreenMode::text80x25);
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(runTitleAndIntroduction), Ending::returned);
    ASSERT_EQ(h.titlePixels.size(), 320u * 200u);
    EXPECT_EQ(h.titlePalette[0], 1);  // blue background
    // The title changes palette entry 0 only, so entry 3, in which the text is drawn, must still
    // have the mode's default.
    EXPECT_EQ(h.titlePalette[3], modeInfo(ScreenMode::cga320x200x4).defaultPalette[3]);

    const std::string name = "ARC WEAVERS";
    int wrongCells = 0;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            char ch = ' ';
            // The name is tested first because it was printed over the stars on each row it
            // passed: all of rows 1 to 24 keep it in columns 15 to 25. Row 25 has neither name nor
            // stars and must be blank.
            if (row <= 24 && column >= 15 && column <= 25) ch = name[static_cast<std::size_t>(column - 15)];
            else if (row % 2 == 1 && row <= 23 && column % 2 == 1) ch = '*';
            const std::uint8_t* glyph = glyphRows(static_cast<unsigned char>(ch), 8);
            bool same = true;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // The highest bit of a glyph byte is the leftmost pixel. Set bits are colour 3
                    // and the others 0, so the background of each cell is checked as well as the
                    // letter.
                    const int want = (glyph[y] & (0x80 >> x)) ? 3 : 0;
                    // Cells are 8 by 8 pixels and the picture is 320 wide: the top left pixel of
                    // row 2, column 3 is at 8 * 320 + 16 = 2576.
                    same = same && h.titlePixels[static_cast<std::size_t>((row - 1) * 8 + y) * 320 + (column - 1) * 8 + x] == want;
                }
            // Each wrong cell is counted but only the first five are described. The count is
            // checked after the loops, so the later ones still show in the total.
            if (!same && ++wrongCells <= 5) ADD_FAILURE() << "cell row " << row << " column " << column << " is not '" << ch << "'";
        }
    }
    EXPECT_EQ(wrongCells, 0);
}

TEST(TitleSequence, KeysPressedDuringTheTitleWaitForThePageGate) {
    // A key pressed before the title reaches the gate at once; nothing reads the keyboard earlier.
    {
        ShowHarness h(ScreenMode::text80x25);
        h.machine.keyboard().press("q");
        ASSERT_EQ(h.run(runTitleAndIntroduction), Ending::returned);
        EXPECT_EQ(h.count(Op::pollKey), 0);
        EXPECT_EQ(h.calls(Op::waitKey), std::vector<Event>{call(Op::waitKey).returns("q")});
    }
    // ESC pressed while the name rises ends the show right after the page is printed, and the
    // page stays on the screen the show was started from.
    {
        ShowHarness h(ScreenMode::text80x25);
        // The fifth pause belongs to row 20, as the name starts at row 24, so the key arrives with
        // most of the rise still to come. It stays in the buffer until the page's gate reads it.
        h.pressAfter(Op::pauseSeconds, 5, kEsc);
        EXPECT_EQ(h.runShow(), 0);
        EXPECT_EQ(h.count(TraceNote::pattern), 0);
        EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
        EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);
        expectPage(h, introductionRows());
    }
}

// ---- Introduction page -------------------------------------------------------------------------

TEST(IntroductionPage, EveryRowAndColourAsPrinted) {
    ShowHarness h(ScreenMode::text80x25);
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(runTitleAndIntroduction), Ending::returned);
    EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);
    expectPage(h, introductionRows());
    // Row 20 is the empty line, printed without positioning.
    const auto printLines = h.calls(Op::printLine);
    // Rows 1 to 19 and 21 to 23 are 22 lines and the empty row 20 is the 23rd, found at index 19.
    // Row 25 is not among them: ending it with a line feed is not part of the page.
    ASSERT_EQ(printLines.size(), 23u);
    EXPECT_EQ(printLines[19], call(Op::printLine, ""));
    const auto empty = std::find(h.trace.begin(), h.trace.end(), call(Op::printLine, ""));
    // The event just before the empty line is the paragraph's last line and not a locate, which
    // shows that the cursor was simply left where that line ended.
    EXPECT_EQ(*(empty - 1), call(Op::printLine, std::string(kMakerParagraph[3])));
}

TEST(IntroductionPage, MakersTextsHaveTheirWidths) {
    ShowHarness h(ScreenMode::text80x25);
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(runTitleAndIntroduction), Ending::returned);
    const TextConsole& text = h.machine.text();
    // Drops the nine columns left of column 10 and the padding on the right. Leading spaces beyond
    // column 10 stay, because they belong to the text.
    auto printed = [&](int row) {
        std::string s = text.rowText(row).substr(9);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    // The width includes the leading spaces: row 21 is 24 wide with 14 of them, leaving 10 columns
    // from its first visible character on.
    const struct {
        int row;
        std::size_t width;
        std::size_t leadingSpaces;
    } cases[] = {{16, 56, 6}, {17, 59, 0}, {18, 56, 0}, {19, 39, 0}, {21, 24, 14}, {22, 33, 14}, {23, 35, 14}};
    for (const auto& c : cases) {
        const std::string s = printed(c.row);
        EXPECT_EQ(s.size(), c.width) << "row " << c.row;
        EXPECT_EQ(s.find_first_not_of(' '), c.leadingSpaces) << "row " << c.row;
    }
    // Row 25 relies on this width: 58 characters before the notice, 19 for it and 3 spaces after
    // it fill the 80 columns exactly.
    EXPECT_EQ(kMakerNotice.size(), 19u);
    EXPECT_NE(kMakerNotice.front(), ' ');
    EXPECT_NE(kMakerNotice.back(), ' ');
}

TEST(IntroductionPage, AnyKeyButEscStartsTheShowAndEscEndsIt) {
    const struct {
        std::string key;
        bool startsShow;
    } cases[] = {{" ", true}, {"a", true}, {"\r", true}, {kUp, true}, {kEsc, false}};
    // The result of runShow is not checked, since a show that starts is left without keys at a
    // later gate. What counts is whether the first pattern is announced. The extended key must
    // count as a key too, although waitKey returns only its NUL at this gate.
    for (const auto& c : cases) {
        ShowHarness h(ScreenMode::text80x25);
        h.gateKeys = {c.key};
        h.runShow();
        EXPECT_EQ(h.count(note(TraceNote::pattern, 1, "Four Circles")), c.startsShow ? 1 : 0) << quoteKey(c.key);
        if (!c.startsShow) {
            EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
            expectPage(h, introductionRows());  // left on the screen
        }
    }
}

// ---- Failure page ------------------------------------------------------------------------------

struct FailureCase {
    ScreenMode missing;
    int label;
    std::vector<std::string> gateKeys;  // the introduction's key, when it is reached, then the page's
};

// The modes fail at different points, hence the different keys. Without the CGA mode the title
// itself fails, so the failure page is the first to need a key. Without the EGA mode the title and
// introduction run normally, and "a" is used up there before the page gets its space.
const FailureCase kFailureCases[] = {
    {ScreenMode::cga320x200x4, 10, {" "}},
    {ScreenMode::ega640x350x16, 20, {"a", " "}},
};

TEST(FailurePage, EachLabelGetsItsPageAndEndsTheShowOnTheSpaceBar) {
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE("label " + std::to_string(c.label));
        MomentHarness h(ScreenMode::text80x25);
        h.machine.screen().setModeAvailable(c.missing, false);
        h.gateKeys = {c.gateKeys.begin(), c.gateKeys.end()};
        EXPECT_EQ(h.runShow(), 0);
        EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
        EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);
        // For label 20 the first pattern has already been noted when setting its mode fails, so
        // the count is 1 and not 0.
        EXPECT_EQ(h.count(TraceNote::pattern), c.label == 10 ? 0 : 1);
        EXPECT_EQ(h.count(Op::setPaletteEntry), c.label == 10 ? 0 : 1);  // the title ran only with the mode
        expectPage(h, failureRows(c.label));

        // The number format makes row 5; the page is announced before the space-bar wait.
        const auto numbers = h.calls(Op::printNumber);
        // The page prints two numbers and no more: the error code first, then the label.
        EXPECT_EQ(numbers, (std::vector<Event>{call(Op::printNumber, 5), call(Op::printNumber, c.label)}));
        ASSERT_FALSE(h.moments.empty());
        // With label 20 two moments come earlier, the finished title and the introduction's wait,
        // so the page is the third. With label 10 nothing was announced before it.
        const auto& page = c.label == 10 ? h.moments[0] : h.moments[2];
        EXPECT_EQ(page.moment, ShowMoment::waitingForKey);
        EXPECT_EQ(page.scene, "failure-page");
        EXPECT_EQ(h.moments.back().moment, ShowMoment::showEnding);
    }
}

TEST(FailurePage, KeysBeforeThePageIsCompleteAreDiscardedAndOnlyASpaceLeavesIt) {
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE("label " + std::to_string(c.label));
        ShowHarness h(ScreenMode::text80x25);
        h.machine.screen().setModeAvailable(c.missing, false);
        // Typed before the show reaches the page (the introduction takes the first one) ...
        if (c.label == 20) h.machine.keyboard().press("i");
        // The space typed here would leave the page at once if old keys counted, and the ESC would
        // end the show if the page treated it as a gate does.
        h.machine.keyboard().press(" ");
        h.machine.keyboard().press(kEsc);
        // ... and while the page is being printed.
        h.pressAfter([](const Event& e) { return e.is(Op::printLine) && e.text(0).starts_with("ERROR"); }, 1, " ");
        // Then at the finished page: ESC, an extended key and a letter are ignored.
        h.gateKeys = {kEsc, kUp, "b", " "};
        EXPECT_EQ(h.runShow(), 0);
        // Every key read, in order (the empty polls between them left out).
        std::vector<std::string> keys;
        for (const std::string& k : pollsAfterError5(h))
            if (!k.empty()) keys.push_back(k);
        // The first three keys are read and thrown away, two from before the page and one from its
        // printing, although two of them are spaces. The next three reach the finished page and
        // are ignored, and the last space leaves it. The extended key is a single entry because
        // pollKey returns both characters together.
        EXPECT_EQ(keys, (std::vector<std::string>{" ", kEsc, " ", kEsc, kUp, "b", " "}));
        EXPECT_EQ(h.trace.back(), note(TraceNote::endShow));
        EXPECT_TRUE(h.gateKeys.empty());
    }
}

TEST(FailurePage, WaitsWithoutEndingWhileNoSpaceComes) {
    ShowHarness h(ScreenMode::text80x25);
    h.machine.screen().setModeAvailable(ScreenMode::cga320x200x4, false);
    h.gateKeys = {kEsc, "q"};
    EXPECT_EQ(h.runShow(), -1);  // still waiting when the keys ran out
    // The run was stopped from outside while it waited, so the show never came to its own end and
    // must not have traced one.
    EXPECT_EQ(h.count(TraceNote::endShow), 0);
    EXPECT_EQ(h.count(Op::waitKey), 0);  // the page polls; it never takes a key with waitKey
}

TEST(FailurePage, EndsTheShowUnderLabelThirty) {
    ShowHarness h(ScreenMode::text80x25);
    h.gateKeys = {" "};
    // The page is called directly here, with no mode missing, so the code and label are simply the
    // ones passed in. The space bar makes it throw ShowEnded, so it does not return to its caller.
    EXPECT_EQ(h.run([](ShowContext& show) { showFailureScreen(show, 5, kLabelPatternMode); }), Ending::showEnded);
    EXPECT_EQ(h.show.failureLabel(), kLabelEnd);
}

// ---- Failures the page does not handle ---------------------------------------------------------

TEST(ServiceReport, OtherFailuresAreReportedOnTheScreenAsItStandsAndExitWithOne) {
    // The text mode missing makes the introduction page fail with code 5 at label 11.
    MomentHarness h(ScreenMode::text80x25);
    // The harness is already in text mode when the mode is taken away, so the title still runs and
    // the first failure is the switch back to text for the introduction. The code is 5 as on the
    // failure page, but label 11 is not one the page handles, so the plain report appears and
    // runShow returns 1.
    h.machine.screen().setModeAvailable(ScreenMode::text80x25, false);
    h.gateKeys = {kEsc};
    EXPECT_EQ(h.runShow(), 1);
    // The last six events cover everything from the failing call to the end, so an extra clearing
    // or mode change between them would fail the comparison.
    const std::vector<Event> tail(h.trace.end() - 6, h.trace.end());
    EXPECT_EQ(tail, (std::vector<Event>{call(Op::setScreenMode, "text"), note(TraceNote::error, 5, "Illegal function call"),
                                        call(Op::printLine, "Illegal function call in line 11"),
                                        call(Op::printLine, "Hit any key to return to system"),
                                        call(Op::waitKey).returns(kEsc), note(TraceNote::endShow)}));
    EXPECT_EQ(h.count(Op::clearScreen), 1);  // nothing cleared the title picture
    // The startup mode is back although setScreenMode cannot set it, and the tail above shows no
    // further call for it.
    EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);
    ASSERT_GE(h.moments.size(), 2u);
    // The report announces its wait like the pages do, and one more moment follows it when the
    // show ends.
    EXPECT_EQ(h.moments[h.moments.size() - 2].moment, ShowMoment::waitingForKey);
}

TEST(ServiceReport, ARunStoppedWhileTheReportWaitsStillCarriesTheFailure) {
    ShowHarness h(ScreenMode::text80x25);
    try {
        // No gate keys are set, so the report's wait for a key finds none and the run is stopped
        // with RunStopped. The failure must travel in that exception, because the caller never
        // gets a return value from the report.
        reportServiceFailure(h.show, ServiceFailure(ErrorCode::overflow), 21);
        ADD_FAILURE() << "the report returned";
    } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.status, 1);
        EXPECT_NE(stop.reason.find("Overflow in line 21"), std::string::npos) << stop.reason;
    }
    // The report was already on the screen when the run stopped. It starts at row 1 because
    // nothing had been printed in this new harness.
    EXPECT_EQ(h.machine.text().rowText(1).substr(0, 19), "Overflow in line 21");
    EXPECT_EQ(h.machine.text().rowText(2).substr(0, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace aw
