#include "host/flash/FlashGuard.h"

namespace aw {

FrameView FlashGuard::show(const FrameView& frame, std::int64_t /*shownNs*/) { return frame; }

std::optional<std::int64_t> FlashGuard::nextChangeNs() const { return std::nullopt; }

}  // namespace aw
