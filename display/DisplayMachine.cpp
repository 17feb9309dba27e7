/*
 * Builds the parts around one shared meter and passes deadlines, key waits, scene changes and show
 * moments to the host while one is attached.
 */
#include "display/DisplayMachine.h"

namespace aw {

DisplayMachine::DisplayMachine()
    : screen_(meter_), text_(meter_, screen_), keyboard_(meter_), clock_(meter_), random_(meter_) {}

void DisplayMachine::attachHost(HostPort* host) {
    host_ = host;
    if (host) {
        time().setDeadlineHandler([this] { host_->onDeadline(*this); });
        keyboard_.setWaitHandler([this] { host_->waitForKeystroke(*this); });
    } else {
        // Without this the old handlers would call through a null host_.
        time().setDeadlineHandler({});
        keyboard_.setWaitHandler({});
    }
}

void DisplayMachine::setScene(int row, std::string name) {
    // Stored first, so the host's callback reads the new scene.
    scene_ = {row, std::move(name)};
    if (host_) host_->onSceneChange(*this);
}

void DisplayMachine::announce(ShowMoment moment) {
    if (host_) host_->onShowMoment(*this, moment);
}

}  // namespace aw
