/*
 * Pins down how Rect3D builds, measures, combines, moves and stores an axis-aligned box. Bounds
 * are taken unsorted, so an inverted box is a legal value that several tests rely on, while
 * building from points sorts each axis. Tests that need a plain box start from UnitCube. The last
 * test writes a box to a buffer and reads it twice: into BoundsProbe to see the raw order, then as
 * a new Rect3D.
 */
#include "testing/VokTest.h"
#include "geometry/kernel/Rect3D.h"
#include "core/ByteBuffer.h"
#include "core/DynArray.h"
#include "persist/StoreArchive.h"

#include <memory>

namespace {

// Reads a stored box's six doubles in stream order.
class BoundsProbe : public Storable
{
public:
    // The probe passes as a stored Rect3D by giving the same class id.
    uint32_t ClassId() const override { return Rect3D::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        for (double& v : values)
            archive.TransferDouble(v);
        archive.EndObject();
    }
    double values[6] = {};
};

Rect3D UnitCube()
{
    // The larger corner goes in first, so the cube is 0 to 1 on each axis only because the points
    // are sorted.
    return Rect3D::Rect3DFromPoints(Point3D(1, 1, 1), Point3D(0, 0, 0));
}

} // namespace

TEST(Rect3DTest, BoundsAreKeptAsGiven)
{
    // The arguments run z max, z min, x min, x max, y min, y max. Nothing sorts them, so SizeZ is
    // 1 - 2 = -1.
    Rect3D r = Rect3D::Rect3DFromBounds(1, 2, 0, 0, 0, 0);
    EXPECT_EQ(1.0, r.zMax);
    EXPECT_EQ(2.0, r.zMin);
    EXPECT_EQ(-1.0, r.SizeZ());
    EXPECT_TRUE(Rect3D::Rect3DFromBounds(5, 5, 3, 3, -1, -1).IsEmpty());
    // An extent along y alone is enough to make a box non-empty.
    EXPECT_FALSE(Rect3D::Rect3DFromBounds(5, 5, 3, 3, -1, 0).IsEmpty());

    // Each axis is sorted by itself: x 1 to 4, y -1 to 2, z -3 to 3. The sizes 3, 3 and 6 give the
    // volume 54.
    Rect3D p = Rect3D::Rect3DFromPoints(Point3D(4, -1, 3), Point3D(1, 2, -3));
    EXPECT_EQ(1.0, p.xMin);
    EXPECT_EQ(4.0, p.xMax);
    EXPECT_EQ(-1.0, p.yMin);
    EXPECT_EQ(-3.0, p.zMin);
    double volume = 0;
    EXPECT_TRUE(p.Volume(volume));
    EXPECT_EQ(54.0, volume);
    EXPECT_EQ(6.0, p.MaxSize());
    EXPECT_FALSE(r.Volume(volume));

    // A null point collapses the box onto its own centre: x (1 + 4) / 2 = 2.5, y (-1 + 2) / 2 =
    // 0.5, z 0.
    p.SetToPoint(nullptr);
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_TRUE(p.MinCorner() == Point3D(2.5, 0.5, 0));
}

TEST(Rect3DTest, CornersInTheirOrder)
{
    const Rect3D r = Rect3D::Rect3DFromPoints(Point3D(0, 10, 100), Point3D(1, 20, 200));
    // Corners 0 to 3 lie at z max and 4 to 7 at z min, but the rings start at different places:
    // corner 4 is below corner 1, and corner 5 below corner 0. The axes have different ranges, so
    // a swapped axis shows.
    const Point3D expected[8] = {
        Point3D(1, 20, 200), Point3D(1, 10, 200), Point3D(0, 10, 200), Point3D(0, 20, 200),
        Point3D(1, 10, 100), Point3D(1, 20, 100), Point3D(0, 20, 100), Point3D(0, 10, 100)};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_TRUE(r.Corner(i) == expected[i]) << i;
    // An index outside 0 to 7 gives a default point instead of failing.
    EXPECT_TRUE(r.Corner(8) == Point3D());
    EXPECT_TRUE(r.Corner(-1) == Point3D());
}

TEST(Rect3DTest, ContainmentIsStrictOverlapIsNot)
{
    const Rect3D cube = UnitCube();
    struct Case { Point3D p; bool inside; } cases[] = {
        {Point3D(0.5, 0.5, 0.5), true},
        {Point3D(1, 0.5, 0.5), false},   // on a face
        {Point3D(0.5, 0.5, 0), false},
        {Point3D(0.5, 0.5, 1.5), false},
    };
    for (Case& k : cases) {
        EXPECT_EQ(k.inside, cube.ContainsPoint(k.p));
        EXPECT_EQ(k.inside, PointInRect3D(cube, k.p));
    }

    Rect3D touching = Rect3D::Rect3DFromPoints(Point3D(1, 0, 0), Point3D(2, 1, 1));
    // Sharing only the face x = 1 already counts as overlapping.
    EXPECT_TRUE(cube.Overlaps(touching));
    Rect3D apart = Rect3D::Rect3DFromPoints(Point3D(3, 0, 0), Point3D(4, 1, 1));
    EXPECT_FALSE(cube.Overlaps(apart));
    // The intersection takes the larger minimum and the smaller maximum without a check: x min is
    // max(0, 3) = 3 and x max is min(1, 4) = 1. Ask Overlaps first where an inverted result would
    // do harm.
    Rect3D gap = cube.Intersection(apart);
    EXPECT_EQ(3.0, gap.xMin);
    EXPECT_EQ(1.0, gap.xMax); // inverted
    Rect3D common = cube.Intersection(Rect3D::Rect3DFromPoints(Point3D(0.5, -1, 0.25),
                                                               Point3D(3, 0.5, 0.75)));
    EXPECT_TRUE(common.MinCorner() == Point3D(0.5, 0, 0.25));
    EXPECT_TRUE(common.MaxCorner() == Point3D(1, 0.5, 0.75));

    Rect3D inner = Rect3D::Rect3DFromPoints(Point3D(0.1, 0.1, 0.1), Point3D(0.9, 0.9, 0.9));
    EXPECT_TRUE(cube.ContainsBox(inner));
    EXPECT_TRUE(cube.Encloses(inner));
    // Containment is strict for boxes too, so a box does not contain itself, and one shared face
    // is enough to fail below.
    EXPECT_FALSE(cube.ContainsBox(cube));
    EXPECT_FALSE(cube.Encloses(cube));
    inner.zMax = 1;
    EXPECT_FALSE(cube.Encloses(inner));
}

