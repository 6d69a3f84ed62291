/*
 * Checks how annotations and dimensions are stored, compared and moved in space. Storage tests
 * register the class, send an object through a write and a read in memory, and compare the result
 * with the source; the raw bytes stay available for checking field order. The movement tests hold
 * to one rule throughout: points take the whole map, while the text direction is only turned and a
 * zero direction stays zero.
 */
#include "testing/VokTest.h"
#include "geometry/shell/VokAnnotation.h"
#include "core/ByteBuffer.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "persist/StoreArchive.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Writes the object into bytes and reads it back through a second archive, so nothing but the
// buffer links the two. The caller owns the result, which is null when the object read is not a T.
// The buffer belongs to the caller, who can search it afterwards.
template <class T>
std::unique_ptr<T> RoundTrip(T& object, ByteBuffer& bytes)
{
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, 0);
    EXPECT_TRUE(writer.WriteObjectToBuffer(&object, bytes));
    StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
    Storable* made = reader.ReadObjectFromBuffer(bytes);
    EXPECT_EQ(0u, reader.ErrorBits());
    return std::unique_ptr<T>(dynamic_cast<T*>(made));
}

// Returns the offset of the first eight bytes equal to v in memory, or -1 if there are none. It
// steps by single bytes, as fields need not be aligned. Because the first match wins, a value
// searched for should occur only once in the object.
int64_t FindDouble(const ByteBuffer& bytes, double v)
{
    // Adding 8 to i, rather than subtracting 8 from the unsigned size, keeps buffers shorter than
    // eight bytes from wrapping round to a huge limit.
    for (uint64_t i = 0; i + 8 <= bytes.Size(); ++i)
        if (memcmp(bytes.Data() + i, &v, 8) == 0)
            return int64_t(i);
    return -1;
}

void ExpectPoint(const Point3D& p, double x, double y, double z)
{
    EXPECT_NEAR(x, p.x, 1e-9);
    EXPECT_NEAR(y, p.y, 1e-9);
    EXPECT_NEAR(z, p.z, 1e-9);
}

} // namespace

TEST(VokAnnotation, StoresEveryFieldInStreamOrder)
{
    VokAnnotation::RegisterStoredClass();
    // The numbers differ between fields, so each double searched for below marks one place: 3 ends
    // the anchor, 9 ends the last point and 400 is the first size.
    VokAnnotation a(u"Duct", u"400x200", Point3D(1, 2, 3), Point3D(4, 5, 6), Point3D(7, 8, 9),
                    11.5, 22.5, 63, 2, 400, 200, (5 << 15) | 3);
    ByteBuffer bytes;
    std::unique_ptr<VokAnnotation> read = RoundTrip(a, bytes);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->IsEqual(a));
    // anchor, label, height, angle ... offset points, sizes.
    int64_t anchorAt = FindDouble(bytes, 3.0);
    int64_t heightAt = FindDouble(bytes, 11.5);
    int64_t angleAt = FindDouble(bytes, 22.5);
    int64_t offsetAt = FindDouble(bytes, 9.0);
    int64_t sizeAt = FindDouble(bytes, 400.0);
    EXPECT_LT(anchorAt, heightAt);
    EXPECT_LT(heightAt, angleAt);
    EXPECT_LT(angleAt, offsetAt);
    EXPECT_LT(offsetAt, sizeAt);
    // The text part is two bytes per character: 4 for the label and 7 for the second string,
    // giving 164 + 22 = 186.
    EXPECT_EQ(164 + 2 * (4 + 7), a.MemorySize());
}

