/*
 * Pins down the numeric behaviour of Point3D: tolerance tests, slope, unit vectors, rotations in
 * degrees, angles, arithmetic, text and archive storage. The tests use small points whose results
 * can be worked out by hand and compare them through ExpectPoint, while the archive round trip
 * compares raw bits. Several methods change the point they are called on, so some tests work on a
 * copy or check the operand afterwards. The current VokDatabase is shared state that Slope depends
 * on; ImperialUnits sets it for one scope and then clears it.
 */
#include "testing/VokTest.h"
#include "geometry/kernel/Point3D.h"
#include "core/ByteBuffer.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

void ExpectPoint(const Point3D& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(x, p.x, tol);
    EXPECT_NEAR(y, p.y, tol);
    EXPECT_NEAR(z, p.z, tol);
}

// Compares the bytes, so unlike == it tells -0.0 from 0.0 and accepts a NaN that has the same bit
// pattern.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes only x under the class id of Point3D: an object from an older or
// shorter writer.
class ShortPoint : public Storable
{
public:
    explicit ShortPoint(double v) : x(v) {}
    uint32_t ClassId() const override { return Point3D::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        archive.TransferDouble(x);
        // Ending the object straight after x is what makes a reader run out of data before y and
        // z.
        archive.EndObject();
    }
    double x;
};

// Switches the database in use to imperial units for one test.
class ImperialUnits
{
public:
    ImperialUnits() { VokDatabase::SetCurrent(&m_database); m_database.setup.unitSystem = 1; }
    // Runs before m_database is destroyed, so the current database never points at a dead object.
    // It clears the setting and does not restore an earlier one, so these objects must not be
    // nested.
    ~ImperialUnits() { VokDatabase::ClearCurrent(); }

private:
    VokDatabase m_database;
};

} // namespace

TEST(Point3DTest, ToleranceTestsAtTheirBoundaries)
{
    const double t = 0.25; // exact in binary, so the boundary is exact too
    Point3D o;
    // IsNear is a box test and includes the boundary.
    EXPECT_TRUE(o.IsNear(Point3D(t, t, -t), t));
    // nextafter gives the smallest double above 0.25, so one coordinate a single step outside is
    // enough to fail.
    EXPECT_FALSE(o.IsNear(Point3D(t, t, std::nextafter(t, 1.0)), t));
    // IsWithin is strict and takes the magnitude of t.
    EXPECT_FALSE(Point3D(t, 0, 0).IsWithin(t));
    // The length here is about 0.269, more than 0.25, so the true result shows that coordinates
    // are compared one by one and not as a distance.
    EXPECT_TRUE(Point3D(std::nextafter(t, 0.0), 0, -0.1).IsWithin(-t));
    // The default tolerance accepts a y difference of 0.00005 and rejects 0.0002. The z values 9
    // and -9 play no part.
    EXPECT_TRUE(Point3D(1, 2.00005, 9).IsNearXY(Point3D(1, 2, -9)));
    EXPECT_FALSE(Point3D(1, 2.0002, 0).IsNearXY(Point3D(1, 2, 0)));
    // Parallel and perpendicular tests compare the dot product as given.
    Point3D ux(1, 0, 0);
    EXPECT_TRUE(ux.IsParallel(Point3D(-1, 0, 0), 1e-9));
    // Same direction, but the dot product is 2, which is 1 away from a unit result and beyond 0.5.
    // Callers must pass unit vectors.
    EXPECT_FALSE(ux.IsParallel(Point3D(2, 0, 0), 0.5));
    EXPECT_TRUE(ux.IsPerpendicular(Point3D(0.0001, 1, 0), 0.001));
    // The dot product equals the tolerance here, so the comparison is strict.
    EXPECT_FALSE(ux.IsPerpendicular(Point3D(0.0001, 1, 0), 0.0001));
}

