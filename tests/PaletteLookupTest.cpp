// The pixel kernels on every path this processor runs (portable, SSSE3, AVX2): the palette lookup in
// each output layout, the column picking of a scaled row; scaled pictures and the parts of a
// picture a viewer draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/ScreenMode.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/ColumnGather.h"
#include "host/picture/PaletteLookup.h"
#include "host/picture/PictureSampling.h"

namespace aw {
namespace {

constexpr std::uint8_t kCanary = 0xA5;

// Attribute bytes of every value, the high bits included (only the low 4 bits choose).
std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(g());
    return v;
}

template <std::size_t N>
PixelTable<N> randomTable(unsigned seed) {
    const std::vector<std::uint8_t> bytes = randomBytes(16 * N, seed);
    std::array<typename PixelTable<N>::Pixel, 16> pixels{};
    for (int a = 0; a < 16; ++a)
        for (std::size_t k = 0; k < N; ++k) pixels[a][k] = bytes[a * N + k];
    return PixelTable<N>(pixels);
}

// Each path gives what the portable one gives, and that is table[a & 15]; nothing is written past
// the last pixel. Frames of every mode's size, and short runs from odd offsets for every tail.
template <std::size_t N>
void checkLayout() {
    const PixelTable<N> table = randomTable<N>(N);
    struct Run {
        std::size_t offset, count;
    };
    std::vector<Run> runs;
    for (int m = 0; m < kScreenModeCount; ++m) {
        const ModeInfo& mode = modeInfo(static_cast<ScreenMode>(m));
        runs.push_back({0, static_cast<std::size_t>(mode.width) * mode.height});
    }
    for (std::size_t offset = 0; offset < 4; ++offset)
        for (std::size_t count = 0; count <= 100; ++count) runs.push_back({offset, count});
    runs.push_back({1, 640 * 350 - 1});
    const std::vector<std::uint8_t> source = randomBytes(640 * 350 + 8, 7);

    for (const Run& run : runs) {
        const std::uint8_t* src = source.data() + run.offset;
        std::vector<std::uint8_t> portable(run.count * N);
        lookupPixels(SimdPath::portable, src, run.count, table, portable.data());
        for (std::size_t i = 0; i < run.count; ++i) {
            ASSERT_EQ(std::vector<std::uint8_t>(portable.begin() + i * N, portable.begin() + (i + 1) * N),
                      std::vector<std::uint8_t>(table[src[i] & 15].begin(), table[src[i] & 15].end()))
                << N << "-byte pixel " << i << " of " << run.count;
        }
        for (SimdPath path : availableSimdPaths()) {
            // Written from an odd offset too, with canaries after the end.
            std::vector<std::uint8_t> out(run.offset + run.count * N + 64, kCanary);
            lookupPixels(path, src, run.count, table, out.data() + run.offset);
            const std::vector<std::uint8_t> got(out.begin() + static_cast<std::ptrdiff_t>(run.offset),
                                                out.begin() + static_cast<std::ptrdiff_t>(run.offset + run.count * N));
            ASSERT_EQ(got, portable) << simdPathName(path) << ", " << N << "-byte pixels, " << run.count << " from offset "
                                     << run.offset;
            for (std::size_t i = run.offset + run.count * N; i < out.size(); ++i)
                ASSERT_EQ(out[i], kCanary) << simdPathName(path) << " wrote past the end, " << run.count << " pixels";
            for (std::size_t i = 0; i < run.offset; ++i) ASSERT_EQ(out[i], kCanary) << simdPathName(path);
        }
    }
}

TEST(PaletteLookup, EveryPathAndLayoutGivesThePortableLookup) {
    checkLayout<1>();
    checkLayout<3>();
    checkLayout<4>();
}

// Pairs of sizes: enlargements by whole and broken factors, the same size, shrinks slight and
// large, rows narrower than one shuffle.
struct Widths {
    int source, out;
};
constexpr Widths kWidths[] = {{640, 1280}, {320, 1280}, {640, 800}, {640, 1000}, {320, 640}, {640, 640}, {640, 600},
                              {640, 320}, {320, 193}, {17, 33},    {16, 16},    {5, 7},     {640, 1},   {1, 640}};

TEST(ColumnGather, EveryPathPicksTheColumnsOfTheSamplingRule) {
    for (const Widths w : kWidths) {
        std::vector<int> columns(static_cast<std::size_t>(w.out));
        for (int x = 0; x < w.out; ++x) columns[x] = sourceIndex(x, w.out, w.source);
        ColumnGather gather;
        gather.prepare(columns, w.source);
        EXPECT_EQ(gather.identity(), w.source == w.out) << w.source << " -> " << w.out;
        // The row ends where its memory ends: a read past it would be caught by the sanitizers.
        const std::vector<std::uint8_t> row = randomBytes(static_cast<std::size_t>(w.source), w.out);
        // The whole row, and parts that start and end inside a block of 16 and on its edges.
        const IndexRange parts[] = {{0, w.out}, {3, w.out - 5}, {16, 48}, {17, 18}, {w.out - 1, w.out}, {5, 5}};
        for (IndexRange part : parts) {
            part = {std::max(0, part.first), std::min(w.out, part.end)};
            if (part.end < part.first) continue;
            for (SimdPath path : availableSimdPaths()) {
                std::vector<std::uint8_t> out(static_cast<std::size_t>(part.size()) + 16, kCanary);
                gather.pick(path, row.data(), out.data(), part.first, part.end);
                for (int x = part.first; x < part.end; ++x) {
                    ASSERT_EQ(out[x - part.first], row[columns[x]]) << simdPathName(path) << ", " << w.source << " -> "
                                                                    << w.out << ", column " << x;
                }
                ASSERT_EQ(out[part.size()], kCanary) << simdPathName(path) << " wrote past column " << part.end;
            }
        }
    }
}

// A box of a scaled picture in rows of a longer pitch: every pixel is the table's entry for the
// attribute under its centre, nothing outside the box written.
template <std::size_t N>
void checkScaled(int sw, int sh, int ow, int oh, PixelBox box) {
    const std::vector<std::uint8_t> attributes = randomBytes(static_cast<std::size_t>(sw) * sh, sw + sh);
    const PixelTable<N> table = randomTable<N>(ow);
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(ow) * N + 12;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * oh, kCanary);
    SamplingGrid grid;
    grid.prepare(sw, sh, ow, oh);
    renderScaled(grid, attributes.data(), table, out.data() + box.rows.first * pitch + box.columns.first * N, pitch, box);
    for (int y = 0; y < oh; ++y) {
        const std::uint8_t* row = out.data() + y * pitch;
        for (int x = 0; x < ow; ++x) {
            const bool inside = x >= box.columns.first && x < box.columns.end && y >= box.rows.first && y < box.rows.end;
            const std::uint8_t a = attributes[static_cast<std::size_t>(sourceIndex(y, oh, sh)) * sw + sourceIndex(x, ow, sw)];
            for (std::size_t k = 0; k < N; ++k) {
                ASSERT_EQ(row[x * N + k], inside ? table[a & 15][k] : kCanary)
                    << sw << "x" << sh << " -> " << ow << "x" << oh << " at " << x << "," << y;
            }
        }
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(ow) * N; i < pitch; ++i) ASSERT_EQ(row[i], kCanary) << "row " << y;
    }
}

