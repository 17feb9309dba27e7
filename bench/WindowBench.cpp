// The window's work for one frame, without the window: the sharp picture's conversion at 2x of a
// frame where little changed (Bouncing Line a few lines further on, as while it draws at speed
// 1), as the window's surface takes it (ChangedRegions, then each changed box through the palette
// at the size shown); a frame of the CRT look drawn on the CPU at 1280 x 960 (CrtCpuLook) whole,
// in both presets and on every vector path, and drawn again where the same small change reaches.
// Goals: the whole present at 2x within 0.5 ms (this is its conversion), a CRT frame within 5 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/crt/CrtCpuLook.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/FrameColours.h"
#include "host/picture/PictureSampling.h"
#include "bench/PatternPicture.h"
#include "patterns/Patterns.h"

namespace {

using aw::FrameView;
using aw::bench::Picture;

// Bouncing Line after `lines` lines.
Picture bouncingLine(int lines) { return aw::bench::patternPicture(aw::bouncingLine, lines); }

// Two pictures shown in turn, the second with four more lines across the first (as Bouncing Line
// adds in a frame at speed 1): each frame draws again what differs from the last.
const Picture& linesBefore() {
    static const Picture a = bouncingLine(3000);
    return a;
}
const Picture& linesAfter() {
    static const Picture b = [] {
        Picture p = linesBefore();
        p.frame.pixels = p.pixels.data();
        for (int line = 0; line < 4; ++line) {
            for (int t = 0; t < 400; ++t) {
                const int x = 40 + 50 * line + t, y = 20 + line * 30 + t / 2;
                std::uint8_t& pixel = p.pixels[static_cast<std::size_t>(y) * p.frame.width + x];
                pixel = static_cast<std::uint8_t>((pixel + 5) & 15);
            }
        }
        return p;
    }();
    return b;
}

void BM_SharpPresentChanges2x(benchmark::State& state) {
    const Picture &a = linesBefore(), &b = linesAfter();
    constexpr int kOutW = 1280, kOutH = 960;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kOutW) * kOutH);
    aw::ChangedRegions regions;
    aw::SamplingGrid grid;
    std::uint64_t generation = 0;
    regions.take(a.frame);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        FrameView frame = (generation % 2 == 0 ? b : a).frame;
        frame.generation = ++generation;
        grid.prepare(frame.width, frame.height, kOutW, kOutH);
        const aw::PixelTable<4> colours = aw::rgbPixels(frame);
        for (const aw::PixelBox& changed : regions.take(frame)) {
            const aw::PixelBox box = grid.outputBox(changed, 16);
            if (box.empty()) continue;
            auto* at = reinterpret_cast<std::uint8_t*>(out.data() + box.rows.first * kOutW + box.columns.first);
            aw::renderScaled(grid, frame.pixels, colours, at, kOutW * 4, box);
            pixels += static_cast<std::int64_t>(box.columns.size()) * box.rows.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["changed_share"] =
        static_cast<double>(pixels) / static_cast<double>(state.iterations()) / (kOutW * kOutH);
}
BENCHMARK(BM_SharpPresentChanges2x)->Unit(benchmark::kMicrosecond);

// range(0): the path (an index into availableCrtCpuPaths()); range(1): 0 crt, 1 crt-soft.
void BM_CrtCpuFrame1280x960(benchmark::State& state) {
    static const Picture picture = bouncingLine(3000);
    const aw::CrtCpuPath path = aw::availableCrtCpuPaths()[static_cast<std::size_t>(state.range(0))];
    aw::LookChoice look;
    aw::chooseLook(look, state.range(1) == 0 ? "crt" : "crt-soft");
    state.SetLabel(std::string(aw::crtCpuPathName(path)) + (state.range(1) == 0 ? ", crt" : ", crt-soft"));
    aw::CrtCpuLook crt(path);
    std::vector<std::uint32_t> out(1280 * 960);
    for (auto _ : state) {
        crt.draw(picture.frame, look, 1280, 960, out.data(), 1280);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 960);
}
// The CRT look of the two pictures in turn, each drawn again only where its changes reach.
void BM_CrtCpuRedraw1280x960(benchmark::State& state) {
    const Picture &a = linesBefore(), &b = linesAfter();
    aw::LookChoice look;
    aw::chooseLook(look, state.range(0) == 0 ? "crt" : "crt-soft");
    state.SetLabel(state.range(0) == 0 ? "crt" : "crt-soft");
    aw::CrtCpuLook crt;
    aw::ChangedRegions regions;
    std::vector<std::uint32_t> out(1280 * 960);
    std::vector<aw::CrtBox> changed, drawn;
    crt.draw(a.frame, look, 1280, 960, out.data(), 1280);
    regions.take(a.frame);
    std::uint64_t generation = 0;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        FrameView frame = (generation % 2 == 0 ? b : a).frame;
        frame.generation = ++generation;
        changed.clear();
        for (const aw::PixelBox& box : regions.take(frame)) {
            changed.push_back({box.columns.first, box.rows.first, box.columns.end, box.rows.end});
        }
        crt.redraw(frame, look, 1280, 960, out.data(), 1280, changed, drawn);
        for (const aw::CrtBox& box : drawn) pixels += static_cast<std::int64_t>(box.x1 - box.x0) * (box.y1 - box.y0);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["drawn_share"] = static_cast<double>(pixels) / static_cast<double>(state.iterations()) / (1280 * 960);
}
BENCHMARK(BM_CrtCpuRedraw1280x960)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK(BM_CrtCpuFrame1280x960)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(aw::availableCrtCpuPaths().size()) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
