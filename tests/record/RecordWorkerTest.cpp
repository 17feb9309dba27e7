// The worker between the show and a recording's writer: every picture queued reaches the writer
// in order with its frame, however far the writer falls behind; pictures that only change colours
// say so; the end comes once, after the last picture, and a discarded recording gets none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "host/record/RecordWorker.h"

namespace aw::test {
namespace {

struct Seen {
    std::uint8_t firstAttribute;
    std::uint32_t firstColour;
    std::int64_t index;
    bool sameAttributes;
};

// A writer slower than the show: each picture takes a while.
class SlowWriter : public PictureWriter {
public:
    std::string picture(const ScreenPicture& p, std::int64_t index, bool sameAttributes) override {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        seen.push_back({p.attributes.at(0), p.rgb[0], index, sameAttributes});
        return {};
    }
    std::string end(std::int64_t endIndex) override {
        ends.push_back(endIndex);
        return {};
    }
    std::vector<Seen> seen;
    std::vector<std::int64_t> ends;
};

// Screen pictures for the pushes: attributes that change every 4th picture, colours every time.
struct Screen {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(64 * 48, 0);
    FrameView view(int k) {
        if (k % 4 == 0) pixels.assign(pixels.size(), static_cast<std::uint8_t>(k / 4 % 16));
        FrameView v{pixels.data(), 64, 48};
        v.palette[0] = static_cast<std::uint8_t>(k % 64);
        return v;
    }
};

TEST(RecordWorker, EveryPictureReachesTheWriterInOrderThenTheEnd) {
    for (const QueueLimit limit : {kWatchedQueue, QueueLimit{1 << 20, 3}}) {
        SCOPED_TRACE(limit.pictures);
        SlowWriter writer;
        InterruptGrace grace(std::chrono::milliseconds(800));
        RecordWorker worker(writer, limit, grace);
        worker.start();
        Screen screen;
        const int pictures = 300;
        for (int k = 0; k < pictures; ++k) {
            ASSERT_EQ(worker.waitForRoom(), 0);
            ASSERT_EQ(worker.push(screen.view(k), 2 * k), "");
        }
        ASSERT_EQ(worker.finish(2 * pictures + 5), "");
        ASSERT_EQ(writer.seen.size(), static_cast<std::size_t>(pictures)) << "pictures lost";
        for (int k = 0; k < pictures; ++k) {
            const Seen& s = writer.seen[k];
            EXPECT_EQ(s.index, 2 * k);
            EXPECT_EQ(s.firstAttribute, k / 4 % 16) << k;
            EXPECT_EQ(s.firstColour, egaToRgb(static_cast<std::uint8_t>(k % 64))) << k;
            EXPECT_EQ(s.sameAttributes, k % 4 != 0) << k;
        }
        EXPECT_EQ(writer.ends, std::vector<std::int64_t>{2 * pictures + 5});
        EXPECT_EQ(worker.picturesWritten(), pictures);
        EXPECT_EQ(worker.queuedBytes(), 0u);
    }
}

TEST(RecordWorker, ADiscardedRecordingGetsNoEnd) {
    SlowWriter writer;
    InterruptGrace grace(std::chrono::milliseconds(800));
    {
        RecordWorker worker(writer, kUnwatchedQueue, grace);
        worker.start();
        Screen screen;
        for (int k = 0; k < 20; ++k) ASSERT_EQ(worker.push(screen.view(k), k), "");
    }  // destroyed without finish()
    EXPECT_TRUE(writer.ends.empty());
    EXPECT_LE(writer.seen.size(), 20u);
}

}  // namespace
}  // namespace aw::test
