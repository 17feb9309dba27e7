// Recordings read back frame by frame: the lossless video holds exactly the scaled screen of every
// frame; the GIF shows the same pictures at the right hundredth; a real run ends on its snapshot.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "display/DisplayMachine.h"
#include "host/flash/FlashGuard.h"
#include "host/outputs/FrameSink.h"
#include "host/picture/FrameScaler.h"
#include "host/record/GifRecorder.h"
#include "host/record/Recorder.h"
#include "tests/record/RecordingDecode.h"

namespace aw::test {
namespace {

namespace fs = std::filesystem;

std::uint64_t hashOf(const Rgb& pixels) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/aw-record-test-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string operator/(const std::string& file) const { return path_ + "/" + file; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct GifFrameCheck {
    std::uint64_t hash;
    int start, delay;
};

// The GIF against the frames it was made from (their hashes, 60 a second):
// - each GIF picture starting at T shows the last frame that starts before T + 2/100 s (a frame
//   shown for less than that gives way to the next);
// - a frame starting 2/100 s or more into a picture is that picture (no change is lost);
// - the delays add up to the run's length, and none is shorter than 2/100 s.
void expectGifMatchesFrames(const std::vector<GifFrameCheck>& gif, const std::vector<std::uint64_t>& frames) {
    ASSERT_FALSE(gif.empty());
    ASSERT_FALSE(frames.empty());
    const int n = static_cast<int>(frames.size());
    for (std::size_t k = 0; k < gif.size(); ++k) {
        EXPECT_GE(gif[k].delay, 2) << "picture " << k;
        int j = 0;
        while (j + 1 < n && hundredthsAt(j + 1) < gif[k].start + 2) ++j;
        EXPECT_EQ(gif[k].hash, frames[j]) << "picture " << k << " at " << gif[k].start << "/100 s should show frame " << j;
    }
    std::size_t k = 0;
    for (int i = 0; i < n; ++i) {
        const int t = hundredthsAt(i);
        while (k + 1 < gif.size() && gif[k + 1].start <= t) ++k;
        if (t >= gif[k].start + 2) {
            EXPECT_EQ(frames[i], gif[k].hash) << "frame " << i << " is missing from the GIF";
        }
    }
    const int total = gif.back().start + gif.back().delay;
    EXPECT_EQ(total, std::max(hundredthsAt(n), gif.back().start + 2));
}

std::vector<GifFrameCheck> readGif(const std::string& path, int scale, Rgb* last = nullptr) {
    std::vector<GifFrameCheck> pictures;
    const GifMovie movie = decodeGif(path, [&](const GifPicture& p) {
        pictures.push_back({hashOf(p.pixels), p.start, p.delay});
        if (last) *last = p.pixels;
    });
    EXPECT_EQ(movie.error, "");
    EXPECT_EQ(movie.width, 640 * scale);
    EXPECT_EQ(movie.height, 480 * scale);
    EXPECT_TRUE(movie.loops);
    return pictures;
}

// The video's picture at each 1/60 s; `stored`: how many frames the file holds for them.
std::vector<std::uint64_t> readVideo(const std::string& path, int scale, Rgb* last = nullptr, int* stored = nullptr) {
    std::vector<std::uint64_t> hashes;
    const int count = decodeVideo(path, 640 * scale, 480 * scale, [&](const Rgb& f) {
        hashes.push_back(hashOf(f));
        if (last) *last = f;
    });
    EXPECT_GT(count, 0) << "ffmpeg could not decode " << path;
    if (stored) *stored = count;
    return hashes;
}

TEST(FrameScaler, ShowsEveryModeAtFourByThreeWithNoSourceRowOrColumnLost) {
    struct Case {
        int sourceW, sourceH, scale;
    };
    for (const Case c : {Case{640, 350, 1}, Case{640, 350, 2}, Case{320, 200, 1}, Case{320, 200, 3}}) {
        const FrameScaler scaler(c.scale);
        ASSERT_EQ(scaler.width(), 640 * c.scale);
        ASSERT_EQ(scaler.height(), 480 * c.scale);
        for (auto [outSize, sourceSize] : {std::pair{scaler.width(), c.sourceW}, std::pair{scaler.height(), c.sourceH}}) {
            // Each source line is shown floor or ceil(outSize / sourceSize) times, in order.
            std::vector<int> shown(sourceSize, 0);
            int previous = 0;
            for (int o = 0; o < outSize; ++o) {
                const int s = sourceIndex(o, outSize, sourceSize);
                ASSERT_GE(s, previous);
                ASSERT_LT(s, sourceSize);
                ++shown[s];
                previous = s;
            }
            const int lo = outSize / sourceSize, hi = (outSize + sourceSize - 1) / sourceSize;
            for (int s = 0; s < sourceSize; ++s) {
                EXPECT_TRUE(shown[s] == lo || shown[s] == hi) << sourceSize << " -> " << outSize << " line " << s;
            }
        }
    }
}

// Drives a recorder by hand through every screen mode, palette-only changes, unchanged frames,
// changes that show nothing new, changes on consecutive frames and a change after the last frame.
class RecordedMachine {
public:
    // `guard`: the pictures expected are what a flash guard of its own shows at each frame's time.
    explicit RecordedMachine(int scale, bool guard = false) : scale_(scale), guard_(guard) {
        machine.setStartupMode(ScreenMode::ega640x350x16);
    }

    DisplayMachine machine;

    void run(FrameSink& sink) {
        RasterSurface& s = machine.screen();
        const std::vector<std::function<void()>> steps = {
            [&] { s.drawLine({10, 10}, {600, 300}, 14); s.drawEllipse({320, 175}, 100, 3); },
            [] {}, [] {}, [] {},
            [&] { s.setPaletteEntry(3, 36); },                       // colours only
            [&] { s.setPixel({5, 5}, 12); },
            [&] { s.setPixel({5, 5}, 12); },                        // counted, but nothing new
            [&] { s.setPixel({6, 5}, 12); },
            [&] { s.setPixel({7, 5}, 12); },                        // on consecutive frames
            [] {},
            [&] { s.setScreenMode(ScreenMode::ega320x200x16); s.drawBox({20, 20}, {300, 180}, 9); },
            [] {},
            [&] { s.setPaletteEntry(9, 12); },
            [] {},
            [&] { s.setScreenMode(ScreenMode::cga320x200x4); s.drawLine({0, 199}, {319, 0}, 2); },
            [] {},
            [&] { s.setScreenMode(ScreenMode::text80x25); machine.text().printText("Arc Weavers"); },
            [] {},
            [&] { s.setScreenMode(ScreenMode::ega640x350x16); s.drawBox({0, 0}, {639, 349}, 5); s.floodFill({320, 175}, 6, 5); },
        };
        std::int64_t index = 0;
        auto take = [&] {
            sink.frame(machine, index);
            expected.push_back(expectedAt(index++));
        };
        for (const auto& step : steps) {
            step();
            take();
        }
        for (int i = 0; i < 12; ++i) {  // a change every frame
            s.drawLine({0, i * 20}, {639, 349 - i * 20}, i + 1);
            take();
        }
        for (int i = 0; i < 100; ++i) take();  // a long still
        s.setPixel({100, 100}, 15);  // drawn after the last frame: the recording must end on it
        expected.push_back(expectedAt(index));
    }

    std::vector<std::uint64_t> expected;

private:
    std::uint64_t expectedAt(std::int64_t index) {
        const FrameView view = guard_.show(frameOf(machine.screen()), index * 1'000'000'000 / 60);
        Image shown{view.width, view.height, Rgb(view.pixelCount())};
        const auto rgb = view.rgb();
        for (std::size_t i = 0; i < shown.pixels.size(); ++i) shown.pixels[i] = rgb[view.pixels[i]];
        return hashOf(scaledReference(shown, scale_).pixels);
    }

    int scale_;
    FlashGuard guard_;
};

TEST(Recorder, LosslessVideoHoldsEveryFrameOfEveryModeExactly) {
    TempDir dir;
    for (int scale : {1, 2}) {
        const std::string path = dir / ("run" + std::to_string(scale) + ".mkv");
        std::string error;
        auto recorder = openRecorder(path, scale, error);
        ASSERT_TRUE(recorder) << error;
        RecordedMachine run(scale);
        run.run(*recorder);
        ASSERT_EQ(recorder->finish(), "");
        int stored = 0;
        const auto frames = readVideo(path, scale, nullptr, &stored);
        ASSERT_EQ(frames.size(), run.expected.size()) << "scale " << scale;
        // Each new picture is stored once (about 30 of them); the long still is one frame.
        EXPECT_LT(stored, 40) << "scale " << scale;
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], run.expected[i]) << "scale " << scale << " frame " << i;
        EXPECT_EQ(fs::directory_entry(path).exists(), true);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "temporary files left";
}

TEST(Recorder, GifShowsTheFramesAtTheirTimesWithUnchangedFramesMerged) {
    TempDir dir;
    const std::string path = dir / "run.gif";
    std::string error;
    auto recorder = openRecorder(path, 1, error);
    ASSERT_TRUE(recorder) << error;
    RecordedMachine run(1);
    run.run(*recorder);
    ASSERT_EQ(recorder->finish(), "");
    const auto pictures = readGif(path, 1);
    expectGifMatchesFrames(pictures, run.expected);
    // 134 frames, of which about 30 change: the stills are single pictures with long delays.
    EXPECT_LT(pictures.size(), 30u);
    EXPECT_EQ(pictures.back().hash, run.expected.back());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "temporary files left";
}

// The GIF's frames as stored: after the first, each is the rectangle of what changed, and the
// pixels inside it that keep their colour are the transparent index (their decoded pictures are
// checked against the show's above).
TEST(Recorder, GifStoresOnlyChangedRectanglesWithUnchangedPixelsTransparent) {
    TempDir dir;
    const std::string path = dir / "run.gif";
    std::string error;
    auto recorder = openRecorder(path, 1, error);
    ASSERT_TRUE(recorder) << error;
    RecordedMachine run(1);
    run.run(*recorder);
    ASSERT_EQ(recorder->finish(), "");

    int gifError = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &gifError);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_GT(gif->ImageCount, 3);
    int small = 0, withTransparentPixels = 0;
    for (int k = 1; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, k, &control), GIF_OK);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << k;
        const int area = image.ImageDesc.Width * image.ImageDesc.Height;
        if (area < gif->SWidth * gif->SHeight / 4) ++small;
        if (control.TransparentColor >= 0 &&
            std::count(image.RasterBits, image.RasterBits + area, control.TransparentColor) > 0) {
            ++withTransparentPixels;
        }
    }
    DGifCloseFile(gif, &gifError);
    // The single pixels and the stills are small rectangles; the drawn lines cross their
    // rectangles over pixels that stay.
    EXPECT_GE(small, 3);
    EXPECT_GE(withTransparentPixels, 5);
}

