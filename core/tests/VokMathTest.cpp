/*
 * Pins down the numeric results and edge cases of the math helpers, in many tests through tables
 * of inputs and expected values walked by a loop. Angles are in degrees, apart from the
 * conversions to and from radians, and grow counterclockwise. Impossible input shows up in one of
 * several ways: a shared error flag beside a 0 result, a false return, or a default value.
 * TakeMathError clears the flag as it reads it, so the order of calls matters wherever the flag is
 * tested. The geometry tests use shapes whose answers can be worked out by hand.
 */
#include "testing/VokTest.h"
#include "core/VokMath.h"
#include "core/Point2D.h"
#include "core/DynArray.h"

#include <cmath>

namespace {

// Clears the shared flag around each test so that tests cannot leak into
// each other through it.
class VokMath : public ::testing::Test
{
protected:
    void SetUp() override { SetMathError(0); }
    void TearDown() override { SetMathError(0); }
};

} // namespace

TEST_F(VokMath, ErrorFlagIsRaisedOnlyWhereThereIsNoRealAnswer)
{
    // Slightly negative input counts as 0 without complaint; the limit for raising the flag lies
    // somewhere between -0.05 and -0.2. The result is 0 in both cases, so only the flag tells them
    // apart.
    EXPECT_EQ(SafeSqrt(-0.05), 0);
    EXPECT_EQ(TakeMathError(), 0);
    EXPECT_EQ(SafeSqrt(-0.2), 0);
    EXPECT_EQ(TakeMathError(), 1);
    EXPECT_EQ(TakeMathError(), 0); // taking clears it
    EXPECT_DOUBLE_EQ(SafeSqrt(6.25), 2.5);

    EXPECT_EQ(MathErrorZero(), 0.0);
    EXPECT_EQ(TakeMathError(), 1);
    // The flag is a number, not just on or off: the value stored is the value taken.
    SetMathError(7);
    EXPECT_EQ(TakeMathError(), 7);

    // The first two arguments form a ratio, so this asks for the arc sine of 2, which no angle
    // has.
    EXPECT_EQ(ArcSinDeg(2, 1, false, 0.01), 0);
    EXPECT_EQ(TakeMathError(), 1);
    EXPECT_EQ(ArcCosDeg(2, 1, false, 0.01), 0); // arc cosine raises nothing
    EXPECT_EQ(TakeMathError(), 0);

    // A clearly negative discriminant raises and drops the root term.
    EXPECT_DOUBLE_EQ(QuadraticRoot(1, 0, 1, true), 0);
    EXPECT_EQ(TakeMathError(), 1);
    // The last argument picks the sign of the root term. For x^2 - 3x + 2 the discriminant is 9 -
    // 8 = 1, so true gives (3 + 1) / 2 = 2 and false gives (3 - 1) / 2 = 1.
    EXPECT_DOUBLE_EQ(QuadraticRoot(1, -3, 2, true), 2);
    EXPECT_DOUBLE_EQ(QuadraticRoot(1, -3, 2, false), 1);
    EXPECT_EQ(TakeMathError(), 0);
    // No quadratic at all: raised, and no division by zero.
    EXPECT_EQ(QuadraticRoot(0, 2, 1, true), 0);
    EXPECT_EQ(TakeMathError(), 1);

    EXPECT_EQ(VectorLength3(2, 3, 6), 7);
}

TEST_F(VokMath, QuadraticRootsAndPowers)
{
    double r1 = 99, r2 = 99;
    EXPECT_FALSE(QuadraticRoots(0, 1, 1, r1, r2));
    EXPECT_FALSE(QuadraticRoots(NAN, 1, 1, r1, r2));
    EXPECT_FALSE(QuadraticRoots(1, 0, 1, r1, r2));
    // Three failed calls lie behind this check (no quadratic term, a NaN, no real root), and r1
    // still holds its start value, so callers must test the return value before using the outputs.
    EXPECT_EQ(r1, 99);
    // The discriminant is 4 + 96 = 100, so the roots are (2 + 10) / 4 = 3 and (2 - 10) / 4 = -2,
    // the one with the added root term first.
    ASSERT_TRUE(QuadraticRoots(2, -2, -12, r1, r2));
    EXPECT_DOUBLE_EQ(r1, 3);
    EXPECT_DOUBLE_EQ(r2, -2);
    // A discriminant just below 0 counts as 0: one double root.
    ASSERT_TRUE(QuadraticRoots(1, 2, 1.0000001, r1, r2));
    // Here the discriminant is 4 - 4.0000004 = -4e-7. With it taken as 0, both outputs get -2 / 2
    // = -1.
    EXPECT_DOUBLE_EQ(r1, -1);
    EXPECT_DOUBLE_EQ(r2, -1);

    EXPECT_DOUBLE_EQ(SafePow(2, 10), 1024);
    // Both results would fit in a double, yet SafePow answers 0 for magnitudes this large and this
    // small alike, so a 0 does not tell which end was passed.
    EXPECT_EQ(SafePow(2, 128), 0);
    EXPECT_EQ(SafePow(2, -128), 0);
    EXPECT_TRUE(IsNaN(NAN));
    EXPECT_FALSE(IsNaN(INFINITY));
}

