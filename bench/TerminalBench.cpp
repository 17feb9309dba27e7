// Encoding one frame for the terminal, as the terminal host does for every picture it sends: the
// finished Four Circles and a dense Bouncing Line, as a sixel image (at the screen's own 640 x 350,
// at 640 x 480, the 4:3 shape, and at the sizes a terminal of 160 x 51 cells gets: 1066 x 800 in
// cells of 8 x 16, 1333 x 1000 in cells of 10 x 20, 2133 x 1600 in tmux's 16 x 32), as symbols
// over 160 x 50 cells (every cell written, as after a refit), and as the PNG that kitty and iTerm2
// get; and the piece of a typical change, one band of cells across the picture (48 rows at 8 x 16,
// 60 at 10 x 20: whole cells and whole sixel bands). Beside our sixel, libsixel's img2sixel on the
// same pictures (16 colours, no dithering, its smallest encoding), where it is installed. Goals: sixel at 640 x 350 within 5 ms,
// symbols at 160 x 50 within 2 ms. Beside them, the same frames through libchafa's own encoders
// (its default threads; the picture handed over as RGBA at the size to show), which the host
// does not use for the pictures: see docs/terminal.md.
#include <benchmark/benchmark.h>
#include <chafa.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/picture/PictureSampling.h"
#include "host/terminal/ImageEncoders.h"
#include "host/terminal/SymbolPicture.h"
#include "bench/PatternPicture.h"
#include "patterns/Patterns.h"

