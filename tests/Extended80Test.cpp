// Extended80, the software x87 format: bit for bit against the hardware's long double on x86-64
// (edge cases and random operands of every operation), the same bits in every build (a digest of a
// fixed random sequence, which the web build must reproduce), and sin and cos against a binary128
// reference rounded to the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/Extended80.h"

#if defined(AW_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace aw {
namespace {

using E = Extended80;

struct Rng {  // splitmix64: the same sequence on every platform
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// A mantissa with its integer bit, often with long runs of zeros or ones at the bottom (ties,
// carries through the whole word).
std::uint64_t randomMantissa(Rng& rng) {
    std::uint64_t m = rng.next() | (std::uint64_t{1} << 63);
    switch (rng.below(4)) {
        case 0: m &= ~std::uint64_t{0} << rng.below(64); break;
        case 1: m |= (std::uint64_t{1} << rng.below(64)) - 1; break;
        default: break;
    }
    return m;
}

// Operands of a few kinds: the show's magnitudes, the whole exponent range, denormals, and
// neighbours of the first operand (cancellation, equal exponents). Each draw is a statement of its
// own, so every compiler takes them in the same order.
E randomOperand(Rng& rng, const E* other = nullptr) {
    const std::uint16_t sign = (rng.next() & 1) ? 0x8000 : 0;
    const int kind = rng.below(8);
    const std::uint64_t m = randomMantissa(rng);
    if (kind == 0) return E::fromBits(sign | static_cast<std::uint16_t>(1 + rng.below(0x7ffe)), m);
    if (kind == 1) return E::fromBits(sign, m >> (1 + rng.below(63)));  // a denormal
    if (kind <= 3 && other) {
        const int e = std::clamp((other->signExponent() & 0x7fff) + rng.below(3), 1, 0x7ffe);
        const std::uint64_t flips = rng.next() & 0xffff;
        return E::fromBits(sign | static_cast<std::uint16_t>(e), (other->mantissa() ^ (flips >> rng.below(16))) | (std::uint64_t{1} << 63));
    }
    return E::fromBits(sign | static_cast<std::uint16_t>(16383 - 70 + rng.below(141)), m);
}

// A result as bits; every NaN alike (their payloads are not the hardware's).
struct Result {
    std::uint64_t a, b;
    bool operator==(const Result&) const = default;
};
Result bitsOf(E v) { return v.isNan() ? Result{0x7fff, 0} : Result{v.signExponent(), v.mantissa()}; }
template <class F>
Result bitsOf(F v) requires std::floating_point<F> && (sizeof(F) <= 8) {
    if (std::isnan(v)) return {0x7fff, 1};
    std::uint64_t bits = 0;
    __builtin_memcpy(&bits, &v, sizeof v);
    return {bits, sizeof v};
}

// The operations under test, written once for the software type and for long double.
enum Op { add, subtract, multiply, divide, compare, toFloat, toDouble, truncate, roundToInteger, down, up, kOps };

std::int64_t lrintOf(E v) { return v.roundedToInteger(); }
E floorOf(E v) { return v.floor(); }
E ceilOf(E v) { return v.ceil(); }
#if LDBL_MANT_DIG == 64
const char* const kOpNames[kOps] = {"+", "-", "*", "/", "comparisons", "to float", "to double", "to int64",
                                    "lrint", "floor", "ceil"};
std::int64_t lrintOf(long double v) { return __builtin_llrintl(v); }
long double floorOf(long double v) { return std::floor(v); }
long double ceilOf(long double v) { return std::ceil(v); }
Result bitsOf(long double v) { return bitsOf(E(v)); }
#endif

template <class T>
Result apply(Op op, T x, T y) {
    switch (op) {
        case add: return bitsOf(x + y);
        case subtract: return bitsOf(x - y);
        case multiply: return bitsOf(x * y);
        case divide: return bitsOf(x / y);
        case compare:
            return {static_cast<std::uint64_t>((x < y) | (x <= y) << 1 | (x == y) << 2 | (x > y) << 3 | (x >= y) << 4 |
                                               (x != y) << 5),
                    0};
        case toFloat: return bitsOf(static_cast<float>(x));
        case toDouble: return bitsOf(static_cast<double>(x));
        case truncate: return {static_cast<std::uint64_t>(static_cast<std::int64_t>(x)), 0};
        case roundToInteger: return {static_cast<std::uint64_t>(lrintOf(x)), 0};
        case down: return bitsOf(floorOf(x));
        case up: return bitsOf(ceilOf(x));
        default: return {};
    }
}

// Conversions to int64 are the hardware's only within its range (C leaves the rest undefined).
bool inIntegerRange(E v) { return !v.isNan() && v.abs() < E(9.2e18); }

std::string describe(E v) {
    char text[64];
    std::snprintf(text, sizeof text, "%04x:%016llx", v.signExponent(), static_cast<unsigned long long>(v.mantissa()));
    return text;
}

// Hardware-checked digest of kDigestRounds random operations of every kind, and the digest of
// sin and cos of random operands below 2^20 (made by this type natively, where the reference
// test below passes; larger ones go to each platform's own long double): the web build must give
// both.
constexpr int kDigestRounds = 20000;
constexpr std::uint64_t kArithmeticDigest = 17259017448919827170u;
constexpr std::uint64_t kTrigDigest = 15256893511770953965u;

std::uint64_t mix(std::uint64_t digest, Result r) {
    for (std::uint64_t w : {r.a, r.b}) digest = (digest ^ w) * 0x100000001b3 + (digest >> 29);
    return digest;
}

template <class T>
T asOperand(E v) {
    return static_cast<T>(v);
}
template <>
E asOperand<E>(E v) {
    return v;
}

template <class T>
std::uint64_t arithmeticDigest() {
    Rng rng{42};
    std::uint64_t digest = 0;
    for (int i = 0; i < kDigestRounds; ++i) {
        const E x = randomOperand(rng);
        const E y = randomOperand(rng, &x);
        for (int op = 0; op < kOps; ++op) {
            if ((op == truncate || op == roundToInteger) && !inIntegerRange(x)) continue;
            digest = mix(digest, apply(static_cast<Op>(op), asOperand<T>(x), asOperand<T>(y)));
        }
    }
    return digest;
}

TEST(Extended80, EveryBuildGivesTheHardwareBits) {
#if LDBL_MANT_DIG == 64
    EXPECT_EQ(arithmeticDigest<long double>(), kArithmeticDigest) << "the hardware's digest";
#endif
    EXPECT_EQ(arithmeticDigest<E>(), kArithmeticDigest);
    Rng rng{7};
    std::uint64_t digest = 0;
    for (int i = 0; i < kDigestRounds; ++i) {
        const E x = randomOperand(rng);
        if (!(x.abs() < E(0x1p20))) continue;
        digest = mix(mix(digest, bitsOf(E::sin(x))), bitsOf(E::cos(x)));
    }
    EXPECT_EQ(digest, kTrigDigest);
}

#if LDBL_MANT_DIG == 64
long double hardware(E v) { return static_cast<long double>(v); }

// Every pair of a table of edge cases, and random operands, through every operation.
TEST(Extended80, MatchesTheHardwareBitForBit) {
    const long double tiny = LDBL_MIN, denormal = LDBL_TRUE_MIN;
    const std::vector<long double> edges = {
        0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 1.5L, 2.5L, -2.5L, 3.0L, 0.1L, 1.0L / 3, 2.0L / 3, 18.2065L,
        1e9L, 32767.5L, -32768.5L, 2147483647.5L, -2147483648.5L, 9.2233720368547758e18L, -9.2233720368547758e18L,
        1.0L + LDBL_EPSILON, 1.0L - LDBL_EPSILON / 2, 1.0L + LDBL_EPSILON / 2 * 3, 0x1.fffffffffffffffep0L,
        0x1.0000000000000001p0L, 0x1.8000000000000001p0L, LDBL_MAX, -LDBL_MAX, LDBL_MAX / 2, tiny, -tiny,
        tiny * 1.5L, denormal, -denormal, denormal * 3, tiny - denormal, 0x1p-16400L, 0x1p16000L,
        HUGE_VALL, -HUGE_VALL, NAN};
    Rng rng{1};
    std::vector<std::pair<E, E>> pairs;
    for (long double x : edges) {
        for (long double y : edges) pairs.emplace_back(E(x), E(y));
    }
    for (int i = 0; i < 300000; ++i) {
        const E x = randomOperand(rng);
        pairs.emplace_back(x, randomOperand(rng, &x));
    }
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        for (int op = 0; op < kOps && failures < 10; ++op) {
            if ((op == truncate || op == roundToInteger) && !inIntegerRange(x)) continue;
            const Result soft = apply(static_cast<Op>(op), x, y), hard = apply(static_cast<Op>(op), hardware(x), hardware(y));
            if (soft == hard) continue;
            ++failures;
            ADD_FAILURE() << kOpNames[op] << " of " << describe(x) << " and " << describe(y) << ": " << std::hex << soft.a
                          << ":" << soft.b << ", the hardware " << hard.a << ":" << hard.b;
        }
    }
}

// Values of other formats come in exact (or, from binary128, rounded once) as the hardware has them.
TEST(Extended80, ConversionsIntoTheFormatMatchTheHardware) {
    Rng rng{2};
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng.next();
        double d;
        float f;
        __builtin_memcpy(&d, &bits, 8);
        __builtin_memcpy(&f, &bits, 4);
        ASSERT_EQ(bitsOf(E(d)), bitsOf(static_cast<long double>(d))) << d;
        ASSERT_EQ(bitsOf(E(f)), bitsOf(static_cast<long double>(f))) << f;
        const auto n = static_cast<std::int64_t>(bits >> rng.below(64));
        ASSERT_EQ(bitsOf(E(n)), bitsOf(static_cast<long double>(n))) << n;
        ASSERT_EQ(bitsOf(E(-n)), bitsOf(static_cast<long double>(-n))) << -n;
        ASSERT_EQ(bitsOf(E(bits)), bitsOf(static_cast<long double>(bits))) << bits;
        ASSERT_EQ(bitsOf(E(static_cast<std::int16_t>(bits))), bitsOf(static_cast<long double>(static_cast<std::int16_t>(bits))));
#if defined(__SIZEOF_FLOAT128__)
        // binary128 with exponents about this format's range, and tails of every length.
        const std::uint64_t hi = (bits & 0x8000ffffffffffff) |
                                 static_cast<std::uint64_t>(rng.below(4) == 0 ? rng.below(0x8000) : 16383 - 80 + rng.below(160)) << 48;
        const std::uint64_t tail = rng.next();
        const std::uint64_t lo = tail & (~std::uint64_t{0} << rng.below(64));
        __float128 q;
        const std::uint64_t words[2] = {lo, hi};
        __builtin_memcpy(&q, words, 16);
        ASSERT_EQ(bitsOf(E::fromBinary128(hi, lo)), bitsOf(static_cast<long double>(q))) << std::hex << hi << " " << lo;
#endif
    }
    for (int n = -20; n <= 40; ++n) {  // exact powers only
        if (n <= 20) {
            EXPECT_EQ(bitsOf(E::power(2, n)), bitsOf(std::pow(2.0L, n))) << n;
        }
        if (n >= 0) {
            EXPECT_EQ(bitsOf(E::power(-3, n)), bitsOf(std::pow(-3.0L, n))) << n;
        }
    }
}
#endif

