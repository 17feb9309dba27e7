#include "host/run/TitlePicture.h"

#include "display/DisplayMachine.h"
#include "patterns/PatternTable.h"
#include "show/ShowDriver.h"

namespace aw {

namespace {

constexpr int kIconSize = 64;
constexpr int kLeft = 76, kTop = 68;  // in the 320 x 200 title: stars and the start of the name

// Lets the show run to the title's finished picture, then stops it there.
class UntilTitle : public HostPort {
public:
    void onDeadline(DisplayMachine& machine) override { machine.time().setDeadline(machine.time().now() + kNsPerSecond); }
    void waitForKeystroke(DisplayMachine&) override { throw RunStopped{"", 0}; }
    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override {
        if (moment != ShowMoment::pictureFinished) return;
        const FrameView frame = machine.frame();
        const auto rgb = frame.rgb();
        icon.size = kIconSize;
        icon.rgb.resize(static_cast<std::size_t>(kIconSize) * kIconSize);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                icon.rgb[static_cast<std::size_t>(y) * kIconSize + x] =
                    rgb[frame.at(std::min(kLeft + x, frame.width - 1), std::min(kTop + y, frame.height - 1)) & 15];
        throw RunStopped{"", 0};
    }
    IconPicture icon;
};

}  // namespace

IconPicture titleIcon() {
    DisplayMachine machine;
    machine.setStartupMode(ScreenMode::text80x25);
    machine.clock().setStartTimeOfDay(3600 * kNsPerSecond);
    UntilTitle host;
    machine.attachHost(&host);
    machine.time().setDeadline(kNsPerSecond);
    try {
        ShowDriver(machine, kPatternTable).runShow();
    } catch (const RunStopped&) {
    }
    machine.attachHost(nullptr);
    return host.icon;
}

}  // namespace aw
