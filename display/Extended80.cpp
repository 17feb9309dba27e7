// sin and cos of Extended80, evaluated to about 104 bits in double-double arithmetic and rounded
// once to the 64-bit mantissa: the correctly rounded result unless the exact value lies within
// about 2^-40 of an ulp from a rounding boundary. The argument is reduced exactly in integer
// arithmetic: |x| * 256/pi with 2/pi to 256 bits gives the nearest multiple k of pi/256 and the
// rest r, |r| <= pi/512, to some 110 bits even when x lies close to a multiple; then
// sin(k pi/256 + r) comes from a table of sin(j pi/256) and short series for sin r and cos r.
// Arguments of 2^20 and more go to the platform's long double functions.
//
// No fused multiply-add may be formed here (neither x86-64 without -mfma nor wasm has one): the
// exact products rely on every double operation being rounded by itself.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "display/Extended80.h"

namespace aw {

namespace {

// hi + lo, |lo| at most half an ulp of hi.
struct DD {
    double hi, lo;
};

constexpr DD quickTwoSum(double a, double b) {  // |a| >= |b| or a == 0
    const double s = a + b;
    return {s, b - (s - a)};
}
constexpr DD twoSum(double a, double b) {
    const double s = a + b;
    const double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}
constexpr DD split(double a) {  // two halves of 26 bits each
    const double t = 134217729.0 * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}
constexpr DD twoProduct(double a, double b) {
    const double p = a * b;
    const DD x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}
constexpr DD operator+(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}
constexpr DD operator-(DD a) { return {-a.hi, -a.lo}; }
constexpr DD operator-(DD a, DD b) { return a + -b; }
constexpr DD operator*(DD a, DD b) {
    const DD p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
constexpr DD operator/(DD a, double b) {
    const double q1 = a.hi / b;
    const DD p = twoProduct(q1, b);
    return quickTwoSum(q1, (((a.hi - p.hi) - p.lo) + a.lo) / b);
}

constexpr DD kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kPiOver256{kPi.hi / 256, kPi.lo / 256};

// sin t and cos t by their series, for the table (|t| <= pi/4: 20 terms reach below 2^-110).
constexpr DD seriesSin(DD t) {
    const DD z = t * t;
    DD acc{1, 0};
    for (int k = 20; k >= 1; --k) acc = DD{1, 0} - acc * z / (2.0 * k * (2 * k + 1));
    return t * acc;
}
constexpr DD seriesCos(DD t) {
    const DD z = t * t;
    DD acc{1, 0};
    for (int k = 20; k >= 1; --k) acc = DD{1, 0} - acc * z / (2.0 * k * (2 * k - 1));
    return acc;
}

// sin(j pi/256) for j = 0..128; cos(j pi/256) is entry 128 - j.
constexpr std::array<DD, 129> kSineTable = [] {
    std::array<DD, 129> table{};
    for (int j = 0; j <= 128; ++j) {
        const int i = j <= 64 ? j : 128 - j;
        const DD angle = kPiOver256 * DD{static_cast<double>(i), 0};
        table[j] = j <= 64 ? seriesSin(angle) : seriesCos(angle);
    }
    return table;
}();

constexpr DD kSixth = DD{1, 0} / 6, kOver120 = DD{1, 0} / 120, kOver24 = DD{1, 0} / 24;

// sin r - r and cos r - 1 for |r| <= pi/512 (z = r^2 < 2^-14.6): the terms below 2^-50 of the
// leading one in plain double, the rest in double-double.
DD sinMinusArgument(DD r, DD z) {
    const double tail = -1.0 / 5040 + z.hi * (1.0 / 362880 - z.hi / 39916800);
    const DD q = kOver120 + DD{z.hi * tail, 0};
    return r * (z * (-kSixth + z * q));
}
DD cosMinusOne(DD z) {
    const double tail = -1.0 / 720 + z.hi * (1.0 / 40320 - z.hi / 3628800);
    const DD q = kOver24 + DD{z.hi * tail, 0};
    return z * (DD{-0.5, 0} + z * q);
}

constexpr double powerOfTwo(int e) { return __builtin_bit_cast(double, static_cast<std::uint64_t>(1023 + e) << 52); }

// 2/pi to 256 bits, least significant word first.
constexpr std::uint64_t kTwoOverPi[4] = {0xFE5163ABDEBBC561, 0xDB6295993C439041, 0xFC2757D1F534DDC0,
                                         0xA2F9836E4E441529};

// 64 bits of the number in p[0..4] from bit `pos` up (bits outside it are 0).
std::uint64_t bitsFrom(const std::uint64_t (&p)[5], int pos) {
    if (pos < 0) return pos <= -64 ? 0 : bitsFrom(p, 0) << -pos;
    const int w = pos / 64, s = pos % 64;
    const std::uint64_t lo = w < 5 ? p[w] : 0, hi = w + 1 < 5 ? p[w + 1] : 0;
    return s == 0 ? lo : (lo >> s) | (hi << (64 - s));
}

struct Reduced {
    std::uint32_t k;  // the multiple of pi/256 (only k mod 512 is kept)
    DD r;             // |x| - k pi/256
};

// |x| = m * 2^(u - 63) with m's top bit set and -8 <= u < 20.
Reduced reduce(std::uint64_t m, int u) {
    // P = m * 2/pi * 2^256, so |x| * 256/pi = P * 2^-b.
    std::uint64_t p[5];
    std::uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const Wide128 w = wideProduct(m, kTwoOverPi[i]);
        p[i] = w.lo + carry;
        carry = w.hi + (p[i] < carry);
    }
    p[4] = carry;
    const int b = 312 - u;  // 293..320
    const bool up = (bitsFrom(p, b - 1) & 1) != 0;
    const std::uint32_t k = static_cast<std::uint32_t>(bitsFrom(p, b)) + up;
    // The fraction below bit b, or its distance to 1 when k was rounded up.
    std::uint64_t f[5];
    for (int i = 0; i < 5; ++i) {
        const int below = b - 64 * i;  // bits of word i under bit b
        f[i] = below >= 64 ? p[i] : below <= 0 ? 0 : p[i] & ((std::uint64_t{1} << below) - 1);
    }
    if (up) {
        std::uint64_t borrow = 0;
        for (int i = 0; i < 5; ++i) {
            const std::uint64_t v = 0 - f[i] - borrow;
            borrow = (f[i] | borrow) != 0;
            f[i] = v;
        }
        for (int i = 0; i < 5; ++i) {
            const int below = b - 64 * i;
            f[i] = below >= 64 ? f[i] : below <= 0 ? 0 : f[i] & ((std::uint64_t{1} << below) - 1);
        }
    }
    int top = 4;
    while (f[top] == 0) --top;  // never all zero: the constant is odd and m < 2^64
    const int lead = 64 * top + 63 - std::countl_zero(f[top]);
    constexpr std::uint64_t mask53 = (std::uint64_t{1} << 53) - 1;
    const double hi = static_cast<double>(bitsFrom(f, lead - 52) & mask53) * powerOfTwo(lead - 52 - b);
    const double lo = static_cast<double>(bitsFrom(f, lead - 105) & mask53) * powerOfTwo(lead - 105 - b);
    const DD r = quickTwoSum(hi, lo) * kPiOver256;
    return {k, up ? -r : r};
}

// sin (or, with cosine, cos) of a finite |x| = m * 2^(u - 63) below 2^20, as double-double.
DD sineOf(std::uint64_t m, int u, bool cosine) {
    Reduced red{0, {}};
    if (u < -8) {  // below pi/512 already: x itself, split exactly
        red.r = quickTwoSum(static_cast<double>(m >> 11) * powerOfTwo(u - 52),
                            static_cast<double>(m & 0x7ff) * powerOfTwo(u - 63));
    } else {
        red = reduce(m, u);
    }
    const std::uint32_t index = red.k & 511;
    const std::uint32_t quadrant = ((index >> 7) + (cosine ? 1 : 0)) & 3;
    const std::uint32_t j = index & 127;
    const DD s = kSineTable[j], c = kSineTable[128 - j];
    const DD z = red.r * red.r;
    const DD sinR = red.r + sinMinusArgument(red.r, z);
    const DD cosRMinusOne = cosMinusOne(z);
    // sin(a + r) = sin a + (sin a (cos r - 1) + cos a sin r), and cos(a + r) alike.
    const DD v = quadrant & 1 ? c + (c * cosRMinusOne - s * sinR) : s + (s * cosRMinusOne + c * sinR);
    return quadrant & 2 ? -v : v;
}

Extended80 toExtended(DD v) { return Extended80(v.hi) + Extended80(v.lo); }

}  // namespace

Extended80 Extended80::sin(Extended80 x) {
    const std::int32_t u = (x.se_ & 0x7fff) - kBias;
    if (!x.isFiniteNonzero() || u < -60) return x.isInf() ? nan() : x;  // sin x rounds to x this small
    if (u >= 20) return Extended80(std::sin(static_cast<long double>(x)));
    const DD v = sineOf(x.m_, u, false);
    return x.negative() ? -toExtended(v) : toExtended(v);
}

Extended80 Extended80::cos(Extended80 x) {
    const std::int32_t u = (x.se_ & 0x7fff) - kBias;
    if (x.isNan() || x.isInf()) return nan();
    if (x.isZero() || u < -60) return 1;
    if (u >= 20) return Extended80(std::cos(static_cast<long double>(x)));
    return toExtended(sineOf(x.m_, u, true));
}

}  // namespace aw
