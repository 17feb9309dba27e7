/*
 * Copies a stored set into the working palette and sends sixteen consecutive entries of that copy
 * to the screen. Loading a set ends by showing the window at offset 0. Window moves and entry
 * changes then work on the copy alone, so they last until the next load.
 */
#include "show/PaletteBank.h"

namespace aw {

// clang-format off
const std::array<std::uint8_t, PaletteBank::kSetCount * PaletteBank::kWorkingSize> PaletteBank::kBank = {
    0, 47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 36, 37,
    0, 47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 36, 37,
    0, 47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 36, 63,
    0, 47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 36, 63,
    0, 60, 57, 58, 62, 36, 37, 52, 18, 9, 54, 59, 45, 48, 32, 33,
    0, 60, 57, 58, 62, 36, 37, 52, 18, 9, 54, 59, 45, 48, 32, 33,
    0, 47, 57, 58, 59, 60, 31, 7, 56, 57, 57, 55, 54, 38, 37, 63,
    0, 47, 33, 1, 9, 11, 31, 7, 56, 57, 57, 55, 54, 38, 37, 63,
    47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 52, 36, 37,
    47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 52, 36, 37,
    0, 47, 33, 9, 11, 27, 31, 30, 18, 23, 55, 54, 52, 36, 37, 63,
    0, 47, 33, 9, 11, 27, 31, 30, 18, 23, 55, 54, 52, 36, 37, 63,
};
// clang-format on

// Both are composite: a host sees the sixteen attributes change together, never some of them.
void PaletteBank::loadPaletteSet(int n) {
    CompositeScope call(meter_, Op::loadPaletteSet);
    call.args(n);
    // Checked before the copy, so a bad set number leaves the working palette as it was.
    if (n < 0 || n >= kSetCount) throw ServiceFailure(ErrorCode::illegalFunctionCall);
    for (int i = 0; i < kWorkingSize; ++i) working_[i] = kBank[n * kWorkingSize + i];
    applyPaletteWindow(0);
    call.complete();
}

void PaletteBank::applyPaletteWindow(int offset) {
    CompositeScope call(meter_, Op::applyPaletteWindow);
    call.args(offset);
    // The highest offset, 15, reads entries 15 to 30, still inside the 32.
    if (offset < 0 || offset > 15) throw ServiceFailure(ErrorCode::illegalFunctionCall);
    for (int a = 0; a < 16; ++a) screen_.setPaletteEntry(a, working_[offset + a]);
    call.complete();
}

// Changes no screen colour itself; the new value shows at the next applyPaletteWindow.
void PaletteBank::setWorkingEntry(int index, int value) {
    CallScope call(meter_, Op::setWorkingEntry);
    call.args(index, value);
    if (index < 0 || index > 15) throw ServiceFailure(ErrorCode::illegalFunctionCall);
    // Both halves take the value, so a window running past entry 15 finds it too: at offset 10,
    // attribute 8 reads entry 18, the twin of entry 2.
    working_[index] = toInt(value);
    working_[index + 16] = toInt(value);
}

}  // namespace aw