TEST(Rect3DTest, GrowShrinkAndMove)
{
    Rect3D r = UnitCube();
    r.Inflate(0);
    EXPECT_TRUE(r.MaxCorner() == Point3D(1, 1, 1));
    r.Inflate(0.5);
    EXPECT_TRUE(r.MinCorner() == Point3D(-0.5, -0.5, -0.5));
    r = UnitCube();
    // Each side moves by the full amount: x min becomes 1 and x max 0.
    r.Inflate(-1);
    EXPECT_EQ(-1.0, r.SizeX()); // nothing clamps

    Rect3D e;
    e.Extend(Point3D(2, -3, 4)); // the origin of an empty box stays inside
    EXPECT_TRUE(e.MinCorner() == Point3D(0, -3, 0));
    EXPECT_TRUE(e.MaxCorner() == Point3D(2, 0, 4));
    e.ExtendByBox(Rect3D::Rect3DFromBounds(9, 8, -5, -4, 0, 1));
    EXPECT_TRUE(e.MinCorner() == Point3D(-5, -3, 0));
    EXPECT_TRUE(e.MaxCorner() == Point3D(2, 1, 9));

    Point3D v(1, 2, 3);
    // Offset returns the box, so calls chain, and a null vector moves nothing.
    e.Offset(&v).Offset(nullptr);
    EXPECT_TRUE(e.MinCorner() == Point3D(-4, -1, 3));
    EXPECT_TRUE(e.Centre() == Point3D(-0.5, 1, 7.5));
}

TEST(Rect3DTest, ExtentsOfPointsInAPlane)
{
    Rect3D r = UnitCube();
    DynArray<Point3D> points;
    // An empty or null list is refused and leaves the box as it was.
    EXPECT_FALSE(r.SetFromPointsInPlane(&points, Point3D(1, 0, 0), Point3D(0, 1, 0)));
    EXPECT_FALSE(r.SetFromPointsInPlane(nullptr, Point3D(1, 0, 0), Point3D(0, 1, 0)));
    EXPECT_TRUE(r.MaxCorner() == Point3D(1, 1, 1));

    points.InsertAt(Point3D(3, 4, 9), -1);
    // The axes are used as unit vectors: (3, 4, 9) gives 4 along y, not 8, and -9 along the
    // reversed z. These become x and y of the box, with z 0.
    EXPECT_TRUE(r.SetFromPointsInPlane(&points, Point3D(0, 2, 0), Point3D(0, 0, -5)));
    EXPECT_TRUE(r.MinCorner() == Point3D(4, -9, 0));
    EXPECT_TRUE(r.IsEmpty());

    points.InsertAt(Point3D(0, -1, 2), -1);
    points.InsertAt(Point3D(7, 6, 5), -1);
    EXPECT_TRUE(r.SetFromPointsInPlane(&points, Point3D(0, 2, 0), Point3D(0, 0, -5)));
    EXPECT_TRUE(r.MinCorner() == Point3D(-1, -9, 0));
    EXPECT_TRUE(r.MaxCorner() == Point3D(6, -2, 0));
}

TEST(Rect3DTest, LineHits)
{
    const Rect3D cube = UnitCube();
    // The direction comes first, then a point on the line.
    EXPECT_TRUE(cube.LineHits(Point3D(0, 0, 1), Point3D(0.5, 0.5, -10)));
    EXPECT_FALSE(cube.LineHits(Point3D(0, 0, 1), Point3D(1.5, 0.5, -10)));
    EXPECT_TRUE(cube.LineHits(Point3D(1, 1, 1), Point3D(0, 0, 0)));
    EXPECT_FALSE(cube.LineHits(Point3D(1, 0, 0), Point3D(0, 1, 0))); // along an edge
}

TEST(Rect3DTest, StreamOrderAndRoundTrip)
{
    Rect3D::RegisterStoredClass();
    // Six different values expose any swap, and 1/3 has no exact short decimal, so the exact
    // comparisons need the full double to survive.
    Rect3D original = Rect3D::Rect3DFromBounds(6, 2, 3, 4, 5, 1.0 / 3.0);
    ByteBuffer block;
    {
        StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(out.WriteObjectToBuffer(&original, block));
    }
    {
        // y max first, then z min, y min, x min, x max, z max last.
        StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
        BoundsProbe probe;
        ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&probe, block));
        const double expected[6] = {1.0 / 3.0, 2, 5, 3, 4, 6};
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(expected[i], probe.values[i]) << i;
    }
    StoreArchive in(StoreArchive::Reading, 0, 0, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    ASSERT_TRUE(made);
    // The cast below is unchecked and relies on this id.
    ASSERT_EQ(Rect3D::ClassIdValue, made->ClassId());
    const Rect3D& back = *static_cast<Rect3D*>(made.get());
    EXPECT_TRUE(back.MinCorner() == original.MinCorner());
    EXPECT_TRUE(back.MaxCorner() == original.MaxCorner());
}