TEST_F(VokMath, SmallArithmeticHelpers)
{
    EXPECT_EQ(SignWithin(0.005, 0.01), 0);
    EXPECT_EQ(SignWithin(-0.5, 0.01), -1);
    EXPECT_EQ(SignWithin(0.5, 0.01), 1);
    EXPECT_EQ(SignWithin(0, 0), -1); // nothing is within a zero tolerance

    // The caller seeds both bounds with a first value. From 5, the 3 lowers lo, the 9 raises hi,
    // and the 4 lies between them and changes neither.
    double lo = 5, hi = 5;
    EXPECT_EQ(TrackMinMax(3, lo, hi), 3);
    TrackMinMax(9, lo, hi);
    TrackMinMax(4, lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 9);

    double dx, dy;
    // Differences are second point minus first: 4 - 1 = 3 and 0 - 2 = -2.
    Delta2(1, 2, 4, 0, dx, dy);
    EXPECT_EQ(dx, 3);
    EXPECT_EQ(dy, -2);
    EXPECT_EQ(Cross2(1, 2, 3, 4), -2);
    EXPECT_DOUBLE_EQ(ArcLength(180, 2), 2 * MathPi);
    EXPECT_DOUBLE_EQ(RadToDeg(-MathPi), -180);

    // The mark ends the list and is not a member of it, so even a search for MathListEnd itself
    // comes out false.
    EXPECT_TRUE(IsOneOf(5, 3, 5, MathListEnd));
    EXPECT_FALSE(IsOneOf(5, MathListEnd));
    EXPECT_FALSE(IsOneOf(5, 3, MathListEnd, 5)); // nothing after the end mark
    EXPECT_FALSE(IsOneOf(MathListEnd, 1, MathListEnd));
    EXPECT_TRUE(IsOneOf(-2, -2)); // a list without end mark ends where it ends

    EXPECT_TRUE(IsEven(-4));
    EXPECT_TRUE(IsOdd(-3));
    EXPECT_FALSE(IsOdd(0));
}

TEST_F(VokMath, IntegerHelpers)
{
    // Zero and negative arguments give 0 rather than a multiple. 65536 and 65537 share no factor,
    // so their multiple is the product 4295032832, which does not fit in int32_t and is reported
    // as 0 too.
    struct { int32_t a, b, lcm; } lcms[] = {
        {4, 6, 12}, {6, 4, 12}, {7, 5, 35}, {3, 9, 9}, {1, 1, 1},
        {0, 5, 0}, {-4, 6, 0},
        {65536, 65537, 0}, // beyond the 32-bit range: no answer
    };
    for (auto& c : lcms)
        EXPECT_EQ(LeastCommonMultiple(c.a, c.b), c.lcm) << c.a << " " << c.b;

    // An input of 0 gives 1, the smallest power, and not 0. The values from 0x80000000 up need
    // unsigned arithmetic: as signed numbers they would be negative, and doubling 0x80000000 once
    // more in 32 bits wraps to 0.
    struct { uint32_t n, p; } pows[] = {
        {0, 1}, {1, 1}, {2, 2}, {5, 4}, {1024, 1024}, {1025, 1024},
        {0x80000000u, 0x80000000u}, {3000000000u, 0x80000000u}, {0xFFFFFFFFu, 0x80000000u},
    };
    for (auto& c : pows)
        EXPECT_EQ(FloorPowerOfTwo(c.n), c.p) << c.n;

    // Arguments are start value, start position, end value, end position and the position asked
    // for: halfway from 0 to 10 gives half of 100.
    EXPECT_EQ(Interpolate(0, 0, 100, 10, 5), 50);
    EXPECT_EQ(Interpolate(0, 0, 10, 3, 1), 3);    // 3.33 cut
    EXPECT_EQ(Interpolate(0, 0, -10, 3, 1), -3);  // cut toward zero
    EXPECT_EQ(Interpolate(7, 4, 9, 4, 4), 7);     // no span: the start value
}