TEST(VokAnnotation, EqualityIsExact)
{
    VokAnnotation a(u"Label", nullptr, Point3D(1, 1, 1), Point3D(), Point3D(), 0, 0, 63, 0, 0,
                    0, 0);
    VokAnnotation b(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.label = u"label";
    EXPECT_FALSE(a.IsEqual(b));
    // Copying a again undoes the label change, so the tiny shift in z is the only difference being
    // tested.
    b = a;
    b.anchor.z += 1e-12;
    EXPECT_FALSE(a.IsEqual(b));
    // NaN never equals itself, so even a fresh copy must compare as different.
    a.textHeight = NAN;
    b = a;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(VokDimension, StoresAndCompares)
{
    VokDimension::RegisterStoredClass();
    VokDimension d(3, 5, Point3D(0, 0, 0), Point3D(100, 0, 0), Point3D(0, 20, 0),
                   Point3D(100, 20, 0), 100, u"D");
    // The vector has length 5, and setting it stores the unit vector (0, 0.6, 0.8).
    Point3D dir(0, 3, 4);
    d.SetTextDirection(&dir);
    d.alwaysShown = 1;
    ByteBuffer bytes;
    std::unique_ptr<VokDimension> read = RoundTrip(d, bytes);
    ASSERT_NE(nullptr, read);
    EXPECT_TRUE(read->IsEqual(d));
    ExpectPoint(read->textDirection, 0, 0.6, 0.8);
    read->label = u"d";
    EXPECT_FALSE(read->IsEqual(d));
}

TEST(VokDimension, TextDirectionRules)
{
    struct Case
    {
        bool given;
        Point3D in;
        Point3D out;
        int32_t noOffset;
    } cases[] = {
        { true, Point3D(0, 0, 0), Point3D(0, 0, 0), 1 },
        { true, Point3D(0, 0, 0.0005), Point3D(0, 0, 1), 0 },
        { true, Point3D(2, 0, 0), Point3D(1, 0, 0), 0 },
        { false, Point3D(), Point3D(0, 0, 0), 0 },
    };
    // Both fields start with values that differ from most results, so a field left untouched shows
    // up. A null pointer and a zero vector both clear the direction, but only the zero vector
    // leaves noOffset at 1. A length of 0.0005 still counts as a direction and is scaled to 1.
    for (const Case& c : cases) {
        VokDimension d;
        d.noOffset = 1;
        d.textDirection.Set(5, 5, 5);
        d.SetTextDirection(c.given ? &c.in : nullptr);
        ExpectPoint(d.textDirection, c.out.x, c.out.y, c.out.z);
        EXPECT_EQ(c.noOffset, d.noOffset);
    }
}

TEST(VokDimension, MovesPointsAndTurnsOnlyASetDirection)
{
    VokDimension d(1, 63, Point3D(1, 0, 0), Point3D(2, 0, 0), Point3D(1, 1, 0),
                   Point3D(2, 1, 0), 0, nullptr);
    d.Rotate(Point3D(0, 0, 0), 0, 0, 90);
    ExpectPoint(d.point1, 0, 1, 0);
    ExpectPoint(d.point4, -1, 2, 0);
    ExpectPoint(d.textDirection, 0, 0, 0);

    Point3D dir(1, 0, 0);
    d.SetTextDirection(&dir);
    // The centre matters for points but not for a direction: about (5, 5, 5), (1, 0, 0) still
    // turns to (0, 1, 0).
    d.Rotate(Point3D(5, 5, 5), 0, 0, 90);
    ExpectPoint(d.textDirection, 0, 1, 0);

    // The first three arguments are the images of the x, y and z axes, the fourth is the shift. So
    // (1, 0, 0) goes to (0, 1, 0) + (10, 20, 30) = (10, 21, 30).
    Matrix3D m(Point3D(0, 1, 0), Point3D(-1, 0, 0), Point3D(0, 0, 1), Point3D(10, 20, 30));
    VokDimension e(1, 63, Point3D(1, 0, 0), Point3D(), Point3D(), Point3D(), 0, nullptr);
    e.Transform(m);
    ExpectPoint(e.point1, 10, 21, 30);
    ExpectPoint(e.point2, 10, 20, 30);
    ExpectPoint(e.textDirection, 0, 0, 0);
    e.SetTextDirection(&dir);
    e.Transform(m);
    ExpectPoint(e.textDirection, 0, 1, 0);
}

namespace {

// Turns by angle degrees about z, then shifts.
AffineTransform3D TurnAndShift(double angle, double dx, double dy, double dz)
{
    // Only the x-y block and the shift column are filled in; the other entries keep their default
    // values.
    AffineTransform3D t;
    const double c = std::cos(angle * 3.14159265358979323846 / 180);
    const double s = std::sin(angle * 3.14159265358979323846 / 180);
    t.m[0][0] = c;
    t.m[0][1] = -s;
    t.m[1][0] = s;
    t.m[1][1] = c;
    t.m[0][3] = dx;
    t.m[1][3] = dy;
    t.m[2][3] = dz;
    return t;
}

} // namespace

TEST(VokDimension, ApplyAffineMovesPointsAndOnlyTurnsTheDirection)
{
    VokDimension d(1, 63, Point3D(0, 0, 0), Point3D(30, 40, 0), Point3D(0, 10, 0),
                   Point3D(30, 50, 0), 0, u"L");
    Point3D dir(0, 1, 0);
    d.SetTextDirection(&dir);

    // A rigid map keeps the measured length; the stored value is untouched.
    VokDimension rigid(d);
    // The turn takes (30, 40) to (-40, 30), and the shift then gives (60, 230). The distance
    // between the first two points stays 50.
    rigid.ApplyAffine(TurnAndShift(90, 100, 200, 5));
    ExpectPoint(rigid.point1, 100, 200, 5);
    ExpectPoint(rigid.point2, 60, 230, 5);
    ExpectPoint(rigid.point4, 50, 230, 5);
    EXPECT_NEAR(50, rigid.point1.DistanceTo(rigid.point2), 1e-9);
    EXPECT_EQ(0, rigid.value);
    ExpectPoint(rigid.textDirection, -1, 0, 0);

    // A translation leaves the direction; a zero direction stays zero.
    VokDimension moved(d);
    moved.ApplyAffine(TurnAndShift(0, 1, 2, 3));
    ExpectPoint(moved.point2, 31, 42, 3);
    ExpectPoint(moved.textDirection, 0, 1, 0);
    VokDimension none(1, 63, Point3D(1, 1, 1), Point3D(), Point3D(), Point3D(), 12, nullptr);
    // point2 lies at the origin, which the turn leaves in place, so only the shift of 7 shows.
    none.ApplyAffine(TurnAndShift(45, 7, 7, 7));
    ExpectPoint(none.textDirection, 0, 0, 0);
    ExpectPoint(none.point2, 7, 7, 7);
    EXPECT_EQ(12, none.value);

    // A stretch scales the measured points with it.
    AffineTransform3D stretch;
    stretch.m[0][0] = 2;
    VokDimension wide(d);
    wide.ApplyAffine(stretch);
    ExpectPoint(wide.point2, 60, 40, 0);
    ExpectPoint(wide.textDirection, 0, 1, 0);
}
