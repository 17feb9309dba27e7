/*
 * Draws reals from a 64-bit state that each step advances by a multiply and an add.
 */
#include "display/ShowRandom.h"

#include <cstring>

namespace aw {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

// Seeds from the bit pattern of value, so fractions count. Clearing the state first makes earlier
// draws irrelevant.
void ShowRandom::seedRandom(Real value) {
    CallScope call(meter_, Op::seedRandom);
    call.args(value);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    state_ = 0;
    next();
    state_ += 0x9e3779b97f4a7c15ULL ^ bits;
    next();
}

std::uint32_t ShowRandom::next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // rot is 0 to 31; the mask turns the left shift of 32 at rot = 0, which is undefined, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

Real ShowRandom::random() {
    CallScope call(meter_, Op::random);
    // 24 random bits: every value is exact in single precision and below 1.
    const Real r = static_cast<Real>(next() >> 8) * (1.0f / 16777216.0f);
    return call.result(r);
}

}  // namespace aw