// Positive distances move towards bit 30, negative ones towards bit 0, and the last argument
// chooses rotation over shifting. The return value depends on the direction: for a distance of 0
// or more it is the new pattern, for a negative one it is the last bit moved out at the bottom.
// The pattern itself is changed in place in both cases.
TEST_F(VokMath, ShiftBits31MovesA31BitPattern)
{
    int32_t v = 0x40000001; // bits 30 and 0
    EXPECT_EQ(ShiftBits31(v, 1, false), 2);
    EXPECT_EQ(v, 2);
    v = 0x40000001;
    EXPECT_EQ(ShiftBits31(v, 1, true), 3);
    v = 0x40000001;
    EXPECT_EQ(ShiftBits31(v, -1, false), 1); // bit 0 left
    EXPECT_EQ(v, 0x20000000);
    v = 0x40000002;
    EXPECT_EQ(ShiftBits31(v, -1, false), 0);
    EXPECT_EQ(v, 0x20000001);
    v = 0x00000003;
    EXPECT_EQ(ShiftBits31(v, -2, true), 1);
    // Bits 0 and 1 both leave at the bottom and come back at the top as bits 29 and 30.
    EXPECT_EQ(v, 0x60000000);
    v = 0x7FFFFFFF;
    EXPECT_EQ(ShiftBits31(v, 0, false), 0x7FFFFFFF);

    // Long distances: rotation repeats every 31 places, shifting empties.
    v = 0x12345;
    ShiftBits31(v, 31 * 1000 + 3, true);
    EXPECT_EQ(v, 0x12345 << 3);
    v = 0x12345;
    EXPECT_EQ(ShiftBits31(v, -(31 * 1000 + 1), true), 1);
    // 31001 places are 1000 full turns and one step. The low bit of 0x12345 is set, so it wraps
    // round to bit 30.
    EXPECT_EQ(v, (0x12345 >> 1) | 0x40000000);
    v = 0x7FFFFFFF;
    // The lowest int32_t has no positive counterpart, so the distance cannot simply be negated;
    // the shift must still empty the pattern.
    EXPECT_EQ(ShiftBits31(v, -2147483647 - 1, false), 0);
    EXPECT_EQ(v, 0);
    v = 0x40000000;
    EXPECT_EQ(ShiftBits31(v, -31, false), 1); // bit 30 is the last to leave
}

TEST_F(VokMath, ComparisonsWithTolerance)
{
    EXPECT_TRUE(NearlyEqual(1, 1.009, 0.01));
    EXPECT_FALSE(NearlyEqual(1, 1.02, 0.01));

    // The sign says which side a lies on: 1 against 2 gives -1. CompareWithin includes the
    // tolerance itself and uses it as given, so a negative one matches nothing here, while
    // CompareNear excludes it. NaN also gives 0, so 0 alone does not prove that two values are
    // close.
    struct { double a, b, tol; int32_t within, nearCmp; } cases[] = {
        {1, 2, 0.5, -1, -1},
        {2, 1, 0.5, 1, 1},
        {1, 1.4, 0.5, 0, 0},
        {1, 1.5, 0.5, 0, -1},   // at the tolerance: within, but not near
        {1, 1.4, -0.5, -1, 0},  // CompareNear takes the size of the tolerance
        {NAN, 1, 0.5, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(CompareWithin(c.a, c.b, c.tol), c.within) << c.a << " " << c.b << " " << c.tol;
        EXPECT_EQ(CompareNear(c.a, c.b, c.tol), c.nearCmp) << c.a << " " << c.b << " " << c.tol;
    }

    // InRange includes both ends but needs them in ascending order. StrictlyBetween takes them in
    // either order and leaves both out.
    EXPECT_TRUE(InRange(1, 1, 2));
    EXPECT_TRUE(InRange(2, 1, 2));
    EXPECT_FALSE(InRange(1.5, 2, 1));
    EXPECT_TRUE(StrictlyBetween(1.5, 2, 1));
    EXPECT_FALSE(StrictlyBetween(2, 2, 1));

    // The index counts from 0, and on a tie the first of the largest values wins: in (1, 4, 3, 4)
    // it is 1, not 3.
    int32_t index = -1;
    EXPECT_EQ(Max3(1, 3, 3, index), 3);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Max3(5, 3, 5, index), 5);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Max4(1, 2, 3, 4, index), 4);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Max4(1, 4, 3, 4, index), 4);
    EXPECT_EQ(index, 1);
}

TEST_F(VokMath, AddIfDistinctKeepsValuesApart)
{
    DynArray<double> list;
    EXPECT_TRUE(AddIfDistinct(list, 1.0, 0.01, true));
    EXPECT_TRUE(AddIfDistinct(list, 2.0, 0.01, true));
    EXPECT_FALSE(AddIfDistinct(list, 1.005, 0.01, true));
    EXPECT_TRUE(AddIfDistinct(list, 3.0, 0.01, false)); // asked only
    EXPECT_TRUE(AddIfDistinct(list, 1.01, 0.01, true)); // exactly tol apart counts as distinct
    // The 3.0 is missing because it was only asked about. Values stay in the order they were
    // added, so 1.01 follows 2.0.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0), 1.0);
    EXPECT_EQ(list.At(1), 2.0);
    EXPECT_EQ(list.At(2), 1.01);
}