TEST(Point3DTest, SlopeReadsTheUnitToleranceAtEveryCall)
{
    Point3D steep(0.0005, 0, 1);
    EXPECT_EQ(2147483647.0, steep.Slope()); // metric: the run is below 0.001
    // The limit value takes the sign of z. With neither run nor rise, as in the next check, the
    // slope is 0.
    EXPECT_EQ(-2147483647.0, Point3D(0, 0, -3).Slope());
    EXPECT_EQ(0.0, Point3D().Slope());
    // The run is the length in plan, sqrt(9 + 16) = 5, so the slope is 2.5 / 5.
    EXPECT_DOUBLE_EQ(0.5, Point3D(3, 4, 2.5).Slope());
    {
        // The inner braces matter: the destructor has to end imperial units before the last check,
        // which shows that no tolerance was cached.
        ImperialUnits imperial;
        EXPECT_DOUBLE_EQ(2000.0, steep.Slope()); // imperial: 0.00005
    }
    EXPECT_EQ(2147483647.0, steep.Slope());
}

TEST(Point3DTest, NormaliseAndLengths)
{
    Point3D a(0.0005, 0, 2);
    a.Normalise(true);
    // With the flag the small x is dropped, leaving an exact axis. Without it, below, x stays as
    // 0.0005 / 2 = 0.00025.
    ExpectPoint(a, 0, 0, 1);
    Point3D b(0.0005, 0, 2);
    b.Normalise(false);
    ExpectPoint(b, 0.00025, 0, 0.99999997, 1e-8);

    // A zero vector has no direction. It must stay zero through both calls, since dividing by its
    // length would give NaN.
    Point3D zero;
    zero.Normalise(false);
    zero.SetLength(5, true);
    ExpectPoint(zero, 0, 0, 0);
    EXPECT_EQ(0, zero.NaNMask());
    ExpectPoint(Point3D::Point3DDirection(Point3D(1, 1, 1), Point3D(1, 1, 1), true), 0, 0, 0);
    ExpectPoint(Point3D::Point3DDirection(Point3D(1, 1, 1), Point3D(1, 4, 5), true), 0, 0.6, 0.8);

    Point3D c(3, 4, 0);
    // With true the argument is the new length, so 3, 4 becomes 6, 8. With false it is a factor,
    // and 0.5 brings back 3, 4.
    c.SetLength(10, true);
    ExpectPoint(c, 6, 8, 0);
    c.SetLength(0.5, false);
    ExpectPoint(c, 3, 4, 0);

    const Point3D p(1, 2, 3), q(4, 6, 15);
    // The differences are 3, 4 and 12. Planes 1, 2 and 3 measure in XY, XZ and YZ; the other
    // values tried, 7 and 0, give the full distance 13.
    struct Case { int32_t plane; double distance; } cases[] = {
        {1, 5}, {2, std::sqrt(9.0 + 144)}, {3, std::sqrt(16.0 + 144)}, {7, 13}, {0, 13}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.plane);
        EXPECT_DOUBLE_EQ(k.distance, p.DistanceTo(q, k.plane));
    }
    // The flag divides by both lengths: 6 / (2 * 3) = 1.
    EXPECT_DOUBLE_EQ(1.0, Point3D(0, 0, 2).Dot(Point3D(0, 0, 3), true));
    EXPECT_DOUBLE_EQ(6.0, Point3D(0, 0, 2).Dot(Point3D(0, 0, 3)));
}

