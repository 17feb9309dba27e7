#pragma once
// Starting the show at a pattern row (--pattern, the page's pattern menu): the show runs from its
// start at full speed, unseen, with autoplay's keys, until that row begins. Everything that passes
// between patterns (the picture, the working palette, the tile block, the random sequence) is
// therefore real. When the row begins, the host that plays the rest takes over; its outputs, the
// trace and its frame clock start there. A show that leaves the usual way there (the failure page
// of a display without a mode the title needs) is handed over where it leaves it, so that the
// page is seen.
#include <cstdint>
#include <functional>

#include "display/DisplayMachine.h"
#include "host/run/PlannedKeys.h"

namespace aw {

class PatternSeek : public HostPort {
public:
    // arrive is called, with the row's scene just set, to hand the machine to the real host;
    // onTheWay at each look at the clock before that (a page shows how far the show has come, and
    // yields to its event loop).
    PatternSeek(int row, AutoPlaySettings keys, std::function<void(DisplayMachine&)> arrive,
                std::function<void(const DisplayMachine&)> onTheWay = {});

    void start(DisplayMachine& machine);
    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onSceneChange(DisplayMachine& machine) override;

private:
    void schedule(DisplayMachine& machine);

    int row_;
    PlannedKeys keys_;
    std::function<void(DisplayMachine&)> arrive_;
    std::function<void(const DisplayMachine&)> onTheWay_;
    int scenes_ = 0;  // scene changes seen
};

}  // namespace aw