TEST_F(VokMath, RoundingKeepsTheSign)
{
    // Mode 0 rounds to nearest with halves away from zero, mode 1 rounds up and mode 2 cuts. In
    // mode 1 a tiny rest is ignored: 2.34000000001 scales to 234.000000001, whose rest of 1e-9 is
    // below 1e-7, so it stays 2.34. A negative count of decimals works as 0, which takes 7.1 to 8.
    struct { double x; int32_t decimals, mode; double expected; } cases[] = {
        {-1.25, 1, 0, -1.3},
        {1.25, 1, 0, 1.3},
        {-2.5, 0, 0, -3},
        {2.4999, 0, 0, 2},
        {2.3400001, 2, 1, 2.35},   // the scaled rest 0.00001 is above 1e-7
        {2.34000000001, 2, 1, 2.34},
        {2.349, 2, 2, 2.34},
        {-2.349, 2, 2, -2.34},
        {7.1, -3, 1, 8},
        {0.123456789012345, 15, 0, 0.123456789},  // at most 10 places
        {0.12345678906, 15, 0, 0.1234567891},
    };
    for (auto& c : cases)
        EXPECT_NEAR(RoundTo(c.x, c.decimals, c.mode), c.expected, 1e-12)
            << c.x << " " << c.decimals << " " << c.mode;
    EXPECT_DOUBLE_EQ(RoundTo(0.123456789012345, 15, 0), 0.123456789);
    EXPECT_DOUBLE_EQ(RoundTo(0.12345678906, 15, 0), 0.1234567891);

    // RoundInt is not RoundTo with 0 decimals: -2.5 becomes -2 here but -3 there, and even -2.7
    // goes to -2. In rounding up, 2.000001 has a rest of 1e-6, above the margin, and becomes 3.
    struct { double x; double halfUp; int32_t up, cut, nearest; } whole[] = {
        {2.5, 3, 3, 2, 3},
        {-2.5, -2, -2, -2, -2},   // negative values never round away from zero
        {-2.7, -2, -2, -2, -2},
        {2.00000001, 2, 2, 2, 2}, // below the 1e-7 margin of rounding up
        {2.000001, 2, 3, 2, 2},
    };
    for (auto& c : whole) {
        EXPECT_EQ(RoundHalfUp(c.x), c.halfUp) << c.x;
        EXPECT_EQ(RoundInt(c.x, 1), c.up) << c.x;
        EXPECT_EQ(RoundInt(c.x, 2), c.cut) << c.x;
        EXPECT_EQ(RoundInt(c.x, 0), c.nearest) << c.x;
    }
    // Out of the integer range the result is held to it.
    EXPECT_EQ(RoundInt(1e12, 0), 2147483647);
    EXPECT_EQ(RoundInt(-1e12, 2), -2147483647 - 1);
    // NaN compares false with both limits, so holding a value to the range would not catch it; it
    // needs its own answer, 0.
    EXPECT_EQ(RoundInt(NAN, 0), 0);
}

TEST_F(VokMath, RoundingToInchFractions)
{
    // The step is 1 / 2^n. For n = 4, 1.04 * 16 = 16.64 rounds to 17, and 17 / 16 = 1.0625. For n
    // = 6 in mode 1, 1.01 * 64 = 64.64 goes up to 65 / 64. A negative n rounds to whole numbers,
    // and 36 works as 4.
    struct { double x; int32_t n, mode; double expected; } cases[] = {
        {1.03, 4, 0, 1.0},
        {1.04, 4, 0, 1.0625},
        {-1.04, 4, 0, -1.0625},
        {1.01, 6, 1, 1.015625},
        {1.99, 1, 2, 1.5},
        {1.4, 0, 0, 1},
        {1.6, -3, 0, 2},
        {1.04, 36, 0, 1.0625},  // n is taken modulo 32
        {1.6, 32, 0, 2},
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToFraction(c.x, c.n, c.mode), c.expected) << c.x << " " << c.n;

    int32_t whole, sixteenths;
    SplitSixteenths(3.5, whole, sixteenths);
    EXPECT_EQ(whole, 3);
    EXPECT_EQ(sixteenths, 8);
    // 0.99 * 16 = 15.84 rounds to 16 and is not carried into the whole part, so a caller must be
    // ready for 16 sixteenths.
    SplitSixteenths(2.99, whole, sixteenths);
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(sixteenths, 16);
}