// sin and cos give the binary128 value rounded to the format: the show's own arguments, random
// ones at every exponent the fast path covers, neighbours of multiples of pi/2, and beyond.
#if defined(AW_HAVE_QUADMATH) || LDBL_MANT_DIG == 113
#if defined(AW_HAVE_QUADMATH)
using Quad = __float128;
Quad quadSin(Quad v) { return sinq(v); }
Quad quadCos(Quad v) { return cosq(v); }
E rounded(Quad v) { return E(static_cast<long double>(v)); }
const Quad kQuadPi = strtoflt128("3.14159265358979323846264338327950288", nullptr);
#else
using Quad = long double;
Quad quadSin(Quad v) { return std::sin(v); }
Quad quadCos(Quad v) { return std::cos(v); }
E rounded(Quad v) { return E(v); }
const Quad kQuadPi = 3.14159265358979323846264338327950288L;
#endif
Quad toQuad(E v) { return static_cast<Quad>(static_cast<long double>(v)); }  // exact

// Whether the reference lies within 2^-36 of an ulp of the format from a rounding boundary: there
// double-double's 104 or so bits cannot tell the side, and either neighbour is taken as right.
bool nearBoundary(Quad v) {
    std::uint64_t words[2];
    __builtin_memcpy(words, &v, 16);
    const std::uint64_t tail = words[0] & ((std::uint64_t{1} << 49) - 1);  // below the 64-bit mantissa
    const std::uint64_t half = std::uint64_t{1} << 48;
    return (tail > half ? tail - half : half - tail) < (std::uint64_t{1} << 13);
}

