// Flashing light at 640 x 350: the flash guard's work for one shown frame (goal: within 0.1 ms),
// and the analyser's for one frame of a palette animation over the whole picture (the report's
// costliest frames; the whole show's report goal is 10 s on one core). The picture is Bouncing
// Line's after 3000 lines, every attribute on it; each frame turns its palette by one register,
// as a palette cycle does, and in the "drawing" rows also changes a short run of pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/PatternPicture.h"
#include "host/flash/FlashAnalyser.h"
#include "host/flash/FlashGuard.h"
#include "patterns/Patterns.h"

namespace {

using aw::FrameView;
using aw::bench::Picture;

constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

const Picture& lines() {
    static const Picture p = aw::bench::patternPicture(aw::bouncingLine, 3000);
    return p;
}

// Frame `i` of the animation: the palette turned by i registers, and with `drawing`, a run of
// pixels changed.
FrameView frameAt(Picture& picture, std::int64_t i, bool drawing) {
    FrameView f = picture.frame;
    f.pixels = picture.pixels.data();
    for (int a = 1; a < 16; ++a) f.palette[a] = picture.frame.palette[1 + (a - 1 + i) % 15];
    if (drawing) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t& pixel = picture.pixels[static_cast<std::size_t>(i % 350) * f.width + 100 + x];
            pixel = static_cast<std::uint8_t>((pixel + 1) & 15);
        }
    }
    f.generation = static_cast<std::uint64_t>(i + 1);
    return f;
}

void BM_FlashGuardFrame(benchmark::State& state) {
    Picture picture = lines();
    const bool drawing = state.range(0) != 0;
    aw::FlashGuard guard(true);
    std::int64_t i = 0;
    for (auto _ : state) {
        const FrameView shown = guard.show(frameAt(picture, i, drawing), i * kFrameNs);
        benchmark::DoNotOptimize(shown.generation);
        ++i;
    }
    state.SetLabel(drawing ? "palette and drawing" : "palette");
}
BENCHMARK(BM_FlashGuardFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_FlashAnalyserFrame(benchmark::State& state) {
    Picture picture = lines();
    aw::FlashAnalyser analyser;
    std::int64_t i = 0;
    for (auto _ : state) {
        const aw::FlashCounts counts = analyser.add(frameAt(picture, i, false));
        benchmark::DoNotOptimize(counts.general);
        ++i;
    }
}
BENCHMARK(BM_FlashAnalyserFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