TEST(Point3DTest, UnitCrossAndItsFallbacks)
{
    // For parallel inputs the cross product vanishes, so a perpendicular axis is returned instead:
    // y for the x axis, x for the y axis, and z for a slanted vector in the XY plane.
    struct Case { Point3D a, b, expected; } cases[] = {
        {Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)},
        {Point3D(2, 0, 0), Point3D(0, 3, 0), Point3D(0, 0, 1)},   // scaled inputs
        {Point3D(0, 1, 0), Point3D(1, 0, 0), Point3D(0, 0, -1)},
        {Point3D(1, 0, 0), Point3D(1, 0, 0), Point3D(0, 1, 0)},   // parallel: fallbacks
        {Point3D(0, 1, 0), Point3D(0, 1, 0), Point3D(1, 0, 0)},
        {Point3D(0.6, 0.8, 0), Point3D(0.6, 0.8, 0), Point3D(0, 0, 1)},
    };
    for (Case& k : cases) {
        Point3D a = k.a;
        Point3D c = a.UnitCross(k.b);
        ExpectPoint(c, k.expected.x, k.expected.y, k.expected.z, 1e-12);
        ExpectPoint(a, k.a.x, k.a.y, k.a.z); // left alone without the flag
    }
    // Parallel vectors with no small coordinate: a nudged, still unit product.
    Point3D d(1, 1, 1);
    Point3D c = d.UnitCross(Point3D(2, 2, 2));
    EXPECT_NEAR(1.0, c.Length(), 1e-9);
    // The nudge tilts the result slightly, hence the looser limit of 1e-3, while its length must
    // still be 1.
    EXPECT_NEAR(0.0, c.Dot(d.Unit()), 1e-3);
    // With the first flag the point itself becomes a unit vector.
    Point3D e(0, 0, 4);
    e.UnitCross(Point3D(3, 0, 0), true);
    ExpectPoint(e, 0, 0, 1);
}

TEST(Point3DTest, RotationsAreRightHanded)
{
    // Positive angles turn y to z, z to x and x to y. The coordinate along the axis is kept, as
    // the z of 5 shows.
    struct Case { char axis; Point3D from; double angle; Point3D to; } cases[] = {
        {'x', Point3D(0, 1, 0), 90, Point3D(0, 0, 1)},
        {'x', Point3D(0, 0, 1), 90, Point3D(0, -1, 0)},
        {'y', Point3D(0, 0, 1), 90, Point3D(1, 0, 0)},
        {'y', Point3D(1, 0, 0), 90, Point3D(0, 0, -1)},
        {'z', Point3D(1, 0, 0), 90, Point3D(0, 1, 0)},
        {'z', Point3D(1, 0, 5), -30, Point3D(std::sqrt(3.0) / 2, -0.5, 5)},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.axis);
        Point3D p = k.from;
        if (k.axis == 'x')
            p.RotateX(k.angle);
        else if (k.axis == 'y')
            p.RotateY(k.angle);
        else
            p.RotateZ(k.angle);
        ExpectPoint(p, k.to.x, k.to.y, k.to.z);
    }

    Point3D centre(1, 1, 100);
    Point3D p(1, 0, 7);
    // The offset from the centre is (0, -1), which turns to (1, 0) and gives (2, 1). The centre's
    // z of 100 has no effect.
    p.RotateZ(90, &centre);
    ExpectPoint(p, 2, 1, 7);

    Point3D r;
    r.SetRotatedZ(1, 0, 3, 90);
    ExpectPoint(r, 0, 1, 3);
}

TEST(Point3DTest, CombinedRotationsKeepTheirOrder)
{
    // X then Y then Z, or Z, Y, X with the reverse flag.
    Point3D a(0, 1, 0);
    // X first lifts y to z, which the Z turn then leaves alone. In reverse, Z first takes y to -x,
    // which the X turn leaves alone.
    a.RotateAbout(nullptr, 90, 0, 90, false);
    ExpectPoint(a, 0, 0, 1);
    Point3D b(0, 1, 0);
    b.RotateAbout(nullptr, 90, 0, 90, true);
    ExpectPoint(b, -1, 0, 0);

    Point3D centre(10, 20, 30);
    Point3D c(10, 21, 30);
    c.RotateAbout(&centre, 90, 0, 0, false);
    ExpectPoint(c, 10, 20, 31);

    // Offset first, then X, Z, Y.
    Point3D d(0, 0, 0);
    // After the offset, Z turns (1, 0, 0) to y and Y leaves it there. With Y before Z the point
    // would end at (0, 0, -1).
    d.OffsetAndRotate(Point3D(1, 0, 0), nullptr, 0, 90, 90);
    ExpectPoint(d, 0, 1, 0);

    // Mode 1 stretches x by 1 / cos ay before turning.
    Point3D e(1, 0, 0);
    // 1 / cos 60 is 2, so x becomes 2 before the turn and comes back to 1 after it, keeping its
    // extent in plan.
    e.RotateAboutWithStretch(nullptr, 0, 60, 0, 1);
    ExpectPoint(e, 2 * 0.5, 0, -2 * std::sqrt(3.0) / 2);
}