TEST(Extended80, SineAndCosineAreTheReferenceRounded) {
    std::vector<E> args;
    for (float a = -50; a <= 50; a = static_cast<float>(E(a) + 0.003f)) args.push_back(E(a) / 4);  // Trig Scatter
    for (int i = 1; i <= 34; ++i) {                                                                   // Sine Harmonics
        const float step = static_cast<float>(i < 9 ? i * E(0.05f) + 0.2f : i * E(3.141593f) / 70.0f);
        for (float x = -320; x <= 320; x = static_cast<float>(E(x) + step)) args.push_back(E(x) / i);
    }
    for (int heading = -720; heading <= 720; ++heading) args.push_back(static_cast<float>(heading * E(3.141593f) / 180));
    Rng rng{3};
    for (int i = 0; i < 20000; ++i) {
        const float y = static_cast<float>((rng.next() >> 11) * 0x1p-53 * 70 - 35);  // Trig Scatter's heights
        args.push_back(y);
        const int exponent = -70 + rng.below(90);  // 2^-70 to 2^20
        const auto sign = static_cast<std::uint16_t>((rng.next() & 1) << 15);
        args.push_back(E::fromBits(sign | static_cast<std::uint16_t>(16383 + exponent), randomMantissa(rng)));
    }
    for (int k = 1; k <= 3000; ++k) {  // next to multiples of pi/2, where the reduction cancels most
        const E near = rounded(k * kQuadPi / 2);
        for (int d = -1; d <= 1; ++d) args.push_back(E::fromBits(near.signExponent(), near.mantissa() + d));
    }
    for (E v : {E(0x1p20), E(1e6), E(1e30), E(-3e9), E(0x1p-61), E(0x1p-60), E(0.00613592315154256491887235035797)}) {
        args.push_back(v);
    }
    int failures = 0;
    for (E x : args) {
        const E s = E::sin(x), c = E::cos(x);
        const Quad qs = quadSin(toQuad(x)), qc = quadCos(toQuad(x));
        const E refS = rounded(qs), refC = rounded(qc);
        if ((bitsOf(s) == bitsOf(refS) || nearBoundary(qs)) && (bitsOf(c) == bitsOf(refC) || nearBoundary(qc))) continue;
        ADD_FAILURE() << "x " << describe(x) << " (" << static_cast<double>(x) << "): sin " << describe(s) << " against "
                      << describe(refS) << ", cos " << describe(c) << " against " << describe(refC);
        if (++failures == 10) break;
    }
    EXPECT_TRUE(E::sin(E(-0.0)).negative() && E::sin(E(-0.0)) == 0);
    EXPECT_TRUE(E::sin(E(HUGE_VAL)).isNan() && E::cos(E(-HUGE_VAL)).isNan() && E::sin(E(NAN)).isNan());
    EXPECT_TRUE(E::cos(E(0.0)) == 1);
}
#endif

}  // namespace
}  // namespace aw
