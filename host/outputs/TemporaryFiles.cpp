/*
 * A fixed table of paths whose slots go from free to filling to held and back to free through one
 * atomic state each, so a signal handler can walk it at any moment.
 */
#include "host/outputs/TemporaryFiles.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace aw {

namespace {

constexpr int kSlots = 32;  // a run has a trace, a recording and a snapshot open at most
enum State : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "a handler reads the slots' states");

}  // namespace

int rememberTemporary(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        // The exchange lets one caller claim the slot; until kHeld is stored, after the whole path
        // is copied, the handler passes over it.
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, path, length + 1);
        slots[i].state.store(kHeld);
        return i;
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree);
}

void removeRememberedTemporaries() {
    for (Slot& slot : slots) {
        if (slot.state.load() == kHeld) ::unlink(slot.path);
    }
}

}  // namespace aw