namespace {

using aw::FrameView;
using aw::bench::Picture;

Picture picture(void (*pattern)(aw::ShowContext&), int linesBeforeKey) {
    return aw::bench::patternPicture(pattern, linesBeforeKey);
}

const Picture& fourCircles() {
    static const Picture p = picture(aw::fourCircles, 0);
    return p;
}
const Picture& bouncingLine() {
    static const Picture p = picture(aw::bouncingLine, 3000);
    return p;
}

const Picture& pictureOf(int which) { return which == 0 ? fourCircles() : bouncingLine(); }
const char* nameOf(int which) { return which == 0 ? "four circles" : "bouncing line"; }

void BM_Sixel(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    aw::SixelImage sixel;
    std::string out;
    for (auto _ : state) {
        out.clear();
        sixel.encode(frame, width, height, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetLabel(nameOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Sixel)->Args({0, 640, 350})->Args({1, 640, 350})->Args({0, 640, 480})->Args({1, 640, 480})
    ->Args({0, 1066, 800})->Args({1, 1066, 800})->Args({0, 1333, 1000})->Args({1, 1333, 1000})
    ->Args({0, 2133, 1600})->Args({1, 2133, 1600})->Unit(benchmark::kMillisecond);

// One band of `rows` rows across the middle of the picture at width x height.
aw::PixelBox band(int width, int height, int rows) {
    const int first = height / 2 / rows * rows;
    return {{0, width}, {first, std::min(height, first + rows)}};
}

void BM_SixelBand(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    const aw::PixelBox box = band(width, height, static_cast<int>(state.range(3)));
    aw::SixelImage sixel;
    std::string out;
    for (auto _ : state) {
        out.clear();
        sixel.encode(frame, width, height, box, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetLabel(nameOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SixelBand)->Args({0, 1066, 800, 48})->Args({1, 1066, 800, 48})->Args({0, 1333, 1000, 60})
    ->Args({1, 1333, 1000, 60})->Unit(benchmark::kMicrosecond);

// The bytes of libsixel's img2sixel for the picture at width x height (16 colours, no dithering,
// its smallest encoding), the time being its whole run, the program's start included.
void BM_Libsixel(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    if (std::system("command -v img2sixel > /dev/null 2>&1") != 0) {
        state.SkipWithError("img2sixel is not installed (Debian's libsixel-bin)");
        return;
    }
    char path[] = "/tmp/aw-bench-XXXXXX";
    const int fd = mkstemp(path);
    std::FILE* ppm = fdopen(fd, "wb");
    std::fprintf(ppm, "P6\n%d %d\n255\n", width, height);
    const std::vector<std::uint32_t> rgb = aw::renderScaledRgb(frame, width, height);
    for (std::uint32_t c : rgb) {
        const unsigned char p[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c)};
        std::fwrite(p, 1, 3, ppm);
    }
    std::fclose(ppm);
    const std::string command = std::string("img2sixel -p 16 -d none -E size ") + path;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* run = popen(command.c_str(), "r");
        char buf[65536];
        bytes = 0;
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, run)) > 0;) bytes += n;
        pclose(run);
    }
    unlink(path);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(nameOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Libsixel)->Args({0, 640, 480})->Args({1, 640, 480})->Args({0, 1066, 800})->Args({1, 1066, 800})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Symbols(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const auto depth = static_cast<aw::ColourDepth>(state.range(1));
    const auto split = static_cast<aw::CellSplit>(state.range(2));
    aw::SymbolPicture symbols(depth, split);
    std::string out;
    for (auto _ : state) {
        out.clear();
        symbols.forget();
        symbols.draw(frame, 1, 1, 160, 50, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    static const char* kDepths[] = {"truecolor", "256", "16"};
    static const char* kSplits[] = {"halves", "quadrants", "sextants"};
    state.SetLabel(std::string(nameOf(static_cast<int>(state.range(0)))) + ", " + kDepths[state.range(1)] + ", " +
                   kSplits[state.range(2)]);
}
BENCHMARK(BM_Symbols)->Args({0, 0, 2})->Args({1, 0, 2})->Args({1, 1, 2})->Args({1, 2, 2})->Args({1, 0, 1})
    ->Args({1, 0, 0})->Unit(benchmark::kMillisecond);

void BM_KittyPng(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    aw::PngImage png;
    std::string out;
    for (auto _ : state) {
        out.clear();
        aw::appendKittyImage(png.encode(frame, 640, 480), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetLabel(nameOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_KittyPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// kitty's image at a terminal's size, whole (range 3: 0) or one band of that many rows as a piece.
void BM_KittyAtSize(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    const int rows = static_cast<int>(state.range(3));
    const aw::PixelBox box = rows ? band(width, height, rows) : aw::PixelBox{{0, width}, {0, height}};
    aw::PngImage png;
    std::string out;
    for (auto _ : state) {
        out.clear();
        aw::appendKittyPiece(png.encode(frame, width, height, box), 0, box.rows.first, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.SetLabel(nameOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_KittyAtSize)->Args({0, 1066, 800, 0})->Args({1, 1066, 800, 0})->Args({0, 1066, 800, 48})
    ->Args({1, 1066, 800, 48})->Args({1, 1333, 1000, 0})->Args({1, 1333, 1000, 60})->Unit(benchmark::kMillisecond);

// canvas: 0 truecolor, 1 the 256 colours; pixel mode as libchafa numbers them.
void BM_Chafa(benchmark::State& state) {
    const FrameView& frame = pictureOf(static_cast<int>(state.range(0))).frame;
    const auto pixelMode = static_cast<ChafaPixelMode>(state.range(1));
    const int width = static_cast<int>(state.range(2)), height = static_cast<int>(state.range(3));
    const bool symbols = pixelMode == CHAFA_PIXEL_MODE_SYMBOLS;
    const int columns = symbols ? width : 80, rows = symbols ? height : 30;
    // The picture as RGBA at the size it is shown (for the symbols, 8 x 8 pixels a cell).
    const int pw = symbols ? width * 8 : width, ph = symbols ? height * 8 : height;
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(pw) * ph);
    const auto rgb = frame.rgb();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const std::uint32_t c = rgb[frame.at(aw::sourceIndex(x, pw, frame.width), aw::sourceIndex(y, ph, frame.height))];
            rgba[static_cast<std::size_t>(y) * pw + x] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns, rows);
    chafa_canvas_config_set_pixel_mode(config, pixelMode);
    chafa_canvas_config_set_canvas_mode(config, state.range(4) ? CHAFA_CANVAS_MODE_INDEXED_256 : CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    if (!symbols) chafa_canvas_config_set_cell_geometry(config, width / columns, height / rows);
    ChafaSymbolMap* map = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                                   CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SEXTANT));
    chafa_canvas_config_set_symbol_map(config, map);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    const gchar* environment[] = {"TERM=xterm-256color", "COLORTERM=truecolor", nullptr};
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), const_cast<gchar**>(environment));
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\033P%1;%2;%3q", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_SIXELS, "\033\\", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                            "\033_Ga=T,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\033\\", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_KITTY_IMAGE, "\033_Gm=0\033\\", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMAGE_CHUNK, "\033_Gm=1;", nullptr);
    chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_KITTY_IMAGE_CHUNK, "\033\\", nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, reinterpret_cast<const guint8*>(rgba.data()),
                                     pw, ph, pw * 4);
        GString* out = chafa_canvas_print(canvas, info);
        bytes = out->len;
        g_string_free(out, TRUE);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::string(nameOf(static_cast<int>(state.range(0)))) + (state.range(4) ? ", 256" : ", truecolor"));
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_symbol_map_unref(map);
    chafa_canvas_config_unref(config);
}
BENCHMARK(BM_Chafa)
    ->Args({0, CHAFA_PIXEL_MODE_SIXELS, 640, 480, 0})
    ->Args({1, CHAFA_PIXEL_MODE_SIXELS, 640, 480, 0})
    ->Args({1, CHAFA_PIXEL_MODE_SIXELS, 640, 480, 1})
    ->Args({0, CHAFA_PIXEL_MODE_KITTY, 640, 480, 0})
    ->Args({0, CHAFA_PIXEL_MODE_SYMBOLS, 160, 50, 0})
    ->Args({1, CHAFA_PIXEL_MODE_SYMBOLS, 160, 50, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