TEST(Point3DTest, AnglesAndComponents)
{
    Point3D a(0, 0, 5);
    EXPECT_DOUBLE_EQ(90.0, a.AngleBetween(Point3D(3, 0, 0)));
    ExpectPoint(a, 0, 0, 1); // the point it is called on is normalised

    const Point3D v(2, 0, 0);
    EXPECT_DOUBLE_EQ(180.0, v.AngleTo(Point3D(-1, 0, 0)));
    // The flag ignores the sense of the vectors, so opposite directions count as 0 degrees apart.
    EXPECT_DOUBLE_EQ(0.0, v.AngleTo(Point3D(-1, 0, 0), true));
    EXPECT_NEAR(45.0, v.AngleTo(Point3D(1, 1, 0)), 1e-9);
    ExpectPoint(v, 2, 0, 0);

    EXPECT_NEAR(270.0, Point3D(0, -1, 0).AngleFromX(), 1e-9);
    EXPECT_NEAR(135.0, Point3D(-1, 1, 0).AngleFromX(), 1e-9);
    // The angle lies so little below 360 that a double rounds it to 360 exactly. The flag turns
    // that full circle into 0.
    const Point3D nearlyX(1, -1e-20, 0);
    EXPECT_EQ(360.0, nearlyX.AngleFromX(false));
    EXPECT_EQ(0.0, nearlyX.AngleFromX(true));

    double azimuth = -1, elevation = -1;
    // Elevation is wrapped into the full circle, so 45 degrees downwards is stored as 315, while
    // the return value is the plain 45.
    double raw = Point3D(0, -1, -1).DirectionAngles(azimuth, elevation);
    EXPECT_NEAR(270.0, azimuth, 1e-9);
    EXPECT_NEAR(315.0, elevation, 1e-9);
    EXPECT_NEAR(45.0, raw, 1e-9);
    // A vertical vector has no direction in plan, and its azimuth is set to 0.
    Point3D(0, 0, 2).DirectionAngles(azimuth, elevation);
    EXPECT_EQ(0.0, azimuth);
    EXPECT_NEAR(90.0, elevation, 1e-9);

    EXPECT_NEAR(135.0, Point3D(1, 1, 9).AngleXYTo(Point2D(0, 2)), 1e-9);
    EXPECT_EQ(0.0, Point3D(1, 1, 9).AngleXYTo(Point2D(1.0005, 1)));

    Point3D w(3, 4, 5);
    Point3D along;
    // The part along the direction goes to the first argument and the rest stays in w. Neither
    // length nor sign of the direction matters, unlike ComponentAlong below, which gives -5
    // against -z.
    w.SplitAlong(along, Point3D(0, 0, -10));
    ExpectPoint(along, 0, 0, 5);
    ExpectPoint(w, 3, 4, 0);
    EXPECT_DOUBLE_EQ(-5.0, Point3D(3, 4, 5).ComponentAlong(Point3D(0, 0, -2)));
    EXPECT_DOUBLE_EQ(4.0, Point3D(3, 4, 5).ComponentAlong(Point3D(0, 7, 0)));
    EXPECT_EQ(0.0, Point3D(3, 4, 5).ComponentAlong(Point3D()));
}

