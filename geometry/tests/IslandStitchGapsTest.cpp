/*
 * Checks how stitches become uncut gaps in a contour. Positions come from SetStitchCut, from
 * AddStitch or from a record built by hand; MarkStitches then puts a reference point with the gap
 * length into the contour for each, and CutStitchGaps turns these markers into Sections of tool
 * NT3. Both steps work on the Island's stitchCut record and must run in that order. Between the
 * two calls a test may look at the markers or change them.
 */
#include "testing/VokTest.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/ProfileMeasure.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/tests/FlatTestParts.h"

#include <string>
#include <vector>

using flattest::Rectangle;

namespace {

// Passed where a test gives the stitch no value. GapHoldsTheContoursOwnElements passes 7.0 instead
// and finds it in the gap's stitchValue.
const double NoValue = 2147483647.0;

// The caller owns the Island; n points give n - 1 lines.
Island* OpenChain(const double (*xy)[2], int n)
{
    Island* island = new Island(Island::Central);
    island->InsertSection(flattest::Polyline(xy, n, false));
    return island;
}

// Collects the markers in contour order, Section by Section. The pointers still belong to the
// Island, and CutStitchGaps removes the markers, so a list taken earlier must not be used after
// it.
std::vector<ReferencePointDef*> Markers(Island& island)
{
    std::vector<ReferencePointDef*> out;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e) {
            Def* d = island.SectionAt(s)->ElementAt(e);
            if (d->kind == Def::KindReferencePoint)
                out.push_back(static_cast<ReferencePointDef*>(d));
        }
    return out;
}

// A gap is known by its tool name, since its type is TypeContour like that of the cut pieces
// beside it.
std::vector<Section*> Gaps(Island& island)
{
    std::vector<Section*> out;
    for (int32_t s = 0; s < island.Count(); ++s)
        if (island.SectionAt(s)->ToolName(0).EqualsNoCase(u"NT3"))
            out.push_back(island.SectionAt(s));
    return out;
}

// Sums over the elements because a gap that spans a marker or a corner consists of several pieces.
double LengthOf(Section* s)
{
    double sum = 0;
    for (int32_t e = 0; e < s->Count(); ++e)
        sum += s->ElementAt(e)->Length();
    return sum;
}

bool Near(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-6 && std::fabs(p.Y() - y) < 1e-6;
}

} // namespace

// Four stitches of 2 on a contour 100 round: both steps return 0 although four are handled, so the
// result is not a count. The markers are gone after the cut, and the gaps still count in the
// contour length.
TEST(IslandStitchGapsTest, EveryStitchBecomesAnUncutGap)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 25, 25));
    island->SetStitchCut(2, 4, 0, nullptr, NoValue, 0, 0);
    EXPECT_EQ(0, island->MarkStitches());
    std::vector<ReferencePointDef*> marks = Markers(*island);
    ASSERT_EQ(4u, marks.size());
    for (ReferencePointDef* m : marks)
        EXPECT_EQ(2, m->value);

    EXPECT_EQ(0, island->CutStitchGaps());
    EXPECT_TRUE(Markers(*island).empty());
    std::vector<Section*> gaps = Gaps(*island);
    ASSERT_EQ(4u, gaps.size());
    // The middles lie at 12.5, 37.5, 62.5 and 87.5, and each gap starts half a stitch, 1, before
    // its middle.
    const double starts[] = {11.5, 36.5, 61.5, 86.5};
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_NEAR(2, LengthOf(gaps[i]), 1e-6);
        EXPECT_EQ(0, gaps[i]->kerf);
        Point2D p = gaps[i]->ElementAt(0)->StartPoint();
        EXPECT_NEAR(starts[i], ProfileDistanceTo(island.get(), &p, 0x2EF), 1e-6);
    }
    EXPECT_NEAR(100, island->GetLength(0x2EF), 1e-6);
}

