/*
 * Pins down rounding to 16-bit integers and the pass counts of counted loops. Conversions return
 * the rounded value or throw ServiceFailure. Loops pass their variable to the body by reference,
 * so the body can both observe and change it.
 */
#include <gtest/gtest.h>

#include "display/Numeric.h"

namespace aw {
namespace {

TEST(RoundToInt, TiesGoToTheEvenNeighbour) {
    struct Case {
        long double in;
        int out;
    };
    const Case cases[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
                          {7.5L, 8}, {12.5L, 12}, {17.5L, 18}, {2.4999L, 2}, {-2.5001L, -3}, {32767.4L, 32767}};
    for (const Case& c : cases) EXPECT_EQ(roundToInt(Ext{c.in}), c.out) << static_cast<double>(c.in);
}

TEST(RoundToInt, OutOfSixteenBitsIsAnOverflowFailure) {
    // The tie at 32767.5 goes to its even neighbour 32768, one past the range, while -32768.4
    // rounds back into it.
    EXPECT_THROW(roundToInt(Ext{32767.5L}), ServiceFailure);
    EXPECT_THROW(roundToInt(Ext{-32768.6L}), ServiceFailure);
    EXPECT_EQ(roundToInt(Ext{-32768.4L}), -32768);
    try {
        toInt(40000);
        FAIL();
    } catch (const ServiceFailure& f) {
        EXPECT_EQ(f.number(), 6);
    }
}

TEST(CountedLoops, SinglePrecisionVariableDecidesTheStepCount) {
    // Aspect Rings' family 11: 0.3 to 3.0 by 1/40 stops after 108 passes in single precision.
    int passes = 0;
    // Exact arithmetic would give 109 passes, 3.0 included; single-precision rounding loses the
    // last.
    forReal(0.3f, 3.0f, toReal(Ext{1} / 40), [&](Real&) { ++passes; });
    EXPECT_EQ(passes, 108);
    // Trig Scatter: -50 to 50 by 0.003 gives 33,339 points.
    passes = 0;
    Real last = 0;
    forReal(-50.0f, 50.0f, 0.003f, [&](Real& a) {
        ++passes;
        last = a;
    });
    EXPECT_EQ(passes, 33339);
    EXPECT_FLOAT_EQ(last, 49.997833f);
}

TEST(CountedLoops, SettingTheVariablePastTheBoundFinishesTheStep) {
    std::vector<int> seen;
    forInt(1, 10, 1, [&](Int& i) {
        seen.push_back(i);
        if (i == 3) i = 20;
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    seen.clear();
    // A negative step counts down, and the bound 1 is still visited.
    forInt(5, 1, -2, [&](Int& i) { seen.push_back(i); });
    EXPECT_EQ(seen, (std::vector<int>{5, 3, 1}));
}

}  // namespace
}  // namespace aw
