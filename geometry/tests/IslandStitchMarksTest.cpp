/*
 * Checks the single steps behind stitch cuts: when settings ask for stitches, uncut gaps at the
 * contour ends, merging and placing of markers, the leads a stitch keeps, removing and clearing
 * stitches, and the distance and split helpers they rest on. The tests mostly write the stitchCut
 * record straight into the Island and call one step on it, so settings and bridges are those given
 * and not those another step has worked out. Squares run (0,0), (0,10), (10,10), (10,0) and back,
 * which the expected distances and element indexes depend on.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/ProfileMeasure.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"

#include <string>

using flattest::Rectangle;

namespace {

// An open chain of lines through the points, tool CT1.
Island* Chain(const double (*xy)[2], int n)
{
    Island* island = new Island(Island::Central);
    island->InsertSection(flattest::Polyline(xy, n, false));
    return island;
}

// Two sides of 10, so a result can be checked on either side of the joint at x = 10. The total of
// 20 is also the limit for the room the end gaps need.
Island* StraightChain()
{
    const double pts[3][2] = {{0, 0}, {10, 0}, {20, 0}};
    return Chain(pts, 3);
}

// Compares each coordinate by itself, with a fixed tolerance of 1e-6.
bool Near(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-6 && std::fabs(p.Y() - y) < 1e-6;
}

// Makes a string of the name, so that EXPECT_EQ compares the text and not two pointers.
std::u16string Tool(Section* s)
{
    return std::u16string(s->ToolName(0).CStr());
}

// The size ends up in the marker's value, which merging reads as the stitch length.
ReferencePointDef* Marker(double x, double y, double size)
{
    return new ReferencePointDef(Point2D(x, y), u"", ReferencePointDef::TypeStitch, size);
}

// Counts over all Sections, as a marker may end up in another one than expected; each comparison
// adds 0 or 1.
int CountMarkers(Island& island)
{
    int n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e)
            n += island.SectionAt(s)->ElementAt(e)->kind == Def::KindReferencePoint;
    return n;
}

} // namespace

// A length is needed first. Given one, it is enough to have stitches at the ends, a count, or a
// spacing shorter than the contour: 30 fits into 80, while 80 itself does not count as shorter.
TEST(IslandStitchMarksTest, StitchCutAskedForBySettings)
{
    struct Case {
        double length;
        int32_t count, atEnds, bySpacing;
        double spacing;
        bool expected;
    } cases[] = {
        {0, 3, 1, 0, 0, false},   // no length: nothing, even at the ends
        {2, 0, 1, 0, 0, true},
        {2, 3, 0, 0, 0, true},
        {2, 0, 0, 0, 0, false},
        {2, 0, 0, 1, 30, true},   // the square is 80 round
        {2, 0, 0, 1, 80, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 20, 20));
        // SetStitchCut would drop a record whose length is 0, so the record is assigned directly.
        island->stitchCut = new StitchCutInfo(c.length, c.count, c.atEnds, nullptr, 0);
        island->stitchCut->SetSpacing(c.bySpacing, c.spacing);
        EXPECT_EQ(c.expected, island->HasStitchCut()) << c.length << " " << c.count;
    }
    // An Island without any record is a separate case and must answer false as well.
    Island bare(Island::Outer);
    EXPECT_FALSE(bare.HasStitchCut());
}

// On an open chain each end gets a gap of the full stitch length, 0 to 2 and 18 to 20, with tool
// NT0. What lies between keeps CT1, and the gaps still count in the total length of 20.
TEST(IslandStitchMarksTest, OpenChainGetsAnUncutGapAtEachEnd)
{
    std::unique_ptr<Island> island(StraightChain());
    island->stitchCut = new StitchCutInfo(2, 1, 1, nullptr, 0);
    // One for each end of the open chain; the closed square below gets 1.
    EXPECT_EQ(2, island->ApplyStitchGaps());

    ASSERT_EQ(3, island->Count());
    Section* first = island->SectionAt(0);
    Section* last = island->SectionAt(2);
    EXPECT_EQ(u"NT0", Tool(first));
    EXPECT_EQ(u"NT0", Tool(last));
    ASSERT_EQ(1, first->Count());
    ASSERT_EQ(1, last->Count());
    EXPECT_TRUE(Near(first->ElementAt(0)->StartPoint(), 0, 0));
    EXPECT_TRUE(Near(first->ElementAt(0)->EndPoint(), 2, 0));
    EXPECT_TRUE(Near(last->ElementAt(0)->StartPoint(), 18, 0));
    EXPECT_TRUE(Near(last->ElementAt(0)->EndPoint(), 20, 0));
    Section* cut = island->SectionAt(1);
    EXPECT_EQ(u"CT1", Tool(cut));
    EXPECT_TRUE(Near(cut->ElementAt(0)->StartPoint(), 2, 0));
    // Takes the last element because the cut part may still be divided at the joint x = 10.
    EXPECT_TRUE(Near(cut->ElementAt(cut->Count() - 1)->EndPoint(), 18, 0));
    EXPECT_NEAR(20, island->GetLength(0x2EF), 1e-9);
}

// Start and end meet at (0, 0), so the stitch of 2 is shared out, 1 on the first side and 1 on the
// last. The two halves count as one stitch in the result.
TEST(IslandStitchMarksTest, ClosedSquareLosesHalfAStitchAtEachEnd)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    island->stitchCut = new StitchCutInfo(2, 1, 1, nullptr, 0);
    EXPECT_EQ(1, island->ApplyStitchGaps());

    Section* first = island->SectionAt(0);
    Section* last = island->SectionAt(island->Count() - 1);
    EXPECT_EQ(u"NT0", Tool(first));
    EXPECT_EQ(u"NT0", Tool(last));
    EXPECT_NEAR(1, first->ElementAt(0)->Length(), 1e-9);
    EXPECT_NEAR(1, last->ElementAt(0)->Length(), 1e-9);
    EXPECT_TRUE(Near(first->ElementAt(0)->StartPoint(), 0, 0));
    EXPECT_TRUE(Near(last->ElementAt(0)->EndPoint(), 0, 0));
    EXPECT_NEAR(40, island->GetLength(0x2EF), 1e-9);
}

// In turn: not asked for at the ends, no length, no count, and no room, as two gaps of 10 would
// use up the whole chain of 20. A count of 0 gives no end gaps here even though HasStitchCut
// accepts such settings on the square above.
TEST(IslandStitchMarksTest, EndGapsNeedSettingsAndRoom)
{
    struct Case {
        double length;
        int32_t count, atEnds;
    } cases[] = {{2, 1, 0}, {0, 1, 1}, {2, 0, 1}, {10, 1, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(StraightChain());
        island->stitchCut = new StitchCutInfo(c.length, c.count, c.atEnds, nullptr, 0);
        EXPECT_EQ(0, island->ApplyStitchGaps()) << c.length;
        EXPECT_EQ(1, island->Count());
    }
}

// Two markers merge when they lie closer than half the stitch length. The first two, 8 to 12 and 9
// to 13, become 8 to 13 with centre 10.5 and length 5. The third is 2 away from that centre, below
// 2.5, so the stretch grows to 13.5. The merged length is thus used for the next comparison, and
// the order of the markers matters.
TEST(IslandStitchMarksTest, CloseMarkersMergeIntoTheJoinedStretch)
{
    const double pts[2][2] = {{0, 0}, {100, 0}};
    std::unique_ptr<Island> island(Chain(pts, 2));
    DynPtrArray<Def> markers(true);
    markers.InsertAt(Marker(10, 0, 4), -1);
    markers.InsertAt(Marker(11, 0, 4), -1);
    markers.InsertAt(Marker(12.5, 0, 2), -1); // within half of 5 of the merged one
    markers.InsertAt(Marker(40, 0, 4), -1);
    markers.InsertAt(Marker(43, 0, 4), -1);   // 3 apart: 3 + tol is not below 2
    // The result is the number of merges, so 5 markers less 2 leave 3. The pair at 40 and 43 stays
    // apart although the stitches overlap between 41 and 42.
    EXPECT_EQ(2, island->MergeStitchMarkers(markers));
    ASSERT_EQ(3, markers.Count());
    ReferencePointDef* merged = static_cast<ReferencePointDef*>(markers.Items()[0]);
    // from 8 to 13.5
    EXPECT_NEAR(5.5, merged->value, 1e-9);
    // The middle of 8 and 13.5.
    EXPECT_TRUE(Near(merged->position, 10.75, 0));
    EXPECT_NEAR(4, static_cast<ReferencePointDef*>(markers.Items()[1])->value, 1e-9);
}

// A marker need not lie exactly on a corner: (0.5, 10) belongs to the side that starts at (0, 10)
// and goes in front of it. Markers are moved within the element list, so the total stays at four
// sides and two markers.
TEST(IslandStitchMarksTest, MarkersArePutBackBeforeTheNearestElementStart)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    Section* s = island->SectionAt(0);
    // out of place: both at the end of the Section, near (0, 10) and (10, 0)
    s->InsertElement(Marker(0.5, 10, 1));
    s->InsertElement(Marker(10, 0.2, 1));
    island->PlaceStitchMarkers();
    ASSERT_EQ(6, s->Count());
    // the square runs (0,0) (0,10) (10,10) (10,0)
    EXPECT_EQ(Def::KindReferencePoint, s->ElementAt(1)->kind);
    EXPECT_TRUE(Near(s->ElementAt(2)->StartPoint(), 0, 10));
    // The first marker has already shifted the later sides by one, so the side from (10, 0), once
    // at index 3, is now at 5 with its marker at 4.
    EXPECT_EQ(Def::KindReferencePoint, s->ElementAt(4)->kind);
    EXPECT_TRUE(Near(s->ElementAt(5)->StartPoint(), 10, 0));
}

// A point inside a side splits that side, and the marker sits between the two pieces: three full
// sides, two pieces and one marker make 6.
TEST(IslandStitchMarksTest, ReferencePointSplitsTheContourAndIsPlacedOnce)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    ElementCursor cursor(ElementCursor::CutProfile, island.get(), 0);
    island->InsertReferencePoint(Point2D(0, 4), cursor, ReferencePointDef::TypeStitch, 2, u"S");
    Section* s = island->SectionAt(0);
    ASSERT_EQ(6, s->Count());
    EXPECT_TRUE(Near(s->ElementAt(0)->EndPoint(), 0, 4));
    ReferencePointDef* marker = static_cast<ReferencePointDef*>(s->ElementAt(1));
    // The kind is asserted before value is read, as the cast above does not check it.
    ASSERT_EQ(Def::KindReferencePoint, marker->kind);
    EXPECT_EQ(2, marker->value);
    EXPECT_TRUE(Near(s->ElementAt(2)->StartPoint(), 0, 4));

    // the same point again replaces the marker
    ElementCursor again(ElementCursor::CutProfile, island.get(), 0);
    island->InsertReferencePoint(Point2D(0, 4), again, ReferencePointDef::TypeStitch, 3, u"S");
    // The split point and the marker exist already, so nothing is added; the new value 3 takes the
    // place of 2.
    EXPECT_EQ(6, s->Count());
    EXPECT_EQ(1, CountMarkers(*island));
    EXPECT_EQ(3, static_cast<ReferencePointDef*>(s->ElementAt(1))->value);
}

namespace {

// Builds a position as if its bridge had been worked out: two lines meeting in the middle, and
// applied set. Both points must lie on one side of the contour. From (1, 0) to (0, 1) the middle
// would be (0.5, 0.5), off the corner, which is why the leads test below replaces the bridge.
StitchPos* AppliedStitch(const Point2D& from, const Point2D& to)
{
    LeadsInfo leads;
    StitchPos* position = new StitchPos(from.MidpointWith(to), from.DistanceTo(to), &leads,
                                        StitchPos::NoValue);
    position->bridge.InsertAt(new LineDef(from, from.MidpointWith(to)), -1);
    position->bridge.InsertAt(new LineDef(from.MidpointWith(to), to), -1);
    position->applied = 1;
    return position;
}

// A lead of n lines, each 1 long. Its place is of no account; the tests go by the number of its
// elements and by whether the Section still exists.
Section* Lead(int32_t type, int n)
{
    Section* s = new Section(u"CT1", 0);
    s->type = type;
    for (int i = 0; i < n; ++i)
        s->InsertElement(new LineDef(i, 5, i + 1, 5, 0));
    return s;
}

} // namespace

// A bridge that begins at the contour start has no cut before it, so the lead-out is dropped. One
// that runs across the closing point keeps the lead-out and drops the lead-in. Away from the ends
// both are kept, 3 + 2 elements.
TEST(IslandStitchMarksTest, StitchKeepsOnlyTheLeadsAwayFromTheContourEnds)
{
    struct Case {
        Point2D from, via, to;
        int32_t expected; // bridge size: 2 pieces + separator + taken lead elements
    } cases[] = {
        {Point2D(0, 0), Point2D(0, 1), Point2D(0, 2), 2 + 1 + 2},  // at the start: lead-in only
        {Point2D(1, 0), Point2D(0, 0), Point2D(0, 1), 2 + 1 + 3},  // across the end: lead-out only
        {Point2D(0, 4), Point2D(0, 5), Point2D(0, 6), 2 + 1 + 5},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
        std::unique_ptr<StitchPos> position(AppliedStitch(c.from, c.to));
        // Empties the straight bridge first, then lays one through the point via, so that it can
        // turn the corner at (0, 0).
        position->bridge.DeleteAll(true);
        position->bridge.InsertAt(new LineDef(c.from, c.via), -1);
        position->bridge.InsertAt(new LineDef(c.via, c.to), -1);
        // The leads are handed over for good: the call disposes of both Sections, whether their
        // elements were taken or not.
        EXPECT_EQ(0, island->KeepStitchLeads(position.get(), Lead(Section::TypeLeadOut, 3),
                                             Lead(Section::TypeLeadIn, 2)));
        EXPECT_EQ(c.expected, position->bridge.Count()) << c.from.X() << "," << c.from.Y();
        // The separator comes right after the two bridge pieces, so lead elements start at index
        // 3.
        EXPECT_EQ(Def::KindReferencePoint, position->bridge.Items()[2]->kind);
    }
    // without leads nothing is taken, and the Sections still go
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    StitchPos bare(Point2D(0, 5), 2, nullptr, StitchPos::NoValue);
    island->KeepStitchLeads(&bare, Lead(Section::TypeLeadOut, 1), Lead(Section::TypeLeadIn, 1));
    // Not even the separator is added here.
    EXPECT_EQ(0, bare.bridge.Count());
}

// Removing one of two stitches keeps the record and the lead templates. Removing the last one
// drops all three, so code holding a pointer to the record must look again after each removal.
TEST(IslandStitchMarksTest, RemovingTheLastStitchDropsTheRecord)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    island->stitchCut = new StitchCutInfo(2, 2, 0, nullptr, 0);
    island->stitchCut->positions.InsertAt(AppliedStitch(Point2D(0, 2), Point2D(0, 4)), -1);
    island->stitchCut->positions.InsertAt(AppliedStitch(Point2D(4, 10), Point2D(6, 10)), -1);
    island->stitchLeadIn = Lead(Section::TypeLeadIn, 1);
    island->stitchLeadOut = Lead(Section::TypeLeadOut, 1);

    // The point is 0.5 above the bridge at y = 10, within the reach of 1. The next one is 2 above
    // it and is not found.
    EXPECT_EQ(1, island->FindStitchPiece(Point2D(5, 10.5), 1));
    EXPECT_EQ(-1, island->FindStitchPiece(Point2D(5, 12), 1));
    EXPECT_FALSE(island->RemoveStitchPiece(-1));
    // Valid indexes are 0 and 1 here; the count itself is refused just like -1.
    EXPECT_FALSE(island->RemoveStitchPiece(2));
    EXPECT_TRUE(island->RemoveStitchPiece(1));
    ASSERT_NE(nullptr, island->stitchCut);
    EXPECT_NE(nullptr, island->stitchLeadIn);
    EXPECT_TRUE(island->RemoveStitchPiece(0));
    EXPECT_EQ(nullptr, island->stitchCut);
    EXPECT_EQ(nullptr, island->stitchLeadIn);
    EXPECT_EQ(nullptr, island->stitchLeadOut);
    // Searching without a record gives -1 too, the same answer as for a point with no stitch near.
    EXPECT_EQ(-1, island->FindStitchPiece(Point2D(0, 3), 1));
}

// Unlike removal, clearing keeps the record and its positions. It empties the bridges, resets
// applied and drops the lead templates.
TEST(IslandStitchMarksTest, ClearingEmptiesTheBridgesButKeepsThePositions)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    island->stitchCut = new StitchCutInfo(2, 1, 0, nullptr, 0);
    island->stitchCut->positions.InsertAt(AppliedStitch(Point2D(0, 2), Point2D(0, 4)), -1);
    island->stitchLeadOut = Lead(Section::TypeLeadOut, 1);
    island->ClearStitchCut();
    ASSERT_EQ(1, island->stitchCut->positions.Count());
    EXPECT_EQ(0, island->stitchCut->positions.Items()[0]->bridge.Count());
    EXPECT_EQ(0, island->stitchCut->positions.Items()[0]->applied);
    EXPECT_EQ(nullptr, island->stitchLeadOut);
}

// The distance is measured back from the end: 4 on a chain of 20 gives x = 16, which divides the
// second side into 10 to 16 and 16 to 20. When the split is refused, the Section is left as it
// was.
TEST(IslandStitchMarksTest, SplitAtDistanceBeforeTheEnd)
{
    {
        std::unique_ptr<Island> island(StraightChain());
        ElementCursor cursor(ElementCursor::CutProfile, island.get(), 0);
        EXPECT_TRUE(island->SplitAtDistance(cursor, 4));
        Section* s = island->SectionAt(0);
        ASSERT_EQ(3, s->Count());
        EXPECT_TRUE(Near(s->ElementAt(1)->EndPoint(), 16, 0));
        EXPECT_TRUE(Near(s->ElementAt(2)->StartPoint(), 16, 0));
        EXPECT_NEAR(20, island->GetLength(0x2EF), 1e-9);
    }
    {
        // the point would lie in the first element, which is never split
        std::unique_ptr<Island> island(StraightChain());
        ElementCursor cursor(ElementCursor::CutProfile, island.get(), 0);
        // 20 - 15 = 5 lies on the first side, 0 to 10.
        EXPECT_FALSE(island->SplitAtDistance(cursor, 15));
        EXPECT_EQ(2, island->SectionAt(0)->Count());
    }
}

// A point beside the contour is measured at the nearest place on it: (3, 10.5) counts the first
// side, 10, and 3 along the second. A null point gives the whole length.
TEST(IslandStitchMarksTest, DistancesAlongTheContour)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 10, 10));
    Point2D p(3, 10.5);
    EXPECT_NEAR(13, ProfileDistanceTo(island.get(), &p, 0x2EF), 1e-9);
    EXPECT_NEAR(40, ProfileDistanceTo(island.get(), nullptr, 0x2EF), 1e-9);
    EXPECT_TRUE(Near(ProfilePointAt(island.get(), 13, 0x2EF), 3, 10));
    // A negative distance counts back from the end: 40 - 5 = 35 is halfway along the last side.
    EXPECT_TRUE(Near(ProfilePointAt(island.get(), -5, 0x2EF), 5, 0));
    // Beyond the length the answer stays at the end point and does not go round again; 55 - 40 =
    // 15 would be (5, 10).
    EXPECT_TRUE(Near(ProfilePointAt(island.get(), 55, 0x2EF), 0, 0));
    Island empty(Island::Outer);
    EXPECT_EQ(0, ProfileDistanceTo(&empty, nullptr, 0x2EF));
}

// Writes a Section and reads it back, to see that a reference point keeps its kind, name, position
// and value.
TEST(IslandStitchMarksTest, ReferencePointStoredWithoutBasePart)
{
    Section s(u"CT1", 0);
    ReferencePointDef* fixed = new ReferencePointDef(Point2D(3, 4), u"ExtTL",
                                                     ReferencePointDef::TypeFixed, 7);
    s.InsertElement(fixed);
    std::unique_ptr<Section> copy(flattest::RoundTrip<Section>(s));
    ASSERT_TRUE(copy);
    ASSERT_EQ(1, copy->Count());
    ASSERT_EQ(Def::KindReferencePoint, copy->ElementAt(0)->kind);
    ReferencePointDef* read = static_cast<ReferencePointDef*>(copy->ElementAt(0));
    EXPECT_EQ(u"ExtTL", std::u16string(read->name.CStr()));
    EXPECT_TRUE(Near(read->position, 3, 4));
    EXPECT_EQ(7, read->value);
    // The distance of (3, 4) from the origin: 9 + 16 = 25, root 5.
    EXPECT_NEAR(5, read->radius, 1e-9);

    // a fixed point ignores moves but not mirroring
    read->Move(Point2D(10, 0));
    EXPECT_TRUE(Near(read->position, 3, 4));
    read->MirrorX(0);
    EXPECT_TRUE(Near(read->position, -3, 4));
}
