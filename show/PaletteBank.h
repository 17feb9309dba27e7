#pragma once
// The six stored palette sets, the 32-entry working palette and the window of 16 consecutive
// entries of it that the screen shows on attributes 0-15.
#include <array>
#include <cstdint>

#include "display/CallMeter.h"
#include "display/Numeric.h"
#include "display/RasterSurface.h"

namespace aw {

class PaletteBank {
public:
    static constexpr int kSetCount = 6;
    static constexpr int kWorkingSize = 32;
    // Twelve rows of sixteen EGA colour numbers; set n is rows 2n and 2n + 1.
    static const std::array<std::uint8_t, kSetCount * kWorkingSize> kBank;

    PaletteBank(CallMeter& meter, RasterSurface& screen) : meter_(meter), screen_(screen) {}

    void loadPaletteSet(int n);
    void applyPaletteWindow(int offset);
    void setWorkingEntry(int index, int value);

    const std::array<Int, kWorkingSize>& working() const { return working_; }

private:
    CallMeter& meter_;
    RasterSurface& screen_;
    std::array<Int, kWorkingSize> working_{};
};

}  // namespace aw
