#pragma once
// The x87 80-bit extended format in software, for builds whose `long double` is another format
// (the web build's is binary128): a sign, a 15-bit exponent biased by 16383 and a 64-bit mantissa
// with its integer bit, stored as the hardware stores them. + - * /, the conversions and the
// rounding functions round to nearest, ties to even, once per operation, and denormals, signed
// zeros and infinities behave as on the hardware, so each result is bit for bit what an x86-64
// build computes with `long double`. (A NaN is only a NaN: its payload is not the hardware's.)
//
// Only integer arithmetic on 64-bit words and, in sin and cos, IEEE double arithmetic are used, so
// the type gives the same bits on every platform and its test against x86-64 holds for the web
// build.
#include <bit>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace aw {

// 64 x 64 -> 128 bits, from 32-bit halves (wasm has no wider multiply).
struct Wide128 {
    std::uint64_t hi, lo;
};
constexpr Wide128 wideProduct(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = static_cast<std::uint32_t>(a), a1 = a >> 32;
    const std::uint64_t b0 = static_cast<std::uint32_t>(b), b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + static_cast<std::uint32_t>(p01) + static_cast<std::uint32_t>(p10);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | static_cast<std::uint32_t>(p00)};
}

// Shifts the 128-bit value hi:lo (not zero) left until its top bit is set; returns the shift.
constexpr int normalizeLeft(std::uint64_t& hi, std::uint64_t& lo) {
    const int shift = hi == 0 ? 64 + std::countl_zero(lo) : std::countl_zero(hi);
    if (shift >= 64) {
        hi = lo << (shift - 64);
        lo = 0;
    } else if (shift > 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
    }
    return shift;
}

class Extended80 {
public:
    constexpr Extended80() = default;  // +0
    template <std::integral T>
    constexpr Extended80(T v) : Extended80(fromInteger(isNegative(v), magnitude(v))) {}
    constexpr Extended80(float v) : Extended80(fromBinary(__builtin_bit_cast(std::uint32_t, v), 23, 8)) {}
    constexpr Extended80(double v) : Extended80(fromBinary(__builtin_bit_cast(std::uint64_t, v), 52, 11)) {}
    // From this platform's long double: exact when it is the x87 format, rounded when binary128.
    // Explicit, as long double arithmetic in another format would round differently.
    explicit constexpr Extended80(long double v);
    template <class T>
        requires std::same_as<T, long double>
    Extended80(T) = delete;  // not implicitly

    static constexpr Extended80 fromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
        Extended80 x;
        x.se_ = signExponent;
        x.m_ = mantissa;
        return x;
    }
    // A binary128 value, given as its high and low 64 bits, rounded to this format.
    static constexpr Extended80 fromBinary128(std::uint64_t hi, std::uint64_t lo);

    constexpr std::uint16_t signExponent() const { return se_; }
    constexpr std::uint64_t mantissa() const { return m_; }

    explicit constexpr operator float() const { return __builtin_bit_cast(float, static_cast<std::uint32_t>(toBinary(23, 8))); }
    explicit constexpr operator double() const { return __builtin_bit_cast(double, toBinary(52, 11)); }
    explicit constexpr operator long double() const;
    // Toward zero, as a C conversion; out of range (or NaN) gives the hardware's 0x8000000000000000.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    explicit constexpr operator T() const { return static_cast<T>(truncated()); }

    friend constexpr Extended80 operator+(Extended80 a, Extended80 b) { return sum(a, b, false); }
    friend constexpr Extended80 operator-(Extended80 a, Extended80 b) { return sum(a, b, true); }
    friend constexpr Extended80 operator*(Extended80 a, Extended80 b) { return product(a, b); }
    friend constexpr Extended80 operator/(Extended80 a, Extended80 b) { return quotient(a, b); }
    constexpr Extended80 operator-() const { return fromBits(se_ ^ 0x8000, m_); }
    constexpr Extended80& operator+=(Extended80 b) { return *this = *this + b; }
    constexpr Extended80& operator-=(Extended80 b) { return *this = *this - b; }
    constexpr Extended80& operator*=(Extended80 b) { return *this = *this * b; }
    constexpr Extended80& operator/=(Extended80 b) { return *this = *this / b; }

    // Ordered comparisons are false, and != true, when either side is a NaN; -0 == +0.
    friend constexpr bool operator==(Extended80 a, Extended80 b) { return compare(a, b) == 0; }
    friend constexpr bool operator<(Extended80 a, Extended80 b) { return compare(a, b) == -1; }
    friend constexpr bool operator>(Extended80 a, Extended80 b) { return compare(b, a) == -1; }
    friend constexpr bool operator<=(Extended80 a, Extended80 b) {
        const int c = compare(a, b);
        return c == -1 || c == 0;
    }
    friend constexpr bool operator>=(Extended80 a, Extended80 b) { return b <= a; }

    constexpr bool isNan() const { return (se_ & 0x7fff) == 0x7fff && m_ != kIntegerBit; }
    constexpr bool isInf() const { return (se_ & 0x7fff) == 0x7fff && m_ == kIntegerBit; }
    constexpr bool negative() const { return se_ >> 15; }
    constexpr Extended80 abs() const { return fromBits(se_ & 0x7fff, m_); }

    // The nearest integer, ties to even (lrint in the default rounding mode); out of range
    // (or NaN) gives 0x8000000000000000.
    constexpr std::int64_t roundedToInteger() const;
    constexpr Extended80 floor() const { return toIntegral(true); }
    constexpr Extended80 ceil() const { return toIntegral(false); }

    // base^n by repeated multiplication: exact when every partial product is representable (as
    // powers of two are); a rounded result need not be powl's.
    static constexpr Extended80 power(Extended80 base, int n) {
        Extended80 result = 1;
        for (int i = 0; i < (n < 0 ? -n : n); ++i) result *= base;
        return n < 0 ? 1 / result : result;
    }
    // Rounded to this format from a more precise evaluation (see Extended80.cpp).
    static Extended80 sin(Extended80 x);
    static Extended80 cos(Extended80 x);