TEST(Point3DTest, ValueArithmeticLeavesOperandsAlone)
{
    const Point3D p(1, 2, 3);
    ExpectPoint(p.Plus(Point3D(1, 1, 1)).Times(2), 4, 6, 8);
    ExpectPoint(p.Interpolate(Point3D(3, 2, -1), 0.25), 1.5, 2, 2);
    // At 90 degrees the distance of 2 goes to +y in both XY and YZ, but to -z in XZ.
    ExpectPoint(p.PolarXY(2, 90), 1, 4, 3);
    ExpectPoint(p.PolarYZ(2, 90), 1, 4, 3);
    ExpectPoint(p.PolarXZ(2, 90), 1, 2, 1);
    ExpectPoint(p.PlusYMinusZ(1), 1, 3, 2);
    ExpectPoint(p, 1, 2, 3);

    Point3D q(p);
    q.Add(Point3D(1, 1, 1)).Negate();
    ExpectPoint(q, -2, -3, -4);
    EXPECT_EQ(3.0, q.NegateY());
    q.NegateZUnless(1);
    EXPECT_EQ(-4.0, q.z);
    Point3D m(5, 7, 0);
    m.MirrorXAbout(Point3D(1, 0, 0));
    EXPECT_EQ(-3.0, m.x);
    // Returns the old y less the mirror's y, 7 - 3 = 4, and sets y to 3 - 4 = -1.
    EXPECT_EQ(4.0, m.MirrorYAbout(Point3D(0, 3, 0)));
    EXPECT_EQ(-1.0, m.y);

    Point3D s(0.0004, -0.0009, 0.002);
    s.SnapToZero(0.001);
    ExpectPoint(s, 0, 0, 0.002);

    Point3D i(2, 0, 0);
    // x = 2 lies halfway between 0 and 4, so z becomes 10 + 20 / 2 = 20. The return value is the
    // run of 4, not z.
    EXPECT_EQ(4.0, i.InterpolateZ(Point3D(0, 0, 10), Point3D(4, 0, 30)));
    EXPECT_EQ(20.0, i.z);

    // The mask has one bit per coordinate; x and z together give 1 + 4.
    EXPECT_EQ(5, Point3D(NAN, 0, NAN).NaNMask());
    std::unique_ptr<Point3D> clone(p.Clone());
    ASSERT_TRUE(clone);
    EXPECT_TRUE(*clone == p);
}

TEST(Point3DTest, FormatAndParse)
{
    VokText text;
    // Values are cut to two decimals by rounding, and negative zero prints without its sign.
    Point3D(-0.0, 1.234, -2.5).Format(text);
    EXPECT_EQ("(0.00,1.23,-2.50)", VokTestNarrow(text.CStr()));

    Point3D p(9, 9, 9);
    // Brackets are not needed and blanks around the numbers are skipped. The starting nines show
    // that all three coordinates are replaced.
    p.Parse(VokText(u" 1.5, -2,3"));
    ExpectPoint(p, 1.5, -2, 3);
}

TEST(Point3DTest, StreamRoundTripIsBitIdentical)
{
    Point3D::RegisterStoredClass();
    const Point3D original(1.0 / 3.0, -123456.789012345, 1e20);
    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        // Serialise is not const, as it serves both reading and writing, so a copy is written in
        // place of the const original.
        Point3D copy(original);
        ASSERT_TRUE(out.WriteObjectToBuffer(&copy, block));
    }
    {
        StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
        Point3D back(7, 7, 7);
        ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&back, block));
        EXPECT_TRUE(SameBits(original.x, back.x));
        EXPECT_TRUE(SameBits(original.y, back.y));
        EXPECT_TRUE(SameBits(original.z, back.z));
    }
    {
        StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
        std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
        ASSERT_TRUE(made);
        // Must hold before the static_cast below, hence ASSERT, which ends the test on failure.
        ASSERT_EQ(Point3D::ClassIdValue, made->ClassId());
        EXPECT_TRUE(*static_cast<Point3D*>(made.get()) == original);
    }

    // An object that ends after x keeps the old y and z.
    ByteBuffer shortBlock;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        // Carries the class id of Point3D, so the block reads as one. Only x = 4.5 arrives; 2 and
        // 3 are what the target held before.
        ShortPoint shortPoint(4.5);
        ASSERT_TRUE(out.WriteObjectToBuffer(&shortPoint, shortBlock));
    }
    StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
    Point3D back(1, 2, 3);
    EXPECT_TRUE(in.ReadIntoObjectFromBuffer(&back, shortBlock));
    ExpectPoint(back, 4.5, 2, 3);
}