// With the flash guard on, both kinds of recording hold what the guard shows at each frame's
// time; without it, the pictures themselves (the tests above).
TEST(Recorder, WithTheFlashGuardOnTheRecordingHoldsWhatTheGuardShows) {
    TempDir dir;
    for (const char* name : {"guarded.mkv", "guarded.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        std::string error;
        auto recorder = openRecorder(path, 1, error, {.flashGuard = true});
        ASSERT_TRUE(recorder) << error;
        RecordedMachine run(1, /*guard=*/true);
        run.run(*recorder);
        ASSERT_EQ(recorder->finish(), "");
        if (std::string(name).ends_with(".gif")) {
            expectGifMatchesFrames(readGif(path, 1), run.expected);
        } else {
            EXPECT_EQ(readVideo(path, 1), run.expected);
        }
    }
}

TEST(Recorder, UnfinishedRecordingLeavesNoFile) {
    TempDir dir;
    for (const char* name : {"a.gif", "a.mkv"}) {
        std::string error;
        auto recorder = openRecorder(dir / name, 1, error);
        ASSERT_TRUE(recorder) << error;
        RecordedMachine run(1);
        recorder->frame(run.machine, 0);
        recorder.reset();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Standard error, for a while, as a terminal or a pipe; what was written to it is read back.
class CapturedStderr {
public:
    explicit CapturedStderr(bool terminal) {
        int fds[2];
        if (terminal) {
            EXPECT_EQ(::openpty(&fds[0], &fds[1], nullptr, nullptr, nullptr), 0);
        } else {
            EXPECT_EQ(::pipe(fds), 0);
        }
        read_ = fds[0];
        ::fcntl(read_, F_SETFL, O_NONBLOCK);
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
    }
    ~CapturedStderr() { ::close(read_); }
    std::string end() {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = ::read(read_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

private:
    int read_ = -1, saved_ = -1;
};

TEST(GifRecorder, SaysOnceOnATerminalThatTheFileHasGrownLarge) {
    TempDir dir;
    for (bool terminal : {true, false}) {
        CapturedStderr captured(terminal);
        GifRecorder gif(1, /*progressLine=*/false, /*largeBytes=*/2000);
        ASSERT_EQ(gif.open(dir / "large.gif"), "");
        RecordedMachine run(1);
        run.run(gif);
        ASSERT_EQ(gif.finish(), "");
        const std::string said = captured.end();
        ASSERT_GT(fs::file_size(dir / "large.gif"), 4000u);
        const std::string warning = "warning: " + dir / "large.gif" + " has passed 0.002 MB";
        if (terminal) {
            const std::size_t at = said.find(warning);
            EXPECT_NE(at, std::string::npos) << said;
            EXPECT_EQ(said.find(warning, at + 1), std::string::npos) << "said more than once: " << said;
        } else {
            EXPECT_EQ(said, "") << "not a terminal: nothing to say";
        }
    }
}

// A real headless run: the title, the introduction page and Four Circles stopped after a second.
// Both recordings end on the run's last snapshot, scaled by the same rule, and the GIF shows the
// frames of the lossless video.
TEST(Recorder, HeadlessRunEndsOnItsSnapshotInEveryFormat) {
    TempDir dir;
    const int scale = 1;
    auto record = [&](const std::string& file) {
        const std::string command = std::string(AW_BINARY) + " --headless --start-time 3600 --keys 'space space@1' --snapshot " +
                                    dir / "snaps" + " --record " + dir / file + " --record-scale " + std::to_string(scale) +
                                    " 2> " + dir / (file + ".err");
        return std::system(command.c_str());
    };
    ASSERT_EQ(record("run.mkv"), 0);
    ASSERT_EQ(record("run.gif"), 0);
    ASSERT_EQ(record("run.mp4"), 0);
    ASSERT_EQ(record("run.webm"), 0);

    std::vector<std::string> snaps;
    for (const auto& e : fs::directory_iterator(dir / "snaps")) snaps.push_back(e.path().string());
    std::sort(snaps.begin(), snaps.end());
    ASSERT_FALSE(snaps.empty());
    const Image lastSnapshot = readPng(snaps.back());
    ASSERT_GT(lastSnapshot.width, 0) << snaps.back();
    const Image expectedLast = scaledReference(lastSnapshot, scale);

    Rgb lastVideo, lastGif;
    const auto frames = readVideo(dir / "run.mkv", scale, &lastVideo);
    ASSERT_GT(frames.size(), 60u);
    EXPECT_EQ(firstDifference(lastVideo, expectedLast.pixels, expectedLast.width), "") << snaps.back();
    const auto pictures = readGif(dir / "run.gif", scale, &lastGif);
    EXPECT_EQ(firstDifference(lastGif, expectedLast.pixels, expectedLast.width), "") << snaps.back();
    expectGifMatchesFrames(pictures, frames);

    // The shared formats are lossy: the same number of frames, and the last one close to it.
    for (const char* file : {"run.mp4", "run.webm"}) {
        Rgb last;
        EXPECT_EQ(readVideo(dir / file, scale, &last).size(), frames.size()) << file;
        ASSERT_EQ(last.size(), expectedLast.pixels.size()) << file;
        double error = 0;
        for (std::size_t i = 0; i < last.size(); ++i) {
            for (int shift : {0, 8, 16}) {
                error += std::abs(static_cast<int>((last[i] >> shift) & 255) - static_cast<int>((expectedLast.pixels[i] >> shift) & 255));
            }
        }
        // 4:2:0 colour smears one-pixel lines (about 10 here); a wrong picture is 60 or more.
        EXPECT_LT(error / (3.0 * last.size()), 20.0) << file << ": mean error per channel";
    }
}

}  // namespace
}  // namespace aw::test