private:
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    static constexpr int kBias = 16383;
    static constexpr int kMaxExponent = 0x7fff;  // infinities and NaNs

    // A finite nonzero value taken apart: value = m * 2^(e - kBias - 63) with m's top bit set; a
    // denormal has e <= 0 here.
    struct Parts {
        bool neg;
        std::int32_t e;
        std::uint64_t m;
    };

    static constexpr Extended80 nan() { return fromBits(0xffff, 0xc000000000000000); }  // x87's default NaN
    static constexpr Extended80 infinity(bool neg) { return fromBits((neg ? 0x8000 : 0) | kMaxExponent, kIntegerBit); }
    static constexpr Extended80 zero(bool neg) { return fromBits(neg ? 0x8000 : 0, 0); }
    constexpr bool isZero() const { return (se_ & 0x7fff) == 0 && m_ == 0; }
    constexpr bool isFiniteNonzero() const { return (se_ & 0x7fff) != kMaxExponent && !isZero(); }

    constexpr Parts parts() const {
        std::int32_t e = se_ & 0x7fff;
        std::uint64_t m = m_;
        if (e == 0) {  // a denormal: normalized, its exponent below 1
            const int shift = std::countl_zero(m);
            m <<= shift;
            e = 1 - shift;
        }
        return {negative(), e, m};
    }

    // (m + rest / 2^64) * 2^(e - kBias - 63), m's top bit set, rounded once to the format.
    static constexpr Extended80 rounded(bool neg, std::int32_t e, std::uint64_t m, std::uint64_t rest) {
        const std::uint16_t sign = neg ? 0x8000 : 0;
        if (e <= 0) {  // below the normal range: shifted right to the denormal exponent first
            const int shift = 1 - e;
            if (shift >= 64) {
                rest = shift == 64 ? (m | (rest != 0)) : (m != 0 || rest != 0);
                m = 0;
            } else {
                rest = (m << (64 - shift)) | (rest >> shift) | ((rest << (64 - shift)) != 0);
                m >>= shift;
            }
            if (rest > kIntegerBit || (rest == kIntegerBit && (m & 1))) ++m;
            return fromBits(sign | static_cast<std::uint16_t>(m >> 63), m);  // a carry makes it normal
        }
        if (rest > kIntegerBit || (rest == kIntegerBit && (m & 1))) {
            if (++m == 0) {
                m = kIntegerBit;
                ++e;
            }
        }
        if (e >= kMaxExponent) return infinity(neg);
        return fromBits(sign | static_cast<std::uint16_t>(e), m);
    }

    template <std::integral T>
    static constexpr bool isNegative(T v) {
        if constexpr (std::is_signed_v<T>) return v < 0;
        return false;
    }
    template <std::integral T>
    static constexpr std::uint64_t magnitude(T v) {
        const auto u = static_cast<std::uint64_t>(v);
        return isNegative(v) ? 0 - u : u;
    }
    static constexpr Extended80 fromInteger(bool neg, std::uint64_t magnitude) {
        if (magnitude == 0) return {};
        const int shift = std::countl_zero(magnitude);
        return fromBits((neg ? 0x8000 : 0) | static_cast<std::uint16_t>(kBias + 63 - shift), magnitude << shift);
    }

    // An IEEE binary value with `fraction` fraction bits and `exponentBits` exponent bits.
    static constexpr Extended80 fromBinary(std::uint64_t bits, int fraction, int exponentBits) {
        const bool neg = (bits >> (fraction + exponentBits)) & 1;
        const int maxE = (1 << exponentBits) - 1, bias = maxE >> 1;
        const int e = static_cast<int>((bits >> fraction) & maxE);
        const std::uint64_t f = bits & ((std::uint64_t{1} << fraction) - 1);
        if (e == maxE) return f == 0 ? infinity(neg) : fromBits((neg ? 0x8000 : 0) | kMaxExponent, kIntegerBit | (kIntegerBit >> 1) | (f << (63 - fraction)));
        if (e == 0) {
            if (f == 0) return zero(neg);
            const int shift = std::countl_zero(f);  // a denormal, normal in this format
            return fromBits((neg ? 0x8000 : 0) | static_cast<std::uint16_t>(kBias - bias + 1 - (shift - (63 - fraction))),
                            f << shift);
        }
        return fromBits((neg ? 0x8000 : 0) | static_cast<std::uint16_t>(e - bias + kBias), kIntegerBit | (f << (63 - fraction)));
    }

    // This value rounded to an IEEE binary format, as its bits.
    constexpr std::uint64_t toBinary(int fraction, int exponentBits) const {
        const int maxE = (1 << exponentBits) - 1, bias = maxE >> 1;
        const std::uint64_t sign = static_cast<std::uint64_t>(negative()) << (fraction + exponentBits);
        const std::uint64_t inf = sign | (static_cast<std::uint64_t>(maxE) << fraction);
        if ((se_ & 0x7fff) == kMaxExponent) return isNan() ? inf | (std::uint64_t{1} << (fraction - 1)) | ((m_ << 1) >> (64 - fraction)) : inf;
        if (isZero()) return sign;
        const Parts p = parts();
        std::int32_t e = p.e - kBias + bias;  // the target's biased exponent
        int shift = 63 - fraction;            // bits of m below the target's mantissa
        if (e <= 0) shift += 1 - e;           // a denormal of the target
        if (shift > 64) return sign;          // below half the smallest denormal
        const std::uint64_t kept = shift == 64 ? 0 : p.m >> shift;
        const std::uint64_t dropped = shift == 64 ? p.m : p.m << (64 - shift);
        std::uint64_t r = kept + (dropped > kIntegerBit || (dropped == kIntegerBit && (kept & 1)));
        if (e <= 0) return sign | r;  // a carry into the implicit bit makes the smallest normal
        if (r >> (fraction + 1)) {    // rounded up to the next power of two
            r >>= 1;
            ++e;
        }
        if (e >= maxE) return inf;
        return sign | (static_cast<std::uint64_t>(e) << fraction) | (r & ((std::uint64_t{1} << fraction) - 1));
    }

    // (u1 * 2^64 + u0) / v for u1 < v and v's top bit set: the quotient, and the remainder in r.
    // Two steps of 32-bit digits, each estimated from v's high half and corrected.
    static constexpr std::uint64_t divide(std::uint64_t u1, std::uint64_t u0, std::uint64_t v, std::uint64_t& r) {
        constexpr std::uint64_t b = std::uint64_t{1} << 32;
        const std::uint64_t vn1 = v >> 32, vn0 = static_cast<std::uint32_t>(v);
        const std::uint64_t un1 = u0 >> 32, un0 = static_cast<std::uint32_t>(u0);
        auto digit = [&](std::uint64_t top, std::uint64_t next) {
            std::uint64_t q = top / vn1, rhat = top - q * vn1;
            while (q >= b || q * vn0 > b * rhat + next) {
                --q;
                rhat += vn1;
                if (rhat >= b) break;
            }
            return q;
        };
        const std::uint64_t q1 = digit(u1, un1);
        const std::uint64_t un21 = u1 * b + un1 - q1 * v;
        const std::uint64_t q0 = digit(un21, un0);
        r = un21 * b + un0 - q0 * v;
        return q1 * b + q0;
    }

    static constexpr Extended80 sum(Extended80 a, Extended80 b, bool subtract) {
        if (subtract) b = -b;
        if (!a.isFiniteNonzero() || !b.isFiniteNonzero()) {
            if (a.isNan() || b.isNan()) return nan();
            if (a.isInf()) return b.isInf() && a.negative() != b.negative() ? nan() : a;
            if (b.isInf()) return b;
            if (a.isZero()) return b.isZero() ? zero(a.negative() && b.negative()) : b;
            return a;
        }
        Parts x = a.parts(), y = b.parts();
        if (x.e < y.e || (x.e == y.e && x.m < y.m)) std::swap(x, y);
        const std::uint32_t d = static_cast<std::uint32_t>(x.e - y.e);
        // y's mantissa aligned to x's as 128 bits; bits shifted out are kept as a sticky bit.
        std::uint64_t yHi, yLo;
        if (d == 0) {
            yHi = y.m;
            yLo = 0;
        } else if (d < 64) {
            yHi = y.m >> d;
            yLo = y.m << (64 - d);
        } else if (d < 128) {
            yHi = 0;
            yLo = d == 64 ? y.m : (y.m >> (d - 64)) | ((y.m << (128 - d)) != 0);
        } else {
            yHi = 0;
            yLo = 1;
        }
        if (x.neg == y.neg) {
            std::uint64_t hi = x.m + yHi;
            std::uint64_t lo = yLo;
            if (hi < x.m) {  // carried out: one bit right
                lo = (lo >> 1) | (lo & 1) | (hi << 63);
                hi = (hi >> 1) | kIntegerBit;
                ++x.e;
            }
            return rounded(x.neg, x.e, hi, lo);
        }
        std::uint64_t lo = 0 - yLo;
        std::uint64_t hi = x.m - yHi - (yLo != 0);
        if (hi == 0 && lo == 0) return {};  // exact cancellation: +0
        const int shift = normalizeLeft(hi, lo);
        return rounded(x.neg, x.e - shift, hi, lo);
    }

    static constexpr Extended80 product(Extended80 a, Extended80 b) {
        const bool neg = a.negative() != b.negative();
        if (!a.isFiniteNonzero() || !b.isFiniteNonzero()) {
            if (a.isNan() || b.isNan()) return nan();
            if (a.isInf() || b.isInf()) return a.isZero() || b.isZero() ? nan() : infinity(neg);
            return zero(neg);
        }
        const Parts x = a.parts(), y = b.parts();
        Wide128 p = wideProduct(x.m, y.m);
        std::int32_t e = x.e + y.e - kBias;
        if (p.hi >> 63) {
            ++e;
        } else {
            p.hi = (p.hi << 1) | (p.lo >> 63);
            p.lo <<= 1;
        }
        return rounded(neg, e, p.hi, p.lo);
    }

    static constexpr Extended80 quotient(Extended80 a, Extended80 b) {
        const bool neg = a.negative() != b.negative();
        if (!a.isFiniteNonzero() || !b.isFiniteNonzero()) {
            if (a.isNan() || b.isNan()) return nan();
            if (a.isInf()) return b.isInf() ? nan() : infinity(neg);
            if (b.isInf()) return zero(neg);
            if (b.isZero()) return a.isZero() ? nan() : infinity(neg);
            return zero(neg);
        }
        const Parts x = a.parts(), y = b.parts();
        std::int32_t e = x.e - y.e + kBias;
        std::uint64_t u1 = x.m, u0 = 0;
        if (x.m >= y.m) {  // a quotient of at least 1: the dividend one bit right
            u0 = x.m << 63;
            u1 = x.m >> 1;
        } else {
            --e;
        }
        std::uint64_t r = 0;
        const std::uint64_t q = divide(u1, u0, y.m, r);
        // What the remainder says of the bits below q: zero, below, at or above one half.
        const std::uint64_t rest = r == 0 ? 0 : r > y.m - r ? kIntegerBit + 1 : r == y.m - r ? kIntegerBit : 1;
        return rounded(neg, e, q, rest);
    }

    // -1, 0, 1, or 2 when unordered.
    static constexpr int compare(Extended80 a, Extended80 b) {
        if (a.isNan() || b.isNan()) return 2;
        if (a.isZero() && b.isZero()) return 0;
        if (a.negative() != b.negative()) return a.negative() ? -1 : 1;
        const std::uint32_t ea = a.se_ & 0x7fff, eb = b.se_ & 0x7fff;
        const int magnitude = ea != eb ? (ea < eb ? -1 : 1) : a.m_ != b.m_ ? (a.m_ < b.m_ ? -1 : 1) : 0;
        return a.negative() ? -magnitude : magnitude;
    }

    // The integer next to this value toward minus (down) or plus infinity, as this format.
    constexpr Extended80 toIntegral(bool down) const {
        if (!isFiniteNonzero()) return *this;
        const std::int32_t e = (se_ & 0x7fff) - kBias;  // unbiased exponent
        if (e >= 63) return *this;
        const bool away = down == negative();  // the magnitude grows when rounding goes this way
        if (e < 0) return away ? fromBits(negative() ? 0x8000 | kBias : kBias, kIntegerBit) : zero(negative());
        const std::uint64_t fractionMask = (kIntegerBit >> e) - 1;
        if ((m_ & fractionMask) == 0) return *this;
        std::uint64_t m = m_ & ~fractionMask;
        std::uint16_t se = se_;
        if (away) {
            m += fractionMask + 1;
            if (m == 0) {
                m = kIntegerBit;
                ++se;
            }
        }
        return fromBits(se, m);
    }

    constexpr std::int64_t truncated() const {
        constexpr std::int64_t indefinite = std::numeric_limits<std::int64_t>::min();
        if (isNan() || isInf()) return indefinite;
        if (isZero()) return 0;
        const std::int32_t e = (se_ & 0x7fff) - kBias;
        if (e < 0) return 0;
        if (e >= 63) return indefinite;  // also -2^63, whose bits are the same
        const std::uint64_t magnitude = m_ >> (63 - e);
        return negative() ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    }

    std::uint64_t m_ = 0;
    std::uint16_t se_ = 0;
};