TEST_F(VokMath, NormaliseAngleGivesDegreesFrom0To360)
{
    // Whole turns are removed first: 725.5 - 720 = 5.5 and -725.5 + 1080 = 354.5. 1e12 leaves 280
    // over a multiple of 360, so adding 30 gives 310.
    struct { double x, expected; } cases[] = {
        {-360, 0}, {360, 0}, {725.5, 5.5}, {-0.5, 359.5}, {-725.5, 354.5},
        {0, 0}, {359.75, 359.75}, {-359.75, 0.25}, {1080, 0},
        {1e12 + 30, 310},      // beyond the 32-bit range still reduced
        {-1e-15, 0},           // would round to 360
    };
    for (auto& c : cases) {
        double a = NormaliseAngle(c.x);
        EXPECT_NEAR(a, c.expected, 1e-9) << c.x;
        // The margin of the check above would accept a tiny negative value for 0, so the limits of
        // the half-open range are tested exactly.
        EXPECT_GE(a, 0) << c.x;
        EXPECT_LT(a, 360) << c.x;
    }
    // The angle is reduced before it is converted, -90 to 270 and then to 1.5 pi. RadToDeg does
    // not do this and keeps -180.
    EXPECT_DOUBLE_EQ(DegToRad(-90), 1.5 * MathPi);

    // From 350 up through 0 to 10 is 20 degrees; the flag asks for the rest of the circle, 340.
    // Equal angles sweep 0, not a full turn.
    EXPECT_EQ(AngleDifference(350, 10, false), 20);
    EXPECT_EQ(AngleDifference(350, 10, true), 340);
    EXPECT_EQ(SweepBetween(350, 10, false), 20);
    EXPECT_EQ(SweepBetween(350, 10, true), 340);
    EXPECT_EQ(SweepBetween(10, 10, false), 0);

    // MirrorAngle180 is 180 - x without reduction, so 270 gives -90. ReflectAngle mirrors the same
    // way but brings the result into 0 to 360, and MirrorAngle90 gives 360 - x.
    EXPECT_EQ(MirrorAngle180(30), 150);
    EXPECT_EQ(MirrorAngle180(270), -90);
    EXPECT_EQ(MirrorAngle180(0), 180);
    EXPECT_EQ(ReflectAngle(30), 150);
    EXPECT_EQ(ReflectAngle(270), 270);
    EXPECT_EQ(ReflectAngle(200), 340);
    EXPECT_EQ(MirrorAngle90(30), 330);
    EXPECT_EQ(MirrorAngle90(100), 260);
}

