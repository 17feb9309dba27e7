// The lines AW_HOST_STATS=1 prints, word for word: the window and terminal tests and the README's
// measurements (docs/performance.md) read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/pace/HostStats.h"

namespace aw {
namespace {

// Times go to HostStats in nanoseconds; this is one millisecond of them.
constexpr std::int64_t ms = 1'000'000;

// What `fill` makes a HostStats print, started at wall time 0.
template <typename Fill>
std::string printed(Fill fill) {
    // open_memstream allocates the buffer and sets text and size when the stream is flushed or
    // closed, so both are read only after fclose, and the buffer is then freed here.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        // The inner block ends the HostStats before its stream is closed, so it never outlives the
        // FILE it was given.
        HostStats stats(out, 0);
        fill(stats);
    }
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

TEST(HostStats, EachHostsLinesInTheirOrderAndFormat) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which lets them convert to this plain function pointer and
        // sit in one table.
        void (*fill)(HostStats&);
        const char* expected;
    };
    // With no frame presented the first frame reads -1.0 and the mean 0.000, so a count of zero
    // must not be divided by.
    const Case cases[] = {
        {"no frame yet", [](HostStats& s) { s.report(); },
         "host stats: first frame -1.0 ms after start; 0 frames drawn, present 0.000 ms mean, 0.000 ms max\n"},
        {"the sharp window",
         [](HostStats& s) {
             // 1000000000 / 60 is cut to 16666666 ns, which still prints as 60.0 Hz.
             s.windowOpened("x11", "software", 1'000'000'000 / 60, 1280, 960);
             // The first-frame time is the end of the first present, 42 ms, not its start. The
             // presents last 2 ms and 1 ms, hence 1.500 mean and 2.000 max.
             s.framePresented(40 * ms, 42 * ms);
             s.pictureUploaded(2 * ms, 1280 * 960, 1280 * 960);  // the first picture: whole
             s.framePresented(50 * ms, 51 * ms);
             // This redraws 96 of 960 rows. With the whole picture before it, 1056 of 1920 rows
             // are drawn again, which is 55.0 %.
             s.pictureUploaded(ms, 1280 * 96, 1280 * 960);
             s.report();
         },
         "window host: x11 video, software renderer, 60.0 Hz frames, window 1280 x 960\n"
         "window host: 2 pictures converted and uploaded, 1.500 ms mean\n"
         "window host: 1 of them whole, 2.000 ms mean; 55.0 % of the pixels drawn again\n"
         "host stats: first frame 42.0 ms after start; 2 frames drawn, present 1.500 ms mean, 2.000 ms max\n"},
        {"the CRT look from Alt+C",
         [](HostStats& s) {
             s.crtLookOpened("OpenGL (ES 3.2, llvmpipe)");
             // Sorted, the times are 4, 5, 6 and 30 ms: with an even count the median is the upper
             // of the middle two, 6 ms. The mean is 45 / 4 = 11.250 ms.
             for (std::int64_t ns : {30 * ms, 4 * ms, 6 * ms, 5 * ms}) s.crtFrameDrawn(ns, 1000, 750);
             s.framePresented(0, 7 * ms);
             s.report();
         },
         "window host: the CRT look draws through OpenGL (ES 3.2, llvmpipe)\n"
         "window host: 4 frames in the CRT look at 1000 x 750: upload and shader 6.000 ms median, 11.250 ms mean, "
         "30.000 ms max\n"
         "host stats: first frame 7.0 ms after start; 1 frames drawn, present 7.000 ms mean, 7.000 ms max\n"},
        {"the terminal",
         [](HostStats& s) {
             // Bytes add up over the sent frames, 1000 + 234 = 1234; the held one adds only to its
             // own count.
             s.terminalFrameSent(1000);
             s.terminalFrameHeld();
             s.terminalFrameSent(234);
             s.terminalShows("sixel, 100 x 40 cells of 6 x 13 px; picture 100 x 35 cells at column 1 row 3, "
                             "600 x 450 px");
             s.report();
         },
         "terminal: sixel, 100 x 40 cells of 6 x 13 px; picture 100 x 35 cells at column 1 row 3, 600 x 450 px; "
         "2 frames sent (1234 bytes), 1 held back\n"
         "host stats: first frame -1.0 ms after start; 0 frames drawn, present 0.000 ms mean, 0.000 ms max\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(printed(c.fill), c.expected) << c.what;
}

TEST(HostStats, AwHostStatsTurnsThemOnUnlessEmptyOrZero) {
    setenv("AW_HOST_STATS", "0", 1);
    // The variable is set before this line because the default constructor takes its state from
    // it. wanted() reads the environment afresh at each call, as the changes below show.
    HostStats stats;
    EXPECT_FALSE(stats.on());
    EXPECT_FALSE(HostStats::wanted());
    setenv("AW_HOST_STATS", "1", 1);
    EXPECT_TRUE(HostStats::wanted());
    setenv("AW_HOST_STATS", "", 1);
    EXPECT_FALSE(HostStats::wanted());
    unsetenv("AW_HOST_STATS");
    EXPECT_FALSE(HostStats::wanted());
}

}  // namespace
}  // namespace aw
