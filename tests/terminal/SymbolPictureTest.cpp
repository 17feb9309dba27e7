// The picture as symbols: which symbol and colours a cell gets from the parts it samples, the
// terminal colours an EGA colour becomes, and that what is written, played on a model screen,
// shows the cells (all of them at first, then only those that changed).
#include <gtest/gtest.h>

#include "host/terminal/SymbolPicture.h"
#include "tests/terminal/ScreenModel.h"

namespace aw {
namespace {

// A small picture: width x height attributes over the default palette.
struct SmallPicture {
    int width, height;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint8_t, 16> palette = standardColours();
    FrameView frame() const {
        return {pixels.data(), width, height, ScreenMode::ega640x350x16, palette, 1};
    }
};

std::uint32_t rgbOf(const SmallPicture& p, int attribute) { return egaToRgb(p.palette[attribute]); }

TEST(SymbolPicture, EachCellTakesTheSymbolOfItsPartsInItsTwoCommonestColours) {
    // One cell of 2 x 3 parts per case, the picture sampled one pixel a part.
    struct Case {
        std::vector<std::uint8_t> parts;  // row by row
        std::uint32_t glyph;
        int fg, bg;  // attributes
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, ' ', 1, 1},
        {{1, 2, 1, 2, 1, 2}, 0x2590, 2, 1},    // the right column: a right half block
        {{2, 1, 2, 1, 2, 1}, 0x2590, 1, 2},    // the first part is always background
        {{1, 1, 1, 1, 2, 2}, 0x1FB2D, 2, 1},   // the bottom row: sextant 5 and 6
        {{1, 2, 2, 2, 2, 2}, 0x1FB3B, 2, 1},   // all but the first part
        {{1, 1, 1, 1, 2, 10}, 0x1FB2D, 2, 1},  // light green takes the nearer green, not blue
        {{13, 1, 1, 1, 2, 2}, 0x1FB2D, 2, 1},  // light magenta, alone in the first part, takes blue
        {{1, 1, 9, 9, 9, 9}, 0x1FB39, 9, 1},   // the commoner colour lights the parts
    };
    for (const Case& c : cases) {
        SmallPicture p{2, 3, c.parts};
        SymbolPicture symbols(ColourDepth::truecolor, CellSplit::sextants);
        const SymbolCell cell = symbols.cellsFor(p.frame(), 1, 1).at(0);
        EXPECT_EQ(cell.glyph, c.glyph) << testing::PrintToString(c.parts);
        EXPECT_EQ(cell.bg, rgbOf(p, c.bg)) << testing::PrintToString(c.parts);
        if (c.glyph != U' ') {
            EXPECT_EQ(cell.fg, rgbOf(p, c.fg)) << testing::PrintToString(c.parts);
        }
    }
}

TEST(SymbolPicture, HalvesAndQuadrantsSplitTheCellTheirWay) {
    struct Case {
        CellSplit split;
        int width, height;
        std::vector<std::uint8_t> parts;
        std::uint32_t glyph;
    };
    const Case cases[] = {
        {CellSplit::halves, 1, 2, {1, 2}, 0x2584},        // lower half
        {CellSplit::halves, 1, 2, {1, 1}, ' '},
        {CellSplit::quadrants, 2, 2, {1, 2, 2, 2}, 0x259F},
        {CellSplit::quadrants, 2, 2, {1, 2, 2, 1}, 0x259E},
        {CellSplit::quadrants, 2, 2, {1, 1, 2, 2}, 0x2584},
    };
    for (const Case& c : cases) {
        SmallPicture p{c.width, c.height, c.parts};
        SymbolPicture symbols(ColourDepth::truecolor, c.split);
        EXPECT_EQ(symbols.cellsFor(p.frame(), 1, 1).at(0).glyph, c.glyph) << testing::PrintToString(c.parts);
    }
}

TEST(SymbolPicture, ColoursAreThePalettesOwnOrTheNearestTerminalColour) {
    struct Case {
        int ega;
        std::uint32_t truecolor, of256, of16;
    };
    const Case cases[] = {
        {0, 0x000000, 16, 0},
        {63, 0xFFFFFF, 231, 15},
        {1, 0x0000AA, 19, 1},      // 170 is nearest the cube's 175
        {20, 0xAA5500, 130, 6},    // brown: 170 85 0 is nearest 175 95 0
        {56, 0x555555, 240, 8},    // dark grey: the grey ramp's 88
        {7, 0xAAAAAA, 248, 7},     // light grey: the ramp's 168
        {62, 0xFFFF55, 227, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SymbolPicture::colourCode(c.ega, ColourDepth::truecolor), c.truecolor) << c.ega;
        EXPECT_EQ(SymbolPicture::colourCode(c.ega, ColourDepth::indexed256), c.of256) << c.ega;
        EXPECT_EQ(SymbolPicture::colourCode(c.ega, ColourDepth::indexed16), c.of16) << c.ega;
    }
}

// A 4 x 2-cell picture, each cell 2 x 3 parts: its cells as the model screen shows them.
struct Drawn {
    SmallPicture picture{8, 6, std::vector<std::uint8_t>(48, 1)};
    SymbolPicture symbols{ColourDepth::truecolor, CellSplit::sextants};
    test::ScreenModel screen{20, 10};
    void draw() {
        std::string out;
        symbols.draw(picture.frame(), 5, 3, 4, 2, out);
        screen.play(out);
    }
    std::string rgb(int attribute) const {
        const std::uint32_t v = rgbOf(picture, attribute);
        return "rgb " + std::to_string(v >> 16) + " " + std::to_string((v >> 8) & 255) + " " + std::to_string(v & 255);
    }
};

TEST(SymbolPicture, WritesEveryCellFirstAndThenOnlyTheCellsThatChanged) {
    Drawn d;
    d.picture.pixels[2 * 8 + 7] = 2;  // the bottom-right part of cell (4, 1)
    d.draw();
    EXPECT_EQ(d.screen.cellsWritten, 8);
    for (int row = 3; row <= 4; ++row)
        for (int column = 5; column <= 8; ++column) EXPECT_EQ(d.screen.at(column, row).bg, d.rgb(1)) << column << "," << row;
    EXPECT_EQ(d.screen.at(8, 3).glyph, std::u32string(1, 0x1FB1E)) << "sextant 6 alone";
    EXPECT_EQ(d.screen.at(8, 3).fg, d.rgb(2));
    EXPECT_FALSE(d.screen.at(4, 3).written);
    EXPECT_FALSE(d.screen.at(9, 3).written);

    d.draw();
    EXPECT_EQ(d.screen.cellsWritten, 0) << "nothing changed";

    d.picture.pixels[5 * 8 + 0] = 4;  // the bottom-left part of cell (1, 2)
    d.draw();
    EXPECT_EQ(d.screen.cellsWritten, 1);
    EXPECT_EQ(d.screen.at(5, 4).fg, d.rgb(4));

    // A palette change rewrites every cell that shows the colour, in the new colour.
    d.picture.palette[1] = 42;
    d.draw();
    EXPECT_EQ(d.screen.cellsWritten, 8);
    EXPECT_EQ(d.screen.at(6, 3).bg, d.rgb(1));

    d.symbols.forget();
    d.draw();
    EXPECT_EQ(d.screen.cellsWritten, 8) << "after forget(), everything again";
}

}  // namespace
}  // namespace aw