TEST(ScaledPicture, EveryPixelShowsTheAttributeUnderItsCentreInEachLayout) {
    for (const auto [sw, sh, ow, oh] : {std::array{640, 350, 1280, 960}, std::array{320, 200, 1280, 960},
                                        std::array{640, 350, 800, 600}, std::array{640, 350, 640, 350},
                                        std::array{320, 200, 333, 251}, std::array{640, 350, 160, 120}}) {
        for (const PixelBox box : {PixelBox{{0, ow}, {0, oh}}, PixelBox{{ow / 3 + 1, ow / 2 + 7}, {oh / 4 + 1, oh / 2}}}) {
            checkScaled<1>(sw, sh, ow, oh, box);
            checkScaled<3>(sw, sh, ow, oh, box);
            checkScaled<4>(sw, sh, ow, oh, box);
        }
    }
}

// A viewer that redraws only the boxes it is given keeps showing the newest picture's colours,
// and the boxes are tight: each band's box has a change on each of its four edges.
TEST(ChangedRegions, RedrawingTheBoxesAloneKeepsTheViewerUpToDate) {
    DisplayMachine machine;
    RasterSurface& s = machine.screen();
    s.powerOn(ScreenMode::ega640x350x16);
    ChangedRegions regions;
    std::vector<std::uint32_t> shown;
    const auto take = [&] {
        const FrameView frame = machine.frame();
        const auto rgb = frame.rgb();
        const auto colour = [&](int x, int y) { return rgb[frame.at(x, y) & 15]; };
        const std::vector<PixelBox> boxes = regions.take(frame);
        shown.resize(frame.pixelCount(), 0xFFFFFFFF);
        std::vector<bool> changed(frame.pixelCount());
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) changed[y * frame.width + x] = shown[y * frame.width + x] != colour(x, y);
        for (const PixelBox& b : boxes) {
            for (int y = b.rows.first; y < b.rows.end; ++y)
                for (int x = b.columns.first; x < b.columns.end; ++x) shown[y * frame.width + x] = colour(x, y);
        }
        int stale = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) stale += shown[y * frame.width + x] != colour(x, y);
        EXPECT_EQ(stale, 0) << "pixels changed outside every box";
        for (const PixelBox& b : boxes) {
            if (b == PixelBox{{0, frame.width}, {0, frame.height}}) continue;
            EXPECT_EQ(b.rows.first / ChangedRegions::kBandRows, (b.rows.end - 1) / ChangedRegions::kBandRows);
            const auto any = [&](int x0, int x1, int y0, int y1) {
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (changed[y * frame.width + x]) return true;
                return false;
            };
            const IndexRange c = b.columns, r = b.rows;
            EXPECT_TRUE(any(c.first, c.end, r.first, r.first + 1) && any(c.first, c.end, r.end - 1, r.end) &&
                        any(c.first, c.first + 1, r.first, r.end) && any(c.end - 1, c.end, r.first, r.end))
                << "a box wider than its changes";
        }
        return boxes.size();
    };
    EXPECT_EQ(take(), 1u) << "the first picture is drawn whole";
    EXPECT_EQ(take(), 0u) << "nothing changed";
    s.setPixel(Point(0, 0), 3);
    s.setPixel(Point(639, 349), 4);
    EXPECT_EQ(take(), 2u);
    s.drawLine({5, 20}, {630, 30}, 5);
    s.drawEllipse({320, 175}, 100, 6);
    s.drawLine({300, 0}, {303, 349}, 7);
    take();
    s.setPixel(Point(8, 8), 5);  // and back: nothing to draw
    s.setPixel(Point(8, 8), 0);
    EXPECT_EQ(take(), 0u);
    s.setPaletteEntry(6, 9);  // the ellipse alone changes colour
    EXPECT_GT(take(), 1u);
    s.setPaletteEntry(12, 9);  // an attribute no pixel shows
    EXPECT_EQ(take(), 0u);
    for (int a = 1; a <= ChangedRegions::kMostRecoloured + 1; ++a) s.setPaletteEntry(a, 63 - a);
    EXPECT_EQ(take(), 1u) << "many registers at once redraw all";
    s.setPixel(Point(100, 100), 2);
    regions.forget();
    EXPECT_EQ(take(), 1u) << "after forget()";
    s.powerOn(ScreenMode::ega320x200x16);
    shown.clear();
    EXPECT_EQ(take(), 1u) << "a new size";
}

}  // namespace
}  // namespace aw
