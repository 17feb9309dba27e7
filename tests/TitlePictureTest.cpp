// The title picture the app icons and the window's icon are made from: the show's own finished
// title, every pixel through the title's palette, and the icon a square of it at its pixels.
#include <gtest/gtest.h>

#include <set>

#include "host/run/TitlePicture.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

// Keeps the screen and its colours at the title's finished moment.
struct TitleWatch : test::ShowHarness {
    TitleWatch() : ShowHarness(ScreenMode::text80x25) {}
    void onShowMoment(DisplayMachine& m, ShowMoment moment) override {
        if (moment != ShowMoment::pictureFinished || m.scene().name != "title") return;
        const FrameView frame = m.frame();
        width = frame.width;
        height = frame.height;
        pixels.assign(frame.pixels, frame.pixels + frame.pixelCount());
        colours = frame.rgb();
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint32_t, 16> colours{};
};

TEST(TitlePicture, IsTheFinishedTitleAndTheIconASquareOfItAroundTheName) {
    TitleWatch watch;
    watch.gateKeys = {"\x1b"};
    watch.runShow();
    ASSERT_EQ(watch.pixels.size(), 320u * 200u);

    const RgbPicture title = finishedTitlePicture();
    ASSERT_EQ(title.width, 320);
    ASSERT_EQ(title.height, 200);
    ASSERT_EQ(title.rgb.size(), watch.pixels.size());
    int wrong = 0;
    for (std::size_t i = 0; i < title.rgb.size(); ++i) {
        if (title.rgb[i] != watch.colours[watch.pixels[i]] && ++wrong <= 5) {
            ADD_FAILURE() << "pixel " << i % 320 << "," << i / 320 << " is " << std::hex << title.rgb[i];
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(title.rgb[0], 0x0000AAu);  // the blue background

    const IconPicture icon = titleIcon();
    ASSERT_EQ(icon.size, 64);
    ASSERT_EQ(icon.rgb.size(), 64u * 64u);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t c = icon.rgb[static_cast<std::size_t>(y) * 64 + x];
            colours.insert(c);
            if (c != title.rgb[static_cast<std::size_t>(68 + y) * 320 + 76 + x] && ++wrong <= 5) {
                ADD_FAILURE() << "icon pixel " << x << "," << y << " is not the title's";
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(colours.size(), 2u) << "the square holds the name over the background";
}

}  // namespace
}  // namespace aw
