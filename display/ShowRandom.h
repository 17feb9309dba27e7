#pragma once
// The show's pseudo-random sequence: seeded once from the clock, then one real in [0, 1) per
// draw. A 32-bit permuted congruential generator; the same seed gives the same sequence on every
// platform.
#include <cstdint>

#include "display/CallMeter.h"
#include "display/Numeric.h"

namespace aw {

class ShowRandom {
public:
    explicit ShowRandom(CallMeter& meter) : meter_(meter) {}

    void seedRandom(Real value);
    Real random();

private:
    std::uint32_t next();

    CallMeter& meter_;
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace aw
