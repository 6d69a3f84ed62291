/*
 * Checks a single segment without a line around it. One test sends a segment through a byte
 * buffer, written by one archive and read by another, and compares the result field by field;
 * class registration runs before either archive is used. The others check how distances become
 * points, how rotation steps turn the frame, how a frame is matched to a neighbour's, and what the
 * layout lookups answer when the layout id finds nothing. Two small helpers carry the geometry
 * checks: one compares points, the other sends an axis through a frame.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "design/DesignConstraints.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/zones/LineSegment.h"
#include "views/zones/ZoneClasses.h"

void RegisterDatabaseClasses();

namespace {

// Compares each coordinate separately, so a failure shows which one is off; the tolerance absorbs
// rounding in lengths and rotations.
void ExpectPoint(const Point3D& expected, const Point3D& p, const std::string& what)
{
    EXPECT_NEAR(expected.x, p.x, 1e-9) << what;
    EXPECT_NEAR(expected.y, p.y, 1e-9) << what;
    EXPECT_NEAR(expected.z, p.z, 1e-9) << what;
}

// TransformPoint changes its argument in place, hence the copy. The result is read as a direction,
// which holds only while the matrix carries no translation.
Point3D Axis(const Matrix3D& m, const Point3D& v)
{
    Point3D p = v;
    m.TransformPoint(p);
    return p;
}

TEST(LineSegmentTest, ANewSegmentIsDirtyAndStoresWhatItKeeps)
{
    LineSegment blank;
    EXPECT_EQ(1, blank.dirty);
    EXPECT_EQ(0, blank.rotationStep);
    EXPECT_EQ(-1, blank.layoutId);
    EXPECT_EQ(0, blank.id);
    // Building from two points gives id -1, unlike the 0 of a default segment.
    EXPECT_EQ(-1, LineSegment(Point3D(0, 0, 0), Point3D(1, 0, 0)).id);

    LineSegment segment(Point3D(100, 200, 300), Point3D(4100, 200, 300));
    segment.SetRotationStep(3);
    segment.SetLayoutId(7);
    // A new segment has dirty 1, so storing 0 shows that the flag is really read back and not left
    // at the constructor's value.
    segment.dirty = 0;
    // Needs 33 bits: cut to 32 it would come back as 0x23456789.
    segment.id = 0x123456789LL;
    segment.SetElevation(-1000000);
    segment.storedEndLinks.InsertAt(2, -1);
    segment.storedStartLinks.InsertAt(0, -1);
    segment.storedStartLinks.InsertAt(5, -1);
    DesignConstraints constraints;
    segment.patches.InsertAt(new ConstraintPatch(42, constraints), -1);
    segment.endLinks.InsertAt(&blank, -1);
    segment.selected = 1;

    RegisterDatabaseClasses();
    RegisterZoneClasses();
    ByteBuffer block;
    {
        // The inner block ends the writer's life before the reader uses the same buffer.
        StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&segment, block));
    }
    // Declared before the reader, so it outlives the pointer the reader is given.
    ArchiveMonitor quiet;
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    // made owns the object; back is only a typed view of it and must not be deleted.
    std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(block));
    LineSegment* back = dynamic_cast<LineSegment*>(made.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0u, reader.HasError());
    ExpectPoint(segment.start, back->start, "start");
    ExpectPoint(segment.end, back->end, "end");
    EXPECT_EQ(3, back->rotationStep);
    EXPECT_EQ(7, back->layoutId);
    EXPECT_EQ(0, back->dirty);
    EXPECT_EQ(0x123456789LL, back->id);
    // The stored -1000000 comes back unchanged for argument 0, while argument 1 turns the same
    // value into 0.
    EXPECT_EQ(-1000000, back->GetElevation(0));
    EXPECT_EQ(0, back->GetElevation(1));
    ASSERT_EQ(1, back->storedEndLinks.Count());
    EXPECT_EQ(2, back->storedEndLinks.At(0));
    ASSERT_EQ(2, back->storedStartLinks.Count());
    EXPECT_EQ(5, back->storedStartLinks.At(1));
    EXPECT_TRUE(PatchListsEqual(segment.patches, back->patches));
    // links and selection are the line's business, never stored
    EXPECT_EQ(0, back->endLinks.Count());
    EXPECT_EQ(0, back->selected);
    // Takes the pointer to the local blank out again before the segment is assigned.
    segment.endLinks.Clear();

    // assigning keeps the target's selection
    LineSegment target;
    target.selected = 1;
    target.Assign(segment);
    EXPECT_EQ(1, target.selected);
    EXPECT_EQ(7, target.layoutId);
    EXPECT_EQ(1, target.patches.Count());
    // The patch is copied as a new object, so the two segments do not share one pointer.
    EXPECT_NE(segment.patches.At(0), target.patches.At(0));
}

TEST(LineSegmentTest, PointsAlongTheSegmentStayOnIt)
{
    LineSegment segment(Point3D(0, 0, 0), Point3D(300, 400, 0));
    EXPECT_NEAR(500, segment.GetLength(), 1e-9);
    // PointAt takes a fraction of the length and clamps it to 0..1, so -1 gives the start and 2
    // gives the end.
    ExpectPoint(Point3D(0, 0, 0), segment.PointAt(-1), "before");
    ExpectPoint(Point3D(300, 400, 0), segment.PointAt(2), "after");
    ExpectPoint(Point3D(150, 200, 0), segment.GetMidPoint(), "mid");
    // 100 of 500 is a fraction of 0.2, which gives (60, 80, 0).
    ExpectPoint(Point3D(60, 80, 0), segment.PointAtDistance(100), "at 100");
    ExpectPoint(Point3D(300, 400, 0), segment.PointAtDistance(900), "beyond");
    LineSegment dot(Point3D(5, 5, 5), Point3D(5, 5, 5));
    // With length 0 there is no fraction to compute, so the common point is returned.
    ExpectPoint(Point3D(5, 5, 5), dot.PointAtDistance(10), "no length");

    // Eight steps are a full turn, so one step is 45 degrees and the value stays within 0..7.
    for (int i = 0; i < 8; ++i)
        segment.StepRotation();
    EXPECT_EQ(0, segment.rotationStep);
    segment.SetRotationStep(7);
    segment.StepRotation();
    EXPECT_EQ(0, segment.rotationStep);
}

TEST(LineSegmentTest, TheFrameRunsAlongTheSegmentAndTurnsAboutIt)
{
    struct Case
    {
        Point3D to;
    };
    // Level, diagonal, sloping and vertical directions. The vertical one matters because its
    // direction is the z axis, which then cannot also serve as the frame's up direction.
    const Case cases[] = {{Point3D(1000, 0, 0)},   {Point3D(0, 1000, 0)}, {Point3D(-700, -700, 0)},
                          {Point3D(300, 400, 500)}, {Point3D(0, 0, 1000)}, {Point3D(200, 0, -900)}};
    for (const Case& c : cases) {
        for (int32_t step = 0; step < 8; ++step) {
            // Starts away from the origin to show that the segment's position does not enter the
            // orientation.
            LineSegment segment(Point3D(10, 20, 30), Point3D(10, 20, 30) + c.to);
            segment.SetRotationStep(step);
            const Matrix3D m = segment.GetOrientation();
            Point3D along = c.to;
            along.Normalise();
            const std::string what = std::to_string(c.to.x) + "," + std::to_string(c.to.y) + "," +
                                     std::to_string(c.to.z) + " step " + std::to_string(step);
            // The frame's x axis follows the segment at each step, because the turn is about that
            // axis.
            ExpectPoint(along, Axis(m, Point3D(1, 0, 0)), what);
            // the frame's axes stay square to each other
            EXPECT_NEAR(0, Axis(m, Point3D(0, 1, 0)).Dot(Axis(m, Point3D(0, 0, 1))), 1e-9) << what;
            EXPECT_NEAR(0, Axis(m, Point3D(1, 0, 0)).Dot(Axis(m, Point3D(0, 0, 1))), 1e-9) << what;
        }
    }
    // a level segment without a turn keeps its frame upright; four steps
    // turn it upside down
    LineSegment level(Point3D(0, 0, 0), Point3D(0, 500, 0));
    ExpectPoint(Point3D(0, 0, 1), Axis(level.GetOrientation(), Point3D(0, 0, 1)), "upright");
    level.SetRotationStep(4);
    ExpectPoint(Point3D(0, 0, -1), Axis(level.GetOrientation(), Point3D(0, 0, 1)), "upside down");
    level.SetRotationStep(2);
    // Two steps are a quarter turn, so the up axis lies level and across a segment that runs along
    // y. Either sign of x is accepted.
    const Point3D sideways = Axis(level.GetOrientation(), Point3D(0, 0, 1));
    EXPECT_NEAR(0, sideways.z, 1e-9);
    EXPECT_NEAR(1, std::fabs(sideways.x), 1e-9);
}

TEST(LineSegmentTest, AligningToANeighbourStepsTheFrameUntilItMatches)
{
    LineSegment first(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    first.SetRotationStep(2);
    // in line and with the same step: at once
    LineSegment same(Point3D(1000, 0, 0), Point3D(2000, 0, 0));
    same.SetRotationStep(2);
    EXPECT_EQ(1, same.AlignRotationTo(first));
    EXPECT_EQ(2, same.rotationStep);
    // in line with another step: stepped round to match
    LineSegment turned(Point3D(1000, 0, 0), Point3D(2000, 0, 0));
    turned.SetRotationStep(5);
    EXPECT_EQ(1, turned.AlignRotationTo(first));
    EXPECT_EQ(2, turned.rotationStep);
    // a level corner: the frame's up direction matches when the steps agree
    LineSegment corner(Point3D(1000, 0, 0), Point3D(1000, 1000, 0));
    corner.SetRotationStep(6);
    LineSegment upright(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    EXPECT_EQ(1, corner.AlignRotationTo(upright));
    EXPECT_EQ(0, corner.rotationStep);
    // a rising neighbour turned sideways: nothing matches, the step stays
    LineSegment rising(Point3D(1000, 0, 0), Point3D(1000, 0, 1000));
    rising.SetRotationStep(1);
    LineSegment flat(Point3D(0, 0, 0), Point3D(0, 1000, 0));
    flat.SetRotationStep(3);
    // The vertical segment's up axis is level at each step, while three steps leave the flat one's
    // up axis with a z of about -0.71. The failed search must leave the step at 1.
    EXPECT_EQ(0, rising.AlignRotationTo(flat));
    EXPECT_EQ(1, rising.rotationStep);
    // no length: no answer
    LineSegment dot(Point3D(1, 1, 1), Point3D(1, 1, 1));
    EXPECT_EQ(0, dot.AlignRotationTo(first));
}

TEST(LineSegmentTest, WithoutItsFrameLayoutASegmentPlacesNoService)
{
    LineSegment segment(Point3D(0, 0, 0), Point3D(1000, 0, 0));
    segment.SetLayoutId(123456);
    // The lookups that depend on the layout must cope with its absence: the finders return null
    // and the calls with output arguments return 0.
    EXPECT_EQ(nullptr, segment.GetFrameLayout());
    EXPECT_EQ(nullptr, segment.FindLayoutService(1, nullptr, nullptr));
    Point3D a, b;
    ServicePlacement record;
    EXPECT_EQ(0, segment.GetServicePlacement(Matrix3D(), 1, nullptr, a, b, record));
    DesignConstraints constraints;
    EXPECT_EQ(0, segment.GetServiceConstraints(1, nullptr, constraints));
}

}  // namespace
