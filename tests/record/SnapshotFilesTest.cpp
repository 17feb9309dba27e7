// Snapshot files read back: 4-bit palette PNGs holding the frame's 16 colours, whose pixels are
// exactly the screen's (or the screen scaled by the shared rule) in every mode and palette.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "display/DisplayMachine.h"
#include "host/outputs/PngWriter.h"
#include "host/outputs/SnapshotWriter.h"
#include "tests/record/RecordingDecode.h"

namespace aw::test {
namespace {

namespace fs = std::filesystem;

// What a PNG says of its pixels: IHDR's bit depth and colour type, and the PLTE's colours.
struct PngLayout {
    int bitDepth = 0, colourType = 0;
    std::vector<std::uint32_t> palette;
};

// Walks the file's chunks directly, because readPng expands everything to RGB and so hides the
// depth and palette. A file that can't be opened reads as no bytes and gives a layout of zeros.
PngLayout readLayout(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // char may be signed; without the cast a byte from 0x80 up would spread its sign over the
    // other bits when joined.
    auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    PngLayout layout;
    // Chunks start after the 8-byte signature. Twelve bytes is the smallest chunk: length, type
    // and checksum around an empty body.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::size_t length = std::size_t{byte(at)} << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::string type = bytes.substr(at + 4, 4);
        const std::size_t body = at + 8;
        if (type == "IHDR") {
            // Width and height take the first 8 bytes of the body.
            layout.bitDepth = byte(body + 8);
            layout.colourType = byte(body + 9);
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 3 <= length; i += 3) {
                layout.palette.push_back(std::uint32_t{byte(body + i)} << 16 | byte(body + i + 1) << 8 | byte(body + i + 2));
            }
        }
        // Skips the body and its 4-byte checksum: IHDR at 8 with 13 bytes of body puts the next
        // chunk at 33.
        at = body + length + 4;
    }
    return layout;
}

class SnapshotFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char name[] = "/tmp/aw-snapshot-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_;
};

TEST_F(SnapshotFiles, HoldTheScreenAsFourBitIndicesOverItsPalette) {
    DisplayMachine machine;
    machine.setStartupMode(ScreenMode::ega640x350x16);
    RasterSurface& s = machine.screen();
    struct Step {
        const char* what;
        std::function<void()> draw;
    };
    // The steps run in order on one machine and build on each other: the second only changes the
    // palette under the first one's drawing, and later ones switch the mode.
    const std::vector<Step> steps = {
        {"lines, an ellipse and a fill", [&] {
             s.drawLine({10, 10}, {600, 300}, 14);
             s.drawEllipse({320, 175}, 100, 3);
             s.drawBox({0, 0}, {639, 349}, 5);
             s.floodFill({20, 300}, 6, 5);
         }},
        {"two attributes showing one colour", [&] {
             // Both entries must still appear in the file's palette, which is compared entry by
             // entry, so a writer that merged equal colours would fail.
             s.setPaletteEntry(3, 36);
             s.setPaletteEntry(14, 36);
         }},
        {"320 x 200 in 16 colours", [&] {
             s.setScreenMode(ScreenMode::ega320x200x16);
             s.drawBox({20, 20}, {300, 180}, 9);
             s.setPixel({319, 199}, 15);
         }},
        {"320 x 200 in 4 colours", [&] {
             s.setScreenMode(ScreenMode::cga320x200x4);
             s.drawLine({0, 199}, {319, 0}, 2);
         }},
        {"the text mode", [&] {
             s.setScreenMode(ScreenMode::text80x25);
             machine.text().printText("Arc Weavers");
         }},
    };
    // Scale 0 expects the screen at its own size; 1 and 3 expect 640 x 480 and 1920 x 1440.
    for (int scale : {0, 1, 3}) {
        // The last step leaves the machine in text mode, and the first sets no mode itself, so
        // each scale has to start afresh.
        machine.setStartupMode(ScreenMode::ega640x350x16);
        SnapshotWriter writer(dir_ + "/scale-" + std::to_string(scale), scale);
        ASSERT_EQ(writer.prepare(), "");
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(std::string(steps[i].what) + ", scale " + std::to_string(scale));
            steps[i].draw();
            // The same row and name go to setScene and fileName, so the test looks for the file
            // under the scene it has just set.
            const int row = static_cast<int>(i) + 1;
            machine.setScene(row, steps[i].what);
            ASSERT_EQ(writer.write(machine), "");
            const std::string file = dir_ + "/scale-" + std::to_string(scale) + "/" +
                                     SnapshotWriter::fileName(row, steps[i].what, 1);

            const PngLayout layout = readLayout(file);
            EXPECT_EQ(layout.bitDepth, 4);
            EXPECT_EQ(layout.colourType, 3);  // palette
            const auto colours = machine.frame().rgb();
            EXPECT_EQ(layout.palette, std::vector<std::uint32_t>(colours.begin(), colours.end()));

            const Image got = readPng(file);
            const Image screen = screenImage(s);
            const Image want = scale == 0 ? screen : scaledReference(screen, scale);
            // Sizes are asserted first because firstDifference would accept another shape with the
            // same number of pixels.
            ASSERT_EQ(got.width, want.width);
            ASSERT_EQ(got.height, want.height);
            EXPECT_EQ(firstDifference(got.pixels, want.pixels, want.width), "");
        }
    }
}

// Any width (the last pixel of an odd row alone in its byte), and only the low 4 bits of an
// index: the bits above are the screen's own marks, never colours.
TEST_F(SnapshotFiles, IndexedPngsKeepTheLowFourBitsOfEveryPixelAtAnyWidth) {
    // Three of these have bits above the low four: 0x85 must read as 5, 0x1e as 14 and 0x40 as 0.
    // At width 3 a row takes a byte and a half, so each row ends in a half-used byte.
    const std::vector<std::uint8_t> indices = {0x85, 1, 15, 2, 0x1e, 0, 7, 0x40, 9};
    IndexedPicture picture{3, 3, indices.data(), {}};
    // Gives 16 different colours, from 0x400000 to 0x4F1E2D, whose channels rise at different
    // rates, so a wrong index or swapped channels changes the result.
    for (int i = 0; i < 16; ++i) picture.palette[i] = 0x010203u * static_cast<std::uint32_t>(i) + 0x400000u;
    const std::string file = dir_ + "/odd.png";
    ASSERT_EQ(writeIndexedPng(file, picture), "");
    const Image got = readPng(file);
    ASSERT_EQ(got.width, 3);
    ASSERT_EQ(got.height, 3);
    Rgb want;
    for (std::uint8_t index : indices) want.push_back(picture.palette[index & 15]);
    EXPECT_EQ(firstDifference(got.pixels, want, 3), "");
}

}  // namespace
}  // namespace aw::test
