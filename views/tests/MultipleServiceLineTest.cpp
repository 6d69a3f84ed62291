/*
 * Checks a line made of several segments: building it from points, splitting and deleting, marking
 * runs dirty, picking, tracing, and placing services whose sections are joined at a corner. Tests
 * that follow neighbours first add the segments and then call ConnectSegment on each, since the
 * walk from one segment to the next depends on those links. Links are compared as segment indexes
 * instead of pointers, so a line read from storage or cloned can be held against its source
 * although its segments are different objects.
 */
#include "testing/VokTest.h"

#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "design/DesignConstraints.h"
#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "persist/ArchiveMonitor.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/zones/LineSegment.h"
#include "views/zones/MultipleServiceLineObj.h"
#include "views/zones/SegmentService.h"
#include "views/zones/ZoneClasses.h"

void RegisterDatabaseClasses();

namespace {

// Inserting at -1 appends, so the points keep the order of the list.
DynArray<Point3D> Points(std::initializer_list<Point3D> list)
{
    DynArray<Point3D> points;
    for (const Point3D& p : list)
        points.InsertAt(p, -1);
    return points;
}

bool Same(const Point3D& a, const Point3D& b)
{
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 && std::fabs(a.z - b.z) < 1e-9;
}

// Writes a link list as indexes within the given line, such as "0,1", or an empty string for no
// links. Pointers differ between a line and its copy, but these indexes must not.
std::string Links(MultipleServiceLineObj& line, DynPtrArray<LineSegment>& links)
{
    std::string out;
    for (int32_t i = 0; i < links.Count(); ++i)
        out += (i ? "," : "") + std::to_string(line.IndexOfSegment(links.At(i)));
    return out;
}

// Lines equal in what they store: ids, points, frames, patches and links.
void ExpectSameLine(MultipleServiceLineObj& a, MultipleServiceLineObj& b)
{
    EXPECT_EQ(a.objectId, b.objectId);
    EXPECT_EQ(a.nextSegmentId, b.nextSegmentId);
    EXPECT_TRUE(a.transform.IsNear(b.transform, 1e-9));
    // The loop uses a's count to index both lines, so unequal counts must stop here. This leaves
    // only the helper; the calling test goes on.
    ASSERT_EQ(a.segments.Count(), b.segments.Count());
    for (int32_t i = 0; i < a.segments.Count(); ++i) {
        LineSegment& x = *a.segments.At(i);
        LineSegment& y = *b.segments.At(i);
        const std::string what = "segment " + std::to_string(i);
        EXPECT_EQ(x.id, y.id) << what;
        EXPECT_TRUE(Same(x.start, y.start)) << what;
        EXPECT_TRUE(Same(x.end, y.end)) << what;
        EXPECT_EQ(x.layoutId, y.layoutId) << what;
        EXPECT_EQ(x.rotationStep, y.rotationStep) << what;
        EXPECT_EQ(x.elevation, y.elevation) << what;
        // The dirty flag is part of the comparison, so neither storing nor cloning may set or
        // clear it.
        EXPECT_EQ(x.dirty, y.dirty) << what;
        EXPECT_TRUE(PatchListsEqual(x.patches, y.patches)) << what;
        // Each list is resolved against its own line; looking up b's segments in a would not find
        // them.
        EXPECT_EQ(Links(a, x.endLinks), Links(b, y.endLinks)) << what;
        EXPECT_EQ(Links(a, x.startLinks), Links(b, y.startLinks)) << what;
    }
}

// Writes the line to a buffer and reads it into a new object owned by the caller. The result is
// null when nothing was read or the object is of another class, so callers check it before use.
std::unique_ptr<MultipleServiceLineObj> ReadBack(MultipleServiceLineObj& line)
{
    RegisterDatabaseClasses();
    RegisterZoneClasses();
    ByteBuffer block;
    {
        StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        EXPECT_TRUE(writer.WriteObjectToBuffer(&line, block));
    }
    ArchiveMonitor quiet;
    // The monitor is declared before the reader that points to it, so it is destroyed after it.
    quiet.SetQuiet(true);
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeDefault);
    reader.SetMonitor(&quiet);
    Storable* made = reader.ReadObjectFromBuffer(block);
    EXPECT_EQ(0u, reader.HasError());
    MultipleServiceLineObj* back = dynamic_cast<MultipleServiceLineObj*>(made);
    // For an object of another class the cast gives null, and the returned pointer would not own
    // it, so it is deleted here.
    if (made && !back)
        delete made;
    return std::unique_ptr<MultipleServiceLineObj>(back);
}