// The stitch of 2 at x = 10 reaches from 9 to 11, which is just the middle side. No further split
// is needed, so the two pieces beside the marker can be followed by their addresses.
TEST(IslandStitchGapsTest, GapHoldsTheContoursOwnElements)
{
    const double pts[4][2] = {{0, 0}, {9, 0}, {11, 0}, {20, 0}};
    std::unique_ptr<Island> island(OpenChain(pts, 4));
    island->AddStitch(Point2D(10, 0), 2, nullptr, 7.0);
    island->MarkStitches();
    // the marker splits the middle side: piece, marker, piece
    Section* contour = island->SectionAt(0);
    // Three sides, one more piece from the split at x = 10, and the marker make five.
    ASSERT_EQ(5, contour->Count());
    Def* before = contour->ElementAt(1);
    Def* after = contour->ElementAt(3);
    ASSERT_EQ(Def::KindReferencePoint, contour->ElementAt(2)->kind);
    island->CutStitchGaps();
    std::vector<Section*> gaps = Gaps(*island);
    ASSERT_EQ(1u, gaps.size());
    ASSERT_EQ(2, gaps[0]->Count());
    // Comparing addresses shows that the elements are moved into the gap and not copied.
    EXPECT_EQ(before, gaps[0]->ElementAt(0));
    EXPECT_EQ(after, gaps[0]->ElementAt(1));
    EXPECT_EQ(7.0, gaps[0]->stitchValue);
    // Contour up to x = 9, the gap, contour from x = 11.
    ASSERT_EQ(3, island->Count());
    EXPECT_EQ(gaps[0], island->SectionAt(1));
}

// The square starts and ends at (0, 0), so a stitch there lies half on the last side, from (1, 0),
// and half on the first, to (0, 1). The gap becomes the first Section and the contour now starts
// and ends at (1, 0), with its length of 100 kept.
TEST(IslandStitchGapsTest, StitchOnTheStartPointOpensTheContourWithItsGap)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 25, 25));
    island->AddStitch(Point2D(0, 0), 2, nullptr, NoValue);
    island->MarkStitches();
    std::vector<ReferencePointDef*> marks = Markers(*island);
    ASSERT_EQ(1u, marks.size());
    // On the start point the marker holds the length 2 with a minus sign. Code that reads value as
    // a length has to allow for that.
    EXPECT_EQ(-2, marks[0]->value);
    EXPECT_TRUE(Near(marks[0]->position, 0, 0));

    island->CutStitchGaps();
    std::vector<Section*> gaps = Gaps(*island);
    ASSERT_EQ(1u, gaps.size());
    EXPECT_EQ(gaps[0], island->SectionAt(0));
    EXPECT_NEAR(2, LengthOf(gaps[0]), 1e-6); // the position's own length decides
    EXPECT_TRUE(Near(gaps[0]->ElementAt(0)->StartPoint(), 1, 0));
    Point2D end;
    EXPECT_TRUE(Near(island->GetEndPoint(end, 0x2EF), 1, 0));
    EXPECT_NEAR(100, island->GetLength(0x2EF), 1e-6);
}

// A marker can be shortened between marking and cutting. The smaller value wins over the
// position's 4 and is written back to the position, so the old length is lost.
TEST(IslandStitchGapsTest, ShorterMarkerShortensThePositionForGood)
{
    const double pts[2][2] = {{0, 0}, {100, 0}};
    std::unique_ptr<Island> island(OpenChain(pts, 2));
    island->AddStitch(Point2D(50, 0), 4, nullptr, NoValue);
    island->MarkStitches();
    Markers(*island)[0]->value = 1.5;
    island->CutStitchGaps();
    EXPECT_EQ(1.5, island->stitchCut->positions.Items()[0]->length);
    std::vector<Section*> gaps = Gaps(*island);
    ASSERT_EQ(1u, gaps.size());
    EXPECT_NEAR(1.5, LengthOf(gaps[0]), 1e-6);
}

