// Where the picture goes in terminals of many sizes, and the output budget's pace.
#include <gtest/gtest.h>

#include <initializer_list>

#include "host/terminal/OutputBudget.h"
#include "host/terminal/TerminalLayout.h"

namespace aw {
namespace {

using Kind = TerminalLayout::Kind;

TEST(TerminalLayout, FitsThePictureAt4To3InCellsOrPixels) {
    struct Case {
        const char* what;
        TerminalSize size;
        ScreenMode mode;
        TerminalCanvas canvas;
        // With 0 for both, the expected image is bounded by the terminal alone: 676 x 507 is
        // accepted in the wide case. With 1000 x 600, the height decides and the image is 800 x
        // 600.
        int maxWidth, maxHeight;
        // Trailing fields a case leaves out keep their defaults, so a symbol layout need not give
        // a pixel width and height. An empty {} is what a terminal of under 20 columns or under 8
        // rows must get.
        TerminalLayout expected;
    };
    // The shape on screen is 4:3 whatever the mode's own pixel counts. The 320 x 200 case in 50
    // rows expects 50 * 16 * 4 / 3 / 8 = 133 columns, centred from column (160 - 133) / 2 + 1 =
    // 14.
    const ScreenMode ega = ScreenMode::ega640x350x16, text = ScreenMode::text80x25, cga = ScreenMode::cga320x200x4;
    // Pixel cases work from the rows above the free bottom one. In 100 x 40 cells of 6 x 13 the
    // width limits: 600 pixels give a height of 450, which covers 35 rows once rounded up, and (39
    // - 35) / 2 + 1 puts it at row 3.
    const Case cases[] = {
        {"the text mode as text cells, centred", {100, 30}, text, TerminalCanvas::symbols, 0, 0,
         {Kind::textCells, 11, 3, 80, 25}},
        {"the text mode in exactly 80 x 25", {80, 25}, text, TerminalCanvas::pixels, 0, 0, {Kind::textCells, 1, 1, 80, 25}},
        {"text only keeps the page at the top left, cut to the terminal", {60, 20}, ega, TerminalCanvas::textOnly, 0, 0,
         {Kind::textCells, 1, 1, 60, 20}},
        {"the text mode in 79 columns is scaled like a picture", {79, 40}, text, TerminalCanvas::symbols, 0, 0,
         {Kind::picture, 2, 6, 77, 29}},
        {"symbols, cells taken as 1:2", {100, 30}, ega, TerminalCanvas::symbols, 0, 0, {Kind::picture, 11, 1, 80, 30}},
        {"symbols at 160 x 50", {160, 50}, cga, TerminalCanvas::symbols, 0, 0, {Kind::picture, 14, 1, 133, 50}},
        {"symbols in a tall terminal, centred down", {80, 60}, ega, TerminalCanvas::symbols, 0, 0, {Kind::picture, 1, 16, 80, 30}},
        {"symbols with square cells", {120, 40, 10, 10}, ega, TerminalCanvas::symbols, 0, 0, {Kind::picture, 34, 1, 53, 40}},
        {"pixels in xterm's 6 x 13 cells, the bottom row left free", {100, 40, 6, 13}, ega, TerminalCanvas::pixels, 0, 0,
         {Kind::picture, 1, 3, 100, 35, 600, 450}},
        {"pixels in a wide terminal", {200, 40, 6, 13}, ega, TerminalCanvas::pixels, 0, 0, {Kind::picture, 44, 1, 113, 39, 676, 507}},
        {"pixels within the largest image the terminal takes", {200, 80, 10, 20}, ega, TerminalCanvas::pixels, 1000, 600,
         {Kind::picture, 61, 25, 80, 30, 800, 600}},
        {"pixels, cells unknown: 8 x 16", {80, 24}, ega, TerminalCanvas::pixels, 0, 0, {Kind::picture, 10, 1, 62, 23, 490, 368}},
        {"too narrow", {19, 30}, ega, TerminalCanvas::symbols, 0, 0, {}},
        {"too low", {100, 7}, ega, TerminalCanvas::pixels, 0, 0, {}},
        {"too small for the text mode too", {10, 5}, text, TerminalCanvas::symbols, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The mask of blank rows is left at its default here, so the text mode has to fit with all
        // its 25 rows or be scaled.
        const TerminalLayout got = fitTerminal(c.size, c.mode, c.canvas, c.maxWidth, c.maxHeight);
        EXPECT_EQ(got.kind, c.expected.kind) << c.what;
        EXPECT_EQ(got.column, c.expected.column) << c.what;
        EXPECT_EQ(got.row, c.expected.row) << c.what;
        EXPECT_EQ(got.columns, c.expected.columns) << c.what;
        EXPECT_EQ(got.rows, c.expected.rows) << c.what;
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
    }
}

TEST(TerminalLayout, APictureIsAlways4To3AndInsideTheTerminal) {
    // The loops begin one column and one row above the 19 and 7 that the cases before expect to be
    // refused. The odd strides mix even and odd sizes, so centring and rounding meet remainders.
    for (int columns = 20; columns <= 300; columns += 7)
        for (int rows = 8; rows <= 120; rows += 5)
            for (TerminalSize size : {TerminalSize{columns, rows}, TerminalSize{columns, rows, 9, 19}}) {
                const TerminalLayout s = fitTerminal(size, ScreenMode::ega640x350x16, TerminalCanvas::symbols);
                // A cell size of 0 means the terminal did not give one; the checks must then
                // measure with the same assumed cell as the layout does.
                const int cw = size.cellWidth ? size.cellWidth : kAssumedCellWidth;
                const int ch = size.cellHeight ? size.cellHeight : kAssumedCellHeight;
                // Columns and rows count from 1, so column - 1 cells lie to the left of the
                // picture.
                EXPECT_LE(s.column - 1 + s.columns, columns);
                EXPECT_LE(s.row - 1 + s.rows, rows);
                // Within a column either way of 4:3.
                EXPECT_NEAR(s.columns * cw * 3.0, s.rows * ch * 4.0, 3.0 * cw) << columns << " x " << rows;
                const TerminalLayout p = fitTerminal(size, ScreenMode::ega640x350x16, TerminalCanvas::pixels);
                // Whole pixels cannot always be exactly 4:3. A height of 368 gives a width of 490,
                // and 1470 against 1472 is within the 4 allowed.
                EXPECT_NEAR(p.width * 3, p.height * 4, 4) << columns << " x " << rows;
                EXPECT_LE((p.column - 1) * cw + p.width, columns * cw);
                EXPECT_LE((p.row - 1) * ch + p.height, (rows - 1) * ch) << "the bottom row stays free";
                // The columns are the image's width rounded up to whole cells, so less than one
                // cell may be left over: 62 * 8 - 490 = 6.
                EXPECT_LE(p.columns * cw - p.width, cw - 1);
            }
}

// Rows given as a mask, bit r - 1 for row r.
constexpr std::uint32_t rows(std::initializer_list<int> list) {
    std::uint32_t mask = 0;
    // Rows must lie in 1 to 32, or the shift is undefined. Rows 1 and 3 give binary 101; a row
    // listed twice sets the same bit again.
    for (int r : list) mask |= 1u << (r - 1);
    return mask;
}

TEST(TerminalLayout, LeavesOutBlankRowsFromTheLongestGapAndNeverText) {
    struct Case {
        const char* what;
        std::uint32_t blank;
        int count;
        std::uint32_t expected;
    };
    // Take blank rows 2, 10 to 12 and 20 with three wanted. Row 12 goes, then 11, which leaves
    // three single rows; the tie goes to the lowest on the page, row 20.
    const Case cases[] = {
        {"none wanted", rows({3, 4, 5}), 0, 0},
        {"of single blank rows, the lowest", rows({20, 24}), 1, rows({24})},
        {"the longest gap gives first, from its foot", rows({2, 10, 11, 12, 20}), 1, rows({12})},
        {"a long gap gives until it is as short as the others", rows({2, 10, 11, 12, 20}), 3, rows({11, 12, 20})},
        {"a gap at the foot of a page printed from the top", rows({6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
         2, rows({23, 24})},
        {"no more than there are", rows({5, 9}), 4, rows({5, 9})},
        {"a page full of text gives nothing", 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsToDrop(c.blank, c.count), c.expected) << c.what;
}

TEST(TerminalLayout, TheTextModeIsTextWhereBlankRowsLeftOutMakeItFit) {
    struct Case {
        const char* what;
        TerminalSize size;
        TerminalCanvas canvas;
        std::uint32_t blank;
        TerminalLayout expected;
    };
    const std::uint32_t page = rows({20, 24});  // the introduction's two blank rows
    // In 12 rows, 13 of the 25 must go, and the gap from row 4 to 24 gives them from its foot: 12
    // to 24. The inverted mask also has bits for rows 26 to 32, which the expected mask must not
    // contain. In 22 rows three must go but only two are blank, so the page is scaled, except for
    // text only, which drops both and cuts the last row.
    const Case cases[] = {
        {"80 x 24: one blank row left out", {80, 24}, TerminalCanvas::symbols, page,
         {Kind::textCells, 1, 1, 80, 24, 0, 0, rows({24})}},
        {"80 x 23 in pixels: both", {80, 23}, TerminalCanvas::pixels, page, {Kind::textCells, 1, 1, 80, 23, 0, 0, page}},
        {"wider and lower, centred across", {120, 24}, TerminalCanvas::symbols, page,
         {Kind::textCells, 21, 1, 80, 24, 0, 0, rows({24})}},
        {"tall enough: nothing left out", {80, 25}, TerminalCanvas::symbols, page, {Kind::textCells, 1, 1, 80, 25}},
        {"too few blank rows: scaled like a picture", {80, 22}, TerminalCanvas::symbols, page,
         {Kind::picture, 11, 1, 59, 22}},
        {"a mostly blank page fits a low terminal", {80, 12}, TerminalCanvas::symbols, ~rows({1, 2, 3, 25}),
         {Kind::textCells, 1, 1, 80, 12, 0, 0, rows({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})}},
        {"79 columns: scaled, however blank", {79, 24}, TerminalCanvas::symbols, ~0u, {Kind::picture, 8, 1, 64, 24}},
        {"text only: blank rows left out, then cut", {60, 22}, TerminalCanvas::textOnly, page,
         {Kind::textCells, 1, 1, 60, 22, 0, 0, page}},
    };
    for (const Case& c : cases) {
        const TerminalLayout got = fitTerminal(c.size, ScreenMode::text80x25, c.canvas, 0, 0, c.blank);
        EXPECT_EQ(got.kind, c.expected.kind) << c.what;
        EXPECT_EQ(got.column, c.expected.column) << c.what;
        EXPECT_EQ(got.row, c.expected.row) << c.what;
        EXPECT_EQ(got.columns, c.expected.columns) << c.what;
        EXPECT_EQ(got.rows, c.expected.rows) << c.what;
        // A scaled page expects 0 here even when it had blank rows, since a picture shows the
        // whole page.
        EXPECT_EQ(got.droppedRows, c.expected.droppedRows) << c.what;
    }
}

TEST(OutputBudget, EachPicturePaysForItsSizeAtTheCap) {
    // Times are in nanoseconds, and the budget is told the time by its caller, so the test needs
    // no waiting.
    constexpr std::int64_t ms = 1'000'000;
    OutputBudget budget(2e6);
    EXPECT_TRUE(budget.allows(0));
    struct Step {
        std::int64_t at;
        std::size_t bytes;
        std::int64_t next;
    };
    // The wait is the longer of the bytes' time at the cap and a thirtieth of a second. 1000 bytes
    // need only 0.5 ms, and 66,666 bytes need 33,333,000 ns, just under the floor of 33,333,333.
    const Step steps[] = {
        {0, 1000, 33'333'333},         // small: 30 a second at most
        {40 * ms, 200'000, 140 * ms},  // 200 kB at 2 MB/s: 100 ms
        {140 * ms, 66'666, 140 * ms + 33'333'333},
    };
    for (const Step& s : steps) {
        // The steps share one budget, so a refusal here ends the test rather than let later steps
        // run on a wrong state.
        ASSERT_TRUE(budget.allows(s.at)) << s.at;
        budget.spent(s.at, s.bytes);
        // The wait counts from when the picture was sent, not from when it was first allowed: the
        // second step, sent at 40 ms, ends at 140 ms and not at 133.
        EXPECT_EQ(budget.nextAllowedNs(), s.next) << s.at;
        EXPECT_FALSE(budget.allows(s.next - 1));
        EXPECT_TRUE(budget.allows(s.next));
    }
}

}  // namespace
}  // namespace aw
