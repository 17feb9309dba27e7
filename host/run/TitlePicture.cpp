/*
 * Gets the title picture by running the real show on a private machine and cutting it short. A
 * host of its own watches the show's moments, copies the finished title and throws RunStopped to
 * leave the show from within. The icon is then cut from that copy.
 */
#include "host/run/TitlePicture.h"

#include <algorithm>
#include <limits>

#include "display/DisplayMachine.h"
#include "host/options/Options.h"
#include "host/picture/FrameColours.h"
#include "host/run/RunSetup.h"
#include "patterns/PatternTable.h"
#include "show/ShowDriver.h"

namespace aw {

namespace {

constexpr int kIconSize = 64;
constexpr int kLeft = 76, kTop = 68;  // in the 320 x 200 title: stars and the start of the name

// Lets the show run, with no deadline and no key, to the title's finished picture, keeps that
// picture and stops the show there.
class UntilTitle : public HostPort {
public:
    void onDeadline(DisplayMachine& machine) override {
        // The latest time there is, so in practice no further deadline comes.
        machine.time().setDeadline(std::numeric_limits<std::int64_t>::max());
    }
    void waitForKeystroke(DisplayMachine&) override { throw RunStopped{"the show waited before its title", 1}; }
    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override {
        // Pictures finished before the title are passed over, and the show runs on.
        if (moment != ShowMoment::pictureFinished || machine.scene().name != "title") return;
        const FrameView frame = machine.frame();
        picture.width = frame.width;
        picture.height = frame.height;
        picture.rgb.resize(frame.pixelCount());
        renderRgb(frame, picture.rgb.data());
        throw RunStopped{"", 0};
    }
    RgbPicture picture;
};

}  // namespace

RgbPicture finishedTitlePicture() {
    DisplayMachine machine;
    setUpMachine(Options{}, machine, 0.0);
    UntilTitle host;
    machine.attachHost(&host);
    try {
        ShowDriver(machine, kPatternTable).runShow();
    } catch (const RunStopped&) {
    }
    // The host is destroyed before the machine, being declared after it, so the machine must let
    // go of it first.
    machine.attachHost(nullptr);
    return std::move(host.picture);
}

IconPicture titleIcon() {
    const RgbPicture title = finishedTitlePicture();
    IconPicture icon;
    // A show that stopped before its title leaves an icon of size 0 with no pixels.
    if (title.rgb.empty()) return icon;
    icon.size = kIconSize;
    icon.rgb.resize(static_cast<std::size_t>(kIconSize) * kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
        // The square covers rows 68 to 131 and columns 76 to 139; in a smaller title the last row
        // or column is repeated instead of reading past the end.
        const int row = std::min(kTop + y, title.height - 1);
        for (int x = 0; x < kIconSize; ++x) {
            const int column = std::min(kLeft + x, title.width - 1);
            icon.rgb[static_cast<std::size_t>(y) * kIconSize + x] =
                title.rgb[static_cast<std::size_t>(row) * title.width + column];
        }
    }
    return icon;
}

}  // namespace aw