// The bridge is 55 - 45.0000005 = 9.9999995 long, and the marker must still hold exactly 10.
TEST(IslandStitchGapsTest, BridgeJustShortOfAWholeLengthIsMarkedWhole)
{
    const double pts[2][2] = {{0, 0}, {100, 0}};
    std::unique_ptr<Island> island(OpenChain(pts, 2));
    island->stitchCut = new StitchCutInfo(10, 1, 0, nullptr, NoValue);
    StitchPos* p = new StitchPos(Point2D(50, 0), 10, nullptr, NoValue);
    p->bridge.InsertAt(new LineDef(45.0000005, 0, 55, 0, 0), -1);
    // The bridge is laid by hand here, so the position has to be flagged as applied by hand too.
    p->applied = 1;
    island->stitchCut->positions.InsertAt(p, -1);
    island->MarkStitches();
    ASSERT_EQ(1u, Markers(*island).size());
    EXPECT_EQ(10, Markers(*island)[0]->value);
}

// The markers at 50 and 51 are 1 apart, less than half of their length 4, so they become one gap;
// the one at 80 stays alone. Marking itself merges nothing, which is why three markers are counted
// first.
TEST(IslandStitchGapsTest, CloseMarkersMergeBeforeGapsAreCut)
{
    const double pts[2][2] = {{0, 0}, {100, 0}};
    std::unique_ptr<Island> island(OpenChain(pts, 2));
    island->AddStitch(Point2D(50, 0), 4, nullptr, NoValue);
    island->AddStitch(Point2D(51, 0), 4, nullptr, NoValue);
    island->AddStitch(Point2D(80, 0), 4, nullptr, NoValue);
    island->MarkStitches();
    EXPECT_EQ(3u, Markers(*island).size());
    island->CutStitchGaps();
    EXPECT_EQ(2u, Gaps(*island).size());
    EXPECT_TRUE(Markers(*island).empty());
}

// Without a stitch record both steps return 0 and leave the one Section with its four sides.
TEST(IslandStitchGapsTest, NothingWithoutPositions)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 25, 25));
    EXPECT_EQ(0, island->MarkStitches());
    EXPECT_EQ(0, island->CutStitchGaps());
    EXPECT_EQ(1, island->Count());
    EXPECT_EQ(4, island->SectionAt(0)->Count());
}

// The lead templates are drawn about the origin: the lead-out starts there and the lead-in ends
// there. CutStitchGaps places a copy of their shape at each side of the gap, here at 50 - 2 = 48
// and 50 + 2 = 52.
TEST(IslandStitchGapsTest, GapIsFramedByALeadOutAndALeadIn)
{
    const double pts[2][2] = {{0, 0}, {100, 0}};
    std::unique_ptr<Island> island(OpenChain(pts, 2));
    Section* out = new Section(u"CT1", 0);
    out->type = Section::TypeLeadOut;
    out->InsertElement(new LineDef(0, 0, 3, -3, 0));
    Section* in = new Section(u"CT1", 0);
    in->type = Section::TypeLeadIn;
    in->InsertElement(new LineDef(-3, -3, 0, 0, 0));
    island->stitchLeadOut = out;
    island->stitchLeadIn = in;
    island->AddStitch(Point2D(50, 0), 4, nullptr, NoValue);
    island->MarkStitches();
    island->CutStitchGaps();

    ASSERT_EQ(5, island->Count());
    // Cut up to 48, lead-out, gap, lead-in, cut from 52 on.
    const int32_t types[] = {Section::TypeContour, Section::TypeLeadOut, Section::TypeContour,
                             Section::TypeLeadIn, Section::TypeContour};
    for (int32_t s = 0; s < 5; ++s)
        EXPECT_EQ(types[s], island->SectionAt(s)->type) << s;
    EXPECT_EQ(Gaps(*island)[0], island->SectionAt(2));
    // the lead-out leaves from the gap's start, the lead-in reaches its end
    EXPECT_TRUE(Near(island->SectionAt(1)->ElementAt(0)->StartPoint(), 48, 0));
    EXPECT_TRUE(Near(island->SectionAt(3)->ElementAt(0)->EndPoint(), 52, 0));
}
