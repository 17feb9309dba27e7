// Writes the show's finished title picture as a PPM file, for the page's app icons (run under
// node at build time):  aw_title_picture OUT.ppm
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/picture/FrameRgb.h"
#include "host/run/RunSequence.h"

namespace {

// An empty rgb means no picture was taken; main tests for that.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
};

// Plays the show until the title's picture is complete and keeps that picture.
class TitleHost : public aw::ShowHost {
public:
    // The host only borrows the picture, which must outlive it.
    explicit TitleHost(Picture& picture) : picture_(picture) {}
    void start(aw::DisplayMachine& machine) override {
        machine.attachHost(this);
        // The farthest possible deadline, set again in onDeadline, lets the show run without
        // pacing.
        machine.time().setDeadline(INT64_MAX);
    }
    void onDeadline(aw::DisplayMachine& machine) override { machine.time().setDeadline(INT64_MAX); }
    // No key can arrive here, so a wait stops the run with status 1 instead of hanging.
    void waitForKeystroke(aw::DisplayMachine&) override { throw aw::RunStopped{"the show waited before its title", 1}; }
    void onShowMoment(aw::DisplayMachine& machine, aw::ShowMoment moment) override {
        if (moment != aw::ShowMoment::pictureFinished || machine.scene().name != "title") return;
        const aw::FrameView frame = machine.frame();
        picture_.width = frame.width;
        picture_.height = frame.height;
        // Sized first, because renderRgb writes through a bare pointer.
        picture_.rgb.resize(frame.pixelCount());
        aw::renderRgb(frame, picture_.rgb.data());
        // Unwinds out of the show as soon as the picture is copied; status 0 marks this stop as a
        // success.
        throw aw::RunStopped{"", 0};
    }

private:
    Picture& picture_;
};

class TitleSteps : public aw::RunSteps {
public:
    std::unique_ptr<aw::ShowHost> openHost(aw::DisplayMachine&, std::string&) override {
        // The picture lives in the steps object, so main can still read it once the host is gone.
        return std::make_unique<TitleHost>(title);
    }
    Picture title;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aw_title_picture OUT.ppm\n");
        return 2;
    }
    aw::Options options;
    options.startTime = 0;
    TitleSteps steps;
    const aw::RunResult result = aw::runSequence(options, steps);
    // Status 0 alone is not enough: a show that ended without reaching the title would leave rgb
    // empty.
    if (result.status != 0 || steps.title.rgb.empty()) {
        std::fprintf(stderr, "aw_title_picture: the title was not drawn\n");
        return 1;
    }
    // Opened only once there is a picture, so a failed run leaves an existing file untouched.
    // Binary mode keeps bytes of value 10 from being expanded on Windows.
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", steps.title.width, steps.title.height);
    for (std::uint32_t c : steps.title.rgb) {
        // Red is in bits 16-23, green in 8-15, blue in 0-7: 0x00AA5500 is written as AA 55 00,
        // whatever the machine's byte order.
        const unsigned char bytes[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                        static_cast<unsigned char>(c)};
        std::fwrite(bytes, 1, 3, out);
    }
    // Closing flushes the buffered tail, so a failure there also gives exit status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