TEST(MultipleServiceLineTest, APolylineBecomesConnectedSegmentsWithFreshIds)
{
    MultipleServiceLineObj line;
    DynArray<Point3D> points =
        Points({Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0), Point3D(1000, 1000, 0)});
    DynArray<int32_t> layouts;
    // One layout per segment: 4 goes to the first and 6 to the second.
    layouts.InsertAt(4, -1);
    layouts.InsertAt(6, -1);
    DynArray<int32_t> rotations;
    // One rotation for two segments: the first gets 2 and the second, having no entry, gets 0.
    rotations.InsertAt(2, -1);
    line.AddPolylineWithAttributes(points, layouts, &rotations, nullptr, nullptr);
    ASSERT_EQ(2, line.segments.Count());   // the repeated last point adds nothing
    LineSegment& first = line.GetSegment(0);
    LineSegment& second = line.GetSegment(1);
    EXPECT_EQ(1, first.id);
    EXPECT_EQ(2, second.id);
    // Ids 1 and 2 are taken, so the counter stands at the next free one.
    EXPECT_EQ(3, line.nextSegmentId);
    EXPECT_EQ(4, first.layoutId);
    EXPECT_EQ(6, second.layoutId);
    EXPECT_EQ(2, first.rotationStep);
    EXPECT_EQ(0, second.rotationStep);
    // Links can be made only once both segments exist, so connecting is a separate pass after
    // adding.
    for (int32_t i = 0; i < 2; ++i)
        line.ConnectSegment(line.GetSegment(i), 1, 1);
    EXPECT_EQ("1", Links(line, first.endLinks));
    EXPECT_EQ("", Links(line, first.startLinks));
    EXPECT_EQ("0", Links(line, second.startLinks));
    // out of range: the shared default segment
    EXPECT_EQ(-1, line.GetSegment(7).layoutId);
    EXPECT_EQ(-1, line.IndexOfSegmentId(99));
    // Ids start at 1 and indexes at 0, so id 2 is found at index 1.
    EXPECT_EQ(1, line.IndexOfSegmentId(2));
}