TEST_F(VokMath, AngleInSweep)
{
    // Both ends belong to the sweep, and a start above the end means that it passes through 0.
    // Without normalise the angle is compared as it stands: -350 is the same direction as 10 but
    // is found in 0 to 20 only when normalised.
    struct { double x, start, end; bool reverse, normalise, expected; } cases[] = {
        {10, 350, 20, false, false, true},
        {355, 350, 20, false, false, true},
        {180, 350, 20, false, false, false},
        {20, 350, 20, false, false, true},   // the end of a sweep through 0
        {350, 350, 20, false, false, true},
        {180, 350, 20, true, false, true},   // reversed: 20 round to 350
        {10, 350, 20, true, false, false},
        {10, 30, 60, false, false, false},
        {60, 30, 60, false, false, true},
        {-350, 0, 20, false, true, true},
        {-350, 0, 20, false, false, false},
        {100.005, 100, 100, false, false, true},  // a zero sweep is widened
        {100.02, 100, 100, false, false, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(AngleInSweep(c.x, c.start, c.end, c.reverse, c.normalise), c.expected)
            << c.x << " in " << c.start << ".." << c.end << " reverse " << c.reverse;
}

TEST_F(VokMath, AngleOfDirections)
{
    // dy comes before dx, as in atan2. With snap false a component below the tolerance counts as
    // 0, so dx = 0.005 gives exactly 90. With snap true the vector is doubled until that component
    // reaches 0.01, and the angle stays at atan(200), about 89.71.
    struct { double dy, dx; bool snap; double tol, expected; } cases[] = {
        {1, 0.005, false, 0.01, 90},
        {1, 0.005, true, 0.01, 89.71352348972295}, // stretched to (0.01, 2)
        {-1, -0.005, true, 0.01, 269.71352348972295},
        {-1, 0.005, false, 0.01, 270},
        {0, 0.005, false, 0.01, 0},
        {0, -1, false, 0.01, 180},
        {-1, 1, false, 0.01, 315},
        {1, -1, false, 0.01, 135},
        {-1, -1, false, 0.01, 225},
        {1, 1, true, 0.01, 45},
        {1, -0.0, false, 0, 90},   // a vertical vector with a zero tolerance
        {-1, 0, false, 0, 270},
        {-1e-20, 1, false, 0.01, 0}, // would come out as 360
    };
    for (auto& c : cases) {
        double a = AngleOf(c.dy, c.dx, c.snap, c.tol);
        EXPECT_NEAR(a, c.expected, 1e-9) << c.dy << " " << c.dx << " snap " << c.snap;
        EXPECT_LT(a, 360);
    }
    EXPECT_DOUBLE_EQ(AngleOfSigned(-1, 1, false, 0.01), -45);
    EXPECT_DOUBLE_EQ(AngleOfSigned(0, -1, false, 0.01), 180);
    // The direction runs from the first point to the second: (0 - 1, 2 - 1) = (-1, 1), which
    // points to 135 degrees.
    EXPECT_DOUBLE_EQ(AngleBetween(Point2D(1, 1), Point2D(0, 2), false, 0.01), 135);

    EXPECT_NEAR(ArcSinDeg(1, 2, false, 0.01), 30, 1e-9);
    EXPECT_NEAR(ArcSinDeg(-1, 2, false, 0.01), 330, 1e-9);
    EXPECT_NEAR(ArcCosDeg(1, 2, false, 0.01), 60, 1e-9);
    EXPECT_NEAR(ArcCosDeg(-1, 2, false, 0.01), 120, 1e-9);
    // The distance is 5, so the sine is 4 / 5 and the cosine 3 / 5; both belong to the same angle.
    EXPECT_NEAR(ArcSinBetween(Point2D(0, 0), Point2D(3, 4), false, 0.01), 53.13010235415598, 1e-9);
    EXPECT_NEAR(ArcCosBetween(Point2D(0, 0), Point2D(3, 4), false, 0.01), 53.13010235415598, 1e-9);

    EXPECT_NEAR(SinDeg(390), 0.5, 1e-12);
    EXPECT_NEAR(CosDeg(-60), 0.5, 1e-12);
    EXPECT_NEAR(TanDeg(45), 1, 1e-12);
    // The true tangent here is about -286; this close to the pole the function answers 0 instead.
    EXPECT_EQ(TanDegLimited(90.2), 0);
    EXPECT_NEAR(TanDegLimited(-45), -1, 1e-12);
}

TEST_F(VokMath, ArcsChordsAndTriangles)
{
    double radius = 0, sweep = 0;
    // The sagitta comes first, then the chord. The radius is (chord^2 / 4 + s^2) / (2s) = (1 + 1)
    // / 2 = 1, and a chord of twice the radius spans 180 degrees.
    EXPECT_DOUBLE_EQ(ArcFromSagitta(1, 2, radius, sweep), 180); // a half circle
    EXPECT_DOUBLE_EQ(radius, 1);
    EXPECT_DOUBLE_EQ(sweep, 180);
    EXPECT_NEAR(ArcFromSagitta(1 - std::sqrt(0.75), 1, radius, sweep), 60, 1e-9);
    EXPECT_NEAR(radius, 1, 1e-12);
    // A flat arc: no radius, no sweep, and no division by zero.
    EXPECT_EQ(ArcFromSagitta(0, 2, radius, sweep), 0);
    EXPECT_EQ(radius, 0);

    EXPECT_DOUBLE_EQ(ChordSweep(1, 2), 180);
    EXPECT_NEAR(ChordSweep(1, 1), 60, 1e-9);
    EXPECT_NEAR(ArcLengthFromChord(2, 2), 2 * MathPi / 3, 1e-9);
    EXPECT_NEAR(ChordBetween(1, 0, 60, false), 1, 1e-12);
    EXPECT_NEAR(ChordBetween(1, 0, 60, true), 1, 1e-12); // 300 degrees the other way
    EXPECT_NEAR(ArcLengthBetween(1, 0, 90, false), MathPi / 2, 1e-12);
    EXPECT_NEAR(ArcLengthBetween(1, 0, 90, true), 1.5 * MathPi, 1e-12);
    EXPECT_NEAR(ArcAngle(2, MathPi), 90, 1e-12);
    EXPECT_EQ(ArcAngle(0, 1), 0);
    EXPECT_EQ(TakeMathError(), 1);

    EXPECT_DOUBLE_EQ(SweepFromSagitta(1, 1), 180);
    EXPECT_DOUBLE_EQ(ChordFromSagitta(1, 1), 2);
    EXPECT_NEAR(ChordFromSagitta(1, 1 - std::sqrt(0.75)), 1, 1e-9);

    // A quarter circle of radius 10 cut into pieces of 90 degrees is one chord.
    double quarter = 10 * MathPi / 2;
    // The third argument is the arc length of one piece. A third of the quarter gives three chords
    // over 30 degrees, each 2 * 10 * sin(15). A piece length below the tolerance, or 0, returns
    // the smooth arc length instead of dividing by it.
    EXPECT_NEAR(SegmentedArcLength(10, 90, quarter, 0.01), 10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(SegmentedArcLength(10, 90, quarter / 3, 0.01), 6 * 10 * SinDeg(15), 1e-9);
    EXPECT_NEAR(SegmentedArcLength(10, 90, 0.001, 0.01), quarter, 1e-12);
    EXPECT_NEAR(SegmentedArcLength(10, 90, 0, 0), quarter, 1e-12);

    // Small triangles are scaled up before the angle is taken.
    EXPECT_NEAR(TriangleAngle(3, 4, 5, -1), 36.86989764584402, 1e-9);
    EXPECT_NEAR(TriangleAngle(0.003, 0.004, 0.005, -1), 36.86989764584402, 1e-9);
    // The angle lies opposite the first side, so 5 against 3 and 4 gives the right angle. The last
    // argument is what comes back for a zero side or a NaN.
    EXPECT_NEAR(TriangleAngle(5, 3, 4, -1), 90, 1e-9);
    EXPECT_EQ(TriangleAngle(0, 4, 5, -1), -1);
    EXPECT_EQ(TriangleAngle(3, 4, NAN, -1), -1);
    EXPECT_NEAR(TriangleSide(90, 3, 4), 5, 1e-12);
    // The margin is wider because a square root near 0 magnifies rounding: an error of 1e-15 under
    // the root becomes about 3e-8.
    EXPECT_NEAR(TriangleSide(0, 3, 3), 0, 1e-6);

    EXPECT_DOUBLE_EQ(EquivalentDiameter(2, 2), 2);
    // This is the diameter of the circle with the same perimeter. A 2 by 4 slot has two straight
    // sides of 2 and round ends that make up a circle of 2 pi, so 4 + 2 pi is divided by pi.
    EXPECT_DOUBLE_EQ(EquivalentDiameter(2, 4), (4 + 2 * MathPi) / MathPi);
    EXPECT_EQ(EquivalentDiameter(-2, -1), 0);
    EXPECT_DOUBLE_EQ(EquivalentDiameter3(2, 4, 1), (2 * MathPi + 4) / MathPi);
    EXPECT_EQ(EquivalentDiameter3(-1, -1, -1), 0);
}

TEST_F(VokMath, PointsRotationsAndAreas)
{
    double x, y;
    PolarPoint(x, y, 1, 1, 2, 90);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    // The angle on the ellipse comes before the rotation. Angle 0 gives (2, 0), the rotation by 90
    // turns it into (0, 2), and the centre (1, 1) moves it to (1, 3).
    EllipsePoint(x, y, 1, 1, 2, 1, 0, 90);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    EllipsePoint(x, y, 0, 0, 2, 1, 90, 0);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);

    x = 1;
    y = 0;
    RotateVector(x, y, 90);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    x = 2;
    y = 1;
    RotateAbout(x, y, Point2D(1, 1), -90);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);

    Point2D m = Midpoint(Point2D(0, 2), Point2D(4, 4));
    EXPECT_EQ(m.X(), 2);
    EXPECT_EQ(m.Y(), 3);

    // Nearly level or upright pairs measure along one axis only.
    EXPECT_EQ(DistanceSnapped(Point2D(0, 0), Point2D(0.005, 3), 0.01), 3);
    EXPECT_EQ(DistanceSnapped(Point2D(0, 0), Point2D(3, 0.005), 0.01), 3);
    EXPECT_DOUBLE_EQ(DistanceSnapped(Point2D(0, 0), Point2D(3, 4), 0.01), 5);

    Point2D square[] = {Point2D(-1, -1), Point2D(1, -1), Point2D(1, 1), Point2D(-1, 1)};
    // The area is positive for either direction of travel, as the reversed list confirms. The L
    // shape is a 2 by 2 square less one unit, and fewer than three points or a null array give 0.
    EXPECT_EQ(PolygonArea(square, 4), 4);
    DynArray<Point2D> list;
    for (const Point2D& p : square)
        list.InsertAt(p, 0); // the other way round
    EXPECT_EQ(PolygonArea(list), 4);
    Point2D ell[] = {Point2D(0, 0), Point2D(2, 0), Point2D(2, 1), Point2D(1, 1), Point2D(1, 2), Point2D(0, 2)};
    EXPECT_EQ(PolygonArea(ell, 6), 3);
    EXPECT_EQ(PolygonArea(square, 2), 0);
    EXPECT_EQ(PolygonArea(nullptr, 4), 0);
}

TEST_F(VokMath, CircleThroughThreePoints)
{
    Point2D centre;
    double radius = 0, start = 0, end = 0;
    // Starts as the opposite of the expected value, so the check below fails if the function does
    // not write it.
    bool clockwise = true;
    ASSERT_TRUE(CircleThrough3Points(Point2D(1, 0), Point2D(0, 1), Point2D(-1, 0),
                                     centre, radius, start, end, clockwise));
    EXPECT_NEAR(centre.X(), 0, 1e-12);
    EXPECT_NEAR(centre.Y(), 0, 1e-12);
    EXPECT_NEAR(radius, 1, 1e-12);
    EXPECT_NEAR(start, 0, 1e-9);
    EXPECT_NEAR(end, 180, 1e-9);
    EXPECT_FALSE(clockwise);

    ASSERT_TRUE(CircleThrough3Points(Point2D(6, 2), Point2D(3, 5), Point2D(0, 2),
                                     centre, radius, start, end, clockwise));
    EXPECT_NEAR(centre.X(), 3, 1e-9);
    EXPECT_NEAR(centre.Y(), 2, 1e-9);
    EXPECT_NEAR(radius, 3, 1e-9);
    // The same three points taken backwards: the circle stays, the start and end angles change
    // places and the direction turns clockwise.
    ASSERT_TRUE(CircleThrough3Points(Point2D(0, 2), Point2D(3, 5), Point2D(6, 2),
                                     centre, radius, start, end, clockwise));
    EXPECT_TRUE(clockwise);
    EXPECT_NEAR(start, 180, 1e-9);
    EXPECT_NEAR(end, 0, 1e-9);

    centre.Set(7, 7);
    EXPECT_FALSE(CircleThrough3Points(Point2D(0, 0), Point2D(1, 0), Point2D(2, 1),
                                      centre, radius, start, end, clockwise));
    EXPECT_FALSE(CircleThrough3Points(Point2D(0, 0), Point2D(1, 1), Point2D(2, 2),
                                      centre, radius, start, end, clockwise));
    EXPECT_EQ(centre.X(), 7); // untouched when there is no circle
}

TEST_F(VokMath, ArcFromChordAndLength)
{
    // A 60 degree arc of radius 1 over the chord (0, 0) - (1, 0).
    Point2D centre;
    double radius = 0, start = 0, end = 0;
    bool clockwise = false;
    ASSERT_TRUE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), MathPi / 3, false,
                                      centre, radius, start, end, clockwise));
    EXPECT_NEAR(radius, 1, 1e-3);
    EXPECT_NEAR(centre.X(), 0.5, 1e-3);
    EXPECT_NEAR(centre.Y(), -std::sqrt(0.75), 1e-3);
    EXPECT_TRUE(clockwise); // over the top from left to right
    // From the centre (0.5, -0.866) the first chord end lies at (-0.5, 0.866), which is 120
    // degrees, and the second at 60. The margins are wide, 0.1 degrees and 1e-3, so callers should
    // not count on more precision than that.
    EXPECT_NEAR(start, 120, 0.1);
    EXPECT_NEAR(end, 60, 0.1);

    // The flag moves the centre to the other side of the chord, so the arc bulges downwards and
    // runs counterclockwise.
    ASSERT_TRUE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), MathPi / 3, true,
                                      centre, radius, start, end, clockwise));
    EXPECT_NEAR(centre.Y(), std::sqrt(0.75), 1e-3);
    EXPECT_FALSE(clockwise);

    // No arc: a chord as long as the length (no bulge), longer than it, or
    // far shorter than it.
    EXPECT_FALSE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), 1, false,
                                       centre, radius, start, end, clockwise));
    EXPECT_FALSE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), 0.8, false,
                                       centre, radius, start, end, clockwise));
    EXPECT_FALSE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), 200, false,
                                       centre, radius, start, end, clockwise));
    EXPECT_FALSE(ArcFromChordAndLength(Point2D(0, 0), Point2D(1, 0), 0, false,
                                       centre, radius, start, end, clockwise));
    // After the refused inputs, among them lengths shorter than the chord, the radius must still
    // be a usable number.
    EXPECT_FALSE(IsNaN(radius));
}