constexpr std::int64_t Extended80::roundedToInteger() const {
    constexpr std::int64_t indefinite = std::numeric_limits<std::int64_t>::min();
    if (isNan() || isInf()) return indefinite;
    if (isZero()) return 0;
    const std::int32_t e = (se_ & 0x7fff) - kBias;
    if (e >= 63) return indefinite;  // also -2^63, whose bits are the same
    std::uint64_t magnitude = 0;
    if (e < -1) {
        magnitude = 0;  // below one half
    } else {
        const int dropped = 63 - e;  // 1..64 fraction bits
        const std::uint64_t kept = dropped == 64 ? 0 : m_ >> dropped;
        const std::uint64_t rest = dropped == 64 ? m_ : m_ << (64 - dropped);
        magnitude = kept + (rest > kIntegerBit || (rest == kIntegerBit && (kept & 1)));
        if (magnitude >> 63) return indefinite;  // 2^63 after rounding
    }
    return negative() ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

constexpr Extended80 Extended80::fromBinary128(std::uint64_t hi, std::uint64_t lo) {
    const bool neg = hi >> 63;
    const std::int32_t e = static_cast<std::int32_t>((hi >> 48) & 0x7fff);  // the same bias as this format
    const std::uint64_t fHi = hi & ((std::uint64_t{1} << 48) - 1);
    if (e == kMaxExponent) {
        return fHi == 0 && lo == 0 ? infinity(neg) : fromBits((neg ? 0x8000 : 0) | kMaxExponent, kIntegerBit | (kIntegerBit >> 1) | (fHi << 15) | (lo >> 49));
    }
    // The 113-bit significand (112 bits below the integer bit) as m and rest, then normalized.
    std::uint64_t m = (fHi << 15) | (lo >> 49), rest = lo << 15;
    std::int32_t exponent = e;
    if (e != 0) {
        m |= kIntegerBit;
    } else {
        if (m == 0 && rest == 0) return zero(neg);
        exponent = 1 - normalizeLeft(m, rest);
    }
    return rounded(neg, exponent, m, rest);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "long double's words are taken in little-endian order");

#if LDBL_MANT_DIG == 64  // the x87 format itself: its bits
struct LongDoubleBits {
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    unsigned char padding[sizeof(long double) - 10];
};

constexpr Extended80::Extended80(long double v) {
    const auto bits = __builtin_bit_cast(LongDoubleBits, v);
    m_ = bits.mantissa;
    se_ = bits.signExponent;
}

constexpr Extended80::operator long double() const { return __builtin_bit_cast(long double, LongDoubleBits{m_, se_, {}}); }
#elif LDBL_MANT_DIG == 113  // binary128
struct LongDoubleBits {
    std::uint64_t lo, hi;
};

constexpr Extended80::Extended80(long double v) {
    const auto bits = __builtin_bit_cast(LongDoubleBits, v);
    *this = fromBinary128(bits.hi, bits.lo);
}

// Every value of this format is one of binary128's (the same exponent range); the integer bit
// becomes implicit.
constexpr Extended80::operator long double() const {
    return __builtin_bit_cast(long double, LongDoubleBits{m_ << 49, (static_cast<std::uint64_t>(se_) << 48) | ((m_ << 1) >> 16)});
}
#else
#error "long double is neither the x87 format nor binary128"
#endif

}  // namespace aw