TEST(MultipleServiceLineTest, SplittingKeepsTheFirstHalfAndAppendsTheSecond)
{
    MultipleServiceLineObj line;
    DynArray<Point3D> points = Points({Point3D(0, 0, 0), Point3D(2000, 0, 0), Point3D(2000, 800, 0)});
    DynPtrArray<ConstraintPatch> patches(true);
    DesignConstraints constraints;
    patches.InsertAt(new ConstraintPatch(31, constraints), -1);
    line.AddPolyline(points, 3, nullptr, nullptr, &patches);
    DesignObj design;
    design.SetId(4);
    // Gives the segment a placed section, so that the split has something to withdraw from the
    // design.
    line.GetSegment(0).EnsureService(&design, 1, u"");
    line.GetSegment(0).PlaceServiceSection(1, u"", Point3D(0, 0, 0), Point3D(2000, 0, 0), Point3D(),
                                           constraints);
    // Cleared so that the 1 expected below can only come from the split.
    line.GetSegment(0).dirty = 0;
    // The second half is appended, so it gets index 2 and the next id, 3, while the old second
    // segment stays at index 1. Indexes held from before the split remain valid.
    const int32_t half = line.SplitSegment(0, Point3D(800, 0, 0));
    ASSERT_EQ(2, half);
    LineSegment& first = line.GetSegment(0);
    LineSegment& second = line.GetSegment(2);
    EXPECT_EQ(1, first.id);
    EXPECT_EQ(3, second.id);
    EXPECT_TRUE(Same(Point3D(800, 0, 0), first.end));
    EXPECT_TRUE(Same(Point3D(800, 0, 0), second.start));
    EXPECT_TRUE(Same(Point3D(2000, 0, 0), second.end));
    EXPECT_EQ(1, first.dirty);
    EXPECT_EQ(1, second.dirty);
    // The placed section ran from 0 to 2000 and fits neither half. Both halves end up without
    // services, and the section is listed in the design's removedSections.
    EXPECT_EQ(0, first.services.Count());
    EXPECT_EQ(0, second.services.Count());
    EXPECT_EQ(1, design.removedSections.Count());
    EXPECT_TRUE(PatchListsEqual(first.patches, second.patches));
    // Equal patches but separate objects, so each half has its own copy.
    EXPECT_NE(first.patches.At(0), second.patches.At(0));
    // the second half meets both neighbours; the first keeps its start
    EXPECT_EQ("0,1", Links(line, second.startLinks) + "," + Links(line, second.endLinks));
    EXPECT_EQ("", Links(line, first.endLinks));

    // deleting by index removes the highest first, so both named ones go
    MultipleServiceLineObj four;
    DynArray<Point3D> chain = Points({Point3D(0, 0, 0), Point3D(100, 0, 0), Point3D(200, 0, 0),
                                      Point3D(300, 0, 0), Point3D(400, 0, 0)});
    four.AddPolyline(chain, 1, nullptr, nullptr, nullptr);
    // Segments 1 and 3 carry ids 2 and 4. If index 1 went first, the last segment would move down
    // to index 2 and index 3 would name nothing.
    DynArray<int32_t> doomed;
    doomed.InsertAt(1, -1);
    doomed.InsertAt(3, -1);
    four.DeleteSegments(doomed);
    ASSERT_EQ(2, four.segments.Count());
    EXPECT_EQ(1, four.GetSegment(0).id);
    EXPECT_EQ(3, four.GetSegment(1).id);
    // The segment between these two ends was deleted, so neither list may still point to it.
    EXPECT_EQ(0, four.GetSegment(0).endLinks.Count());
    EXPECT_EQ(0, four.GetSegment(1).startLinks.Count());
}

TEST(MultipleServiceLineTest, RunsAreMarkedDirtyUpToBendsJunctionsAndOtherFrames)
{
    struct Case
    {
        const char* what;
        std::vector<Point3D> extra;   // a second polyline from (3000, 0, 0)
        int32_t thirdLayout;
        // One digit per segment, in index order.
        const char* dirty;
    };
    // The first three segments run along x and the fourth turns to y. A run from the origin
    // therefore covers three, "1110"; a different layout on the third cuts it to "1100"; a branch
    // at x = 2000 also stops it after the second, and the branch itself, at index 4, stays 0.
    const Case cases[] = {
        // the bend before the last segment stops the run
        {"straight run", {}, 1, "1110"},
        {"other frame on the third", {}, 2, "1100"},
        {"junction after the second", {Point3D(2000, 0, 0), Point3D(2000, 500, 0)}, 1, "11000"},
    };
    for (const Case& c : cases) {
        MultipleServiceLineObj line;
        DynArray<Point3D> points = Points({Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(2000, 0, 0),
                                           Point3D(3000, 0, 0), Point3D(3000, 900, 0)});
        DynArray<int32_t> layouts;
        for (int32_t layout : {1, 1, c.thirdLayout, 1})
            layouts.InsertAt(layout, -1);
        line.AddPolylineWithAttributes(points, layouts, nullptr, nullptr, nullptr);
        // extra holds the start and end of one added segment, not a longer chain.
        if (!c.extra.empty())
            line.AddSegment(c.extra[0], c.extra[1], 1, 0, 0, nullptr);
        for (int32_t i = 0; i < line.segments.Count(); ++i)
            line.ConnectSegment(line.GetSegment(i), 1, 1);
        // New segments start dirty, so the flags are cleared to leave only what MarkRunsDirtyAt
        // sets.
        for (int32_t i = 0; i < line.segments.Count(); ++i)
            line.GetSegment(i).dirty = 0;
        // The point is the free start of the first segment, from which the run is followed.
        line.MarkRunsDirtyAt(Point3D(0, 0, 0));
        std::string dirty;
        // Adding to '0' gives a readable digit only because the flag is 0 or 1.
        for (int32_t i = 0; i < line.segments.Count(); ++i)
            dirty += char('0' + line.GetSegment(i).dirty);
        EXPECT_EQ(c.dirty, dirty) << c.what;
    }
}

