#pragma once
// The show's numeric conventions, in one place:
//  - integers are 16-bit signed (`Int`); a result outside that range is an overflow failure;
//  - non-integer values are stored in single precision (`Real`);
//  - real expressions are evaluated in the x87 80-bit extended format (`Ext`, a 64-bit mantissa):
//    `long double` where that is its format (x86-64), else its emulation Extended80 (the web build);
//  - `roundToInt` rounds to nearest with ties to the even neighbour; `floorReal` keeps the value real;
//  - counted loops evaluate their bounds once and store the loop variable (so round it) at every step.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "display/Extended80.h"
#include "display/ServiceFailure.h"

// Whether Ext is emulated: by default where long double is not the x87 format (the web build's is
// binary128); AW_SOFT_EXTENDED=1 forces it, to run the emulation natively.
#ifndef AW_SOFT_EXTENDED
#define AW_SOFT_EXTENDED (LDBL_MANT_DIG != 64)
#endif

namespace aw {

using Int = std::int16_t;
using Real = float;

// The functions the show applies to Ext. Call them unqualified (cos, not std::cos), so that both
// kinds of Ext find theirs; long double arithmetic or std:: functions on another long double
// format would round differently. All are exact but sin and cos: glibc's are within an ulp,
// Extended80's correctly rounded, and they differ in the last bit for about 1 argument in 40,
// which no rounding the show then makes to Real or Int has been seen to tell apart.
#if AW_SOFT_EXTENDED
using Ext = Extended80;
inline Ext cos(Ext v) { return Ext::cos(v); }
inline Ext sin(Ext v) { return Ext::sin(v); }
inline Ext pow(Ext base, int n) { return Ext::power(base, n); }
inline Ext fabs(Ext v) { return v.abs(); }
inline Ext floor(Ext v) { return v.floor(); }
inline Ext ceil(Ext v) { return v.ceil(); }
inline bool isinf(Ext v) { return v.isInf(); }
inline long lrint(Ext v) { return static_cast<long>(v.roundedToInteger()); }
#else
using Ext = long double;
inline Ext cos(Ext v) { return std::cos(v); }
inline Ext sin(Ext v) { return std::sin(v); }
inline Ext pow(Ext base, int n) { return std::pow(base, n); }
inline Ext fabs(Ext v) { return std::fabs(v); }
inline Ext floor(Ext v) { return std::floor(v); }
inline Ext ceil(Ext v) { return std::ceil(v); }
inline bool isinf(Ext v) { return std::isinf(v); }
// lrint rounds in the default mode, round-half-to-even; built without errno it is one
// instruction, where nearbyint would save and restore the floating-point environment.
inline long lrint(Ext v) { return __builtin_lrintl(v); }
#endif

// A 16-bit result; anything outside the range is the service's overflow failure.
inline Int toInt(long long v) {
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
        throw ServiceFailure(ErrorCode::overflow);
    }
    return static_cast<Int>(v);
}

// Nearest integer, ties to even, as a 32-bit value (used before a remainder).
inline std::int32_t roundToInt32(Ext v) {
    if (!(v > -2147483648.5 && v < 2147483647.5)) throw ServiceFailure(ErrorCode::overflow);
    return static_cast<std::int32_t>(lrint(v));
}

// Nearest 16-bit integer, ties to even.
inline Int roundToInt(Ext v) { return toInt(roundToInt32(v)); }

// The same for a value already in single precision, without going through extended precision
// (one instruction; out of range or NaN gives a value toInt rejects).
inline Int roundRealToInt(Real v) { return toInt(__builtin_lrintf(v)); }

// Round toward minus infinity and keep the value real.
inline Ext floorReal(Ext v) { return floor(v); }

// Store an extended expression in a single-precision variable.
inline Real toReal(Ext v) {
    const Real r = static_cast<Real>(v);
    if (std::isinf(r) || std::isnan(r)) throw ServiceFailure(ErrorCode::overflow);
    return r;
}

// a mod n with the sign of the dividend.
inline long long modSigned(long long a, long long n) { return a % n; }

// Counted loop over a single-precision variable: from a to b by s, bounds evaluated once,
// tested before every pass, the variable stored (rounded to single precision) after each step.
// The body receives the variable by reference and may set it past the bound to end the loop.
template <class Body>
void forReal(Real a, Real b, Real s, Body&& body) {
    for (Real v = a; s >= 0 ? v <= b : v >= b; v = toReal(static_cast<Ext>(v) + s)) {
        body(v);
    }
}

// Counted loop over a 16-bit integer variable, same rules as forReal.
template <class Body>
void forInt(Int a, Int b, Int s, Body&& body) {
    for (Int v = a; s >= 0 ? v <= b : v >= b; v = toInt(static_cast<long long>(v) + s)) {
        body(v);
    }
}

}  // namespace aw
