// What the window's viewer sees over the show's frame: a notice for 3 s, Alt+H's overlay in its
// place while it is up, and the moment the host must show the picture again by itself.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/WindowView.h"

namespace aw {
namespace {

TEST(WindowView, ANoticeShowsForThreeSecondsAndTheOverlayTakesItsPlace) {
    std::vector<std::uint8_t> pixels(320 * 200, 1);
    FrameView frame{pixels.data(), 320, 200, ScreenMode::ega320x200x16, {}, 7};
    frame.palette[1] = 1;
    frame.palette[15] = 63;
    WindowView view(false);
    const HostState state;
    const std::int64_t s = 1'000'000'000;
    EXPECT_EQ(view.frame(frame, state, 0).pixels, pixels.data());
    EXPECT_FALSE(view.nextChangeNs());

    view.notice("the window is too small", 10 * s);
    EXPECT_EQ(view.nextChangeNs(), 13 * s);
    const FrameView noticed = view.frame(frame, state, 11 * s);
    EXPECT_NE(noticed.pixels, pixels.data());
    EXPECT_NE(noticed.generation, frame.generation);

    // Alt+H's overlay is shown instead, and nothing changes by itself while it is up.
    view.overlay().toggle();
    const FrameView keys = view.frame(frame, state, 12 * s);
    EXPECT_NE(keys.generation, noticed.generation);
    EXPECT_FALSE(view.nextChangeNs());
    view.overlay().toggle();
    EXPECT_EQ(view.nextChangeNs(), 13 * s);

    // After the 3 s the picture is the show's own again, and no more change is due.
    const FrameView after = view.frame(frame, state, 13 * s);
    EXPECT_EQ(after.pixels, pixels.data());
    EXPECT_EQ(after.generation, frame.generation);
    EXPECT_FALSE(view.nextChangeNs());
}

}  // namespace
}  // namespace aw