TEST_F(VokMath, TangentBetweenCircles)
{
    Point2D p, q;
    // Two unit circles ten apart: both outer tangents run at 0 degrees, the
    // first candidate (below) wins the tie.
    ASSERT_TRUE(TangentBetweenCircles(0, 0, 1, 10, 0, 1, 0, p, q));
    EXPECT_NEAR(p.X(), 0, 1e-12);
    EXPECT_NEAR(p.Y(), -1, 1e-12);
    EXPECT_NEAR(q.X(), 10, 1e-12);
    EXPECT_NEAR(q.Y(), -1, 1e-12);

    // The inner tangents run at about +11.5 and 348.5 degrees.
    double k = std::acos(0.2) * 180 / MathPi;
    ASSERT_TRUE(TangentBetweenCircles(0, 0, 1, 10, 0, 1, 12, p, q));
    EXPECT_NEAR(p.X(), CosDeg(-k), 1e-9);
    EXPECT_NEAR(p.Y(), SinDeg(-k), 1e-9);
    EXPECT_NEAR(q.X(), 10 + CosDeg(180 - k), 1e-9);
    // Directions are compared as plain numbers: 200 is nearest to 348.5.
    ASSERT_TRUE(TangentBetweenCircles(0, 0, 1, 10, 0, 1, 200, p, q));
    EXPECT_NEAR(p.Y(), SinDeg(k), 1e-9);
    EXPECT_NEAR(q.Y(), SinDeg(k + 180), 1e-9);

    // Different radii: the outer tangent touches both at the same angle.
    ASSERT_TRUE(TangentBetweenCircles(0, 0, 2, 4, 0, 1, 0, p, q));
    EXPECT_NEAR(p.DistanceTo(Point2D(0, 0)), 2, 1e-9);
    EXPECT_NEAR(q.DistanceTo(Point2D(4, 0)), 1, 1e-9);
    // The first centre is the origin, so p itself is the radius vector and a zero dot product
    // proves the right angle.
    EXPECT_NEAR((q - p).Dot(p), 0, 1e-9); // perpendicular to the radius

    // The centres are 1 apart but the radii differ by 4, so no line touches both circles. In the
    // next case the centres coincide and there is no direction between them to work from.
    EXPECT_FALSE(TangentBetweenCircles(0, 0, 5, 1, 0, 1, 0, p, q)); // one inside the other
    EXPECT_FALSE(TangentBetweenCircles(3, 3, 1, 3, 3, 1, 0, p, q)); // the same circle
}