TEST(MultipleServiceLineTest, SelectionPickingAndTracing)
{
    MultipleServiceLineObj line;
    DynArray<Point3D> points = Points({Point3D(0, 0, 0), Point3D(1000, 0, 0), Point3D(1000, 1000, 0)});
    line.AddPolyline(points, 1, nullptr, nullptr, nullptr);
    // Forms a junction at (1000, 0, 0), where segment 0 ends and segments 1 and 2 start.
    line.AddSegment(Point3D(1000, 0, 0), Point3D(2000, 0, 0), 1, 0, 0, nullptr);
    line.AddSegment(Point3D(5000, 0, 0), Point3D(5003, 0, 0), 1, 0, 0, nullptr);   // too short
    for (int32_t i = 0; i < line.segments.Count(); ++i)
        line.ConnectSegment(line.GetSegment(i), 1, 1);

    line.SelectSegment(0);
    line.SelectSegment(2);
    // Selecting a segment again must not list it twice, so the count is 2 after three calls.
    line.SelectSegment(0);
    EXPECT_EQ(2, line.selection.Count());
    line.DeselectSegment(0);
    EXPECT_EQ(0, line.GetSegment(0).selected);
    EXPECT_EQ(1, line.GetSegment(2).selected);
    line.ClearSelection();
    EXPECT_EQ(0, line.selection.Count());
    EXPECT_EQ(0, line.GetSegment(2).selected);

    double distance = -1;
    Point3D nearest;
    // Without a view direction the full distance counts: segment 1 is 30 away, while the other
    // long segments are 400 or more.
    EXPECT_EQ(1, line.PickSegment(Point3D(1030, 400, 0), &distance, nullptr, &nearest));
    EXPECT_NEAR(30, distance, 1e-9);
    EXPECT_TRUE(Same(Point3D(1000, 400, 0), nearest));
    // seen from above, the height of the query does not count
    const Point3D down(0, 0, -1);
    EXPECT_EQ(2, line.PickSegment(Point3D(1500, 10, 900), &distance, &down, nullptr));
    EXPECT_NEAR(10, distance, 1e-9);
    // segments shorter than the smallest length are not picked
    MultipleServiceLineObj stub;
    stub.AddSegment(Point3D(5000, 0, 0), Point3D(5003, 0, 0), 1, 0, 0, nullptr);
    // A value no distance can have, to show that a failed pick leaves the output alone.
    distance = -1;
    EXPECT_EQ(-1, stub.PickSegment(Point3D(5001, 0, 0), &distance, nullptr, nullptr));
    EXPECT_EQ(-1, distance);

    // branches from the first segment, each ended by null
    DynPtrArray<LineSegment> path(false);
    line.TracePath(&line.GetSegment(0), path);
    // Segment 0 appears once, although both branches leave from it: 0, 1, null, 2, null.
    ASSERT_EQ(5, path.Count());
    EXPECT_EQ(&line.GetSegment(0), path.At(0));
    EXPECT_EQ(&line.GetSegment(1), path.At(1));
    EXPECT_EQ(nullptr, path.At(2));
    EXPECT_EQ(&line.GetSegment(2), path.At(3));
    EXPECT_EQ(nullptr, path.At(4));

    DynArray<Point3D> shared;
    // Four segments have eight ends, three of which meet at (1000, 0, 0), leaving six different
    // points. The result counts points added, so a second call with the same array adds none.
    EXPECT_EQ(6, line.BuildPointIndices(shared));
    EXPECT_EQ(0, line.BuildPointIndices(shared));
    // Ends that meet share one index, which is how the junction can be recognised.
    EXPECT_EQ(line.GetSegment(0).endPointIndex, line.GetSegment(1).startPointIndex);
    EXPECT_EQ(line.GetSegment(0).endPointIndex, line.GetSegment(2).startPointIndex);
}

TEST(MultipleServiceLineTest, ThreeServicesBecomeThreeJoinedDesignLinesAndTheLineStoresEqual)
{
    MultipleServiceLineObj line;
    line.name = u"Corridor";
    line.SetObjectId(41);
    DynArray<Point3D> points = Points({Point3D(0, 0, 2700), Point3D(4000, 0, 2700),
                                       Point3D(4000, 3000, 2700)});
    line.AddPolyline(points, 8, nullptr, nullptr, nullptr);
    for (int32_t i = 0; i < line.segments.Count(); ++i)
        line.ConnectSegment(line.GetSegment(i), 1, 1);

    // the filler's part: each service placed beside the route, then joined
    DesignObj designs[3];
    DesignConstraints constraints;
    const char16_t* names[3] = {u"Supply", u"Extract", u"LTHW"};
    // The three services share the number 5 and differ by name, so both are needed to find one
    // again. EnsureService comes first, then PlaceServiceSection gives the service its section.
    for (int32_t s = 0; s < 3; ++s) {
        designs[s].SetId(200 + s);
        const double o = -200.0 + 200.0 * s;   // across the frame
        LineSegment& along = line.GetSegment(0);
        LineSegment& up = line.GetSegment(1);
        along.EnsureService(&designs[s], 5, names[s]);
        up.EnsureService(&designs[s], 5, names[s]);
        along.PlaceServiceSection(5, names[s], Point3D(0, o, 2700), Point3D(4000, o, 2700),
                                  Point3D(), constraints);
        // Travelling along y, the side that was +y on the first segment is now -x, so the offset
        // is subtracted from 4000.
        up.PlaceServiceSection(5, names[s], Point3D(4000 - o, 0, 2700), Point3D(4000 - o, 3000, 2700),
                               Point3D(), constraints);
    }
    // Joining runs after all sections are placed, because it needs the sections on both sides of
    // the corner.
    for (int32_t i = 0; i < line.segments.Count(); ++i)
        line.GetSegment(i).JoinAtStart();
    for (int32_t s = 0; s < 3; ++s) {
        const double o = -200.0 + 200.0 * s;
        LineSection* first = line.GetSegment(0).FindService(5, names[s])->GetBaseSection();
        LineSection* second = line.GetSegment(1).FindService(5, names[s])->GetBaseSection();
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        // The join moves both ends to where the two routes cross. For o = 200 the first ends at x
        // = 3800 instead of 4000 and the second starts at y = 200 instead of 0, so they meet at
        // (3800, 200, 2700).
        EXPECT_TRUE(Same(Point3D(4000 - o, o, 2700), first->GetEndPoint())) << s;
        EXPECT_TRUE(Same(first->GetEndPoint(), second->GetStartPoint())) << s;
    }

    // split, stored and read back: the same line
    line.SplitSegment(0, Point3D(1500, 0, 2700));
    std::unique_ptr<MultipleServiceLineObj> back = ReadBack(line);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(u"Corridor", std::u16string(back->name.CStr()));
    ExpectSameLine(line, *back);
    std::unique_ptr<MultipleServiceLineObj> copy(line.Clone());
    ExpectSameLine(line, *copy);
    // The clone leaves the name empty, unlike the line read from storage, which keeps it.
    EXPECT_TRUE(copy->name.IsEmpty());
    // The indexes were equal above, so a different pointer shows that the clone's links lead to
    // its own segments and not to those of the source.
    EXPECT_NE(copy->GetSegment(2).startLinks.At(0), line.GetSegment(2).startLinks.At(0));
}

}  // namespace
