/*
 * Cuts flat parts along an open cutter and checks the pieces by bounding box, area, length and
 * number of elements. The order is the same throughout: SetSource takes the part and the cutter,
 * Split does the work, and the results are read as first pieces, left of the cutter's direction,
 * and second pieces, right of it. Two tests stop earlier and look at the working copy in source or
 * at the open contours after CutSource. Pieces belong to the splitter unless they are taken out,
 * so references to them are used only while it lives.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/profile/split/SplitPart.h"
#include "geometry/tests/FlatTestParts.h"

using flattest::Polyline;
using flattest::Rectangle;

namespace {

// An open cutter along the points.
std::unique_ptr<Island> Cutter(std::initializer_list<std::pair<double, double>> points)
{
    // Room for eight points at most; the longest cutter in these tests has four.
    double xy[8][2];
    int n = 0;
    for (const auto& p : points) {
        xy[n][0] = p.first;
        xy[n][1] = p.second;
        ++n;
    }
    std::unique_ptr<Island> island(new Island(Island::Central));
    island->InsertSection(Polyline(xy, n, false));
    return island;
}

// Counts matching elements over all sections of the island; each comparison adds 1 or 0.
int32_t CountKind(Island& island, int32_t kind)
{
    int32_t n = 0;
    for (int32_t s = 0; s < island.Count(); ++s)
        for (int32_t e = 0; e < island.SectionAt(s)->Count(); ++e)
            n += island.SectionAt(s)->ElementAt(e)->kind == kind;
    return n;
}

Box2D Bounds(Island& island)
{
    Box2D box;
    island.GetBounds(box, SplitPart::FilterPath);
    return box;
}

// The one Island of a result Part.
Island& OnlyIsland(Part* part)
{
    // The reference leads into the part and is good only as long as the part exists.
    EXPECT_TRUE(part != nullptr);
    EXPECT_EQ(part->Count(), 1);
    return *part->IslandAt(0);
}

// The part takes over the islands, so callers pass new objects or release their own pointer first.
std::unique_ptr<Part> PartOf(std::initializer_list<Island*> islands)
{
    std::unique_ptr<Part> part(new Part());
    for (Island* island : islands)
        part->InsertIsland(island);
    return part;
}

} // namespace

TEST(SplitPartTest, RectangleCutByLineGivesTwoRectanglesThatMakeUpTheWhole)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});     // upwards: left is x < 40
    SplitPart split(0);
    // The result is 1 when the cutter can be used and 0 when it cannot.
    ASSERT_EQ(split.SetSource(part.get(), cutter.get(), 0, 0), 1);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    ASSERT_EQ(split.SecondCount(), 1);
    EXPECT_EQ(split.TotalCount(), 2);

    Island& left = OnlyIsland(split.GetFirstPiece(0, 0));
    Island& right = OnlyIsland(split.GetSecondPiece(0, 0));
    EXPECT_TRUE(flattest::SameBox(Bounds(left), 0, 0, 40, 50));
    EXPECT_TRUE(flattest::SameBox(Bounds(right), 40, 0, 100, 50));
    for (Island* island : {&left, &right}) {
        EXPECT_EQ(island->cutSide, Island::Outer);
        EXPECT_TRUE(island->IsClosed(1));
    }
    // The cut at x = 40 gives 40 x 50 and 60 x 50. The sign counts as well: a positive area means
    // that a piece still runs the way of an outline.
    EXPECT_NEAR(left.GetArea(), 2000, 1e-6);     // clockwise, as an outline runs
    EXPECT_NEAR(right.GetArea(), 3000, 1e-6);
    EXPECT_NEAR(left.GetArea() + right.GetArea(), 5000, 1e-6);
    // the caller's part is never changed
    EXPECT_TRUE(flattest::SameBox(Bounds(*part->IslandAt(0)), 0, 0, 100, 50));
}

TEST(SplitPartTest, CutThroughAHoleJoinsHoleAndOutlineIntoOneContourPerSide)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 100),
                        Rectangle(Island::Inner, 25, 25, 75, 75)});
    auto cutter = Cutter({{50, -10}, {50, 110}});
    SplitPart split(0);
    ASSERT_EQ(split.SetSource(part.get(), cutter.get(), 0, 0), 1);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    ASSERT_EQ(split.SecondCount(), 1);
    for (Part* piece : {split.GetFirstPiece(0, 0), split.GetSecondPiece(0, 0)}) {
        Island& c = OnlyIsland(piece);
        EXPECT_EQ(c.cutSide, Island::Outer);
        EXPECT_TRUE(c.IsClosed(1));
        // Half the square less half the hole: 5000 - 1250 = 3750. Each side is one C-shaped
        // outline, because the cut runs into the hole and no closed hole is left.
        EXPECT_NEAR(c.GetArea(), 50 * 100 - 25 * 50, 1e-6);
    }
    EXPECT_TRUE(flattest::SameBox(Bounds(*split.GetFirstPiece(0, 0)->IslandAt(0)), 0, 0, 50, 100));
}

TEST(SplitPartTest, CutterThatMissesLeavesContoursWholeOnTheirSide)
{
    // a hole that the cutter does not cross stays before its outline
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 100),
                        Rectangle(Island::Inner, 10, 10, 20, 20)});
    auto cutter = Cutter({{150, -10}, {150, 110}});
    SplitPart split(0);
    ASSERT_EQ(split.SetSource(part.get(), cutter.get(), 0, 0), 1);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    EXPECT_EQ(split.SecondCount(), 0);
    Part* left = split.GetFirstPiece(0, 0);
    // Nothing was cut, so the islands keep their source order, outline at 0 and hole at 1.
    ASSERT_EQ(left->Count(), 2);
    EXPECT_TRUE(flattest::SameBox(Bounds(*left->IslandAt(0)), 0, 0, 100, 100));
    EXPECT_TRUE(flattest::SameBox(Bounds(*left->IslandAt(1)), 10, 10, 20, 20));

    // the same cutter reversed puts everything on the second side
    auto reversed = Cutter({{150, 110}, {150, -10}});
    SplitPart other(0);
    other.SetSource(part.get(), reversed.get(), 0, 0);
    other.Split(1, 1, 1, 1);
    EXPECT_EQ(other.FirstCount(), 0);
    EXPECT_EQ(other.SecondCount(), 1);
}

TEST(SplitPartTest, HoleWhollyOnOneSideGoesBeforeTheOutlineThatHoldsIt)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 100),
                        Rectangle(Island::Inner, 60, 40, 80, 60)});
    auto cutter = Cutter({{30, -10}, {30, 110}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.SecondCount(), 1);
    Part* right = split.GetSecondPiece(0, 0);
    ASSERT_EQ(right->Count(), 2);
    // Here the outline was cut and put together again, and it stands behind the untouched hole.
    // The hole belongs to the right piece alone, so the left one is a single outline.
    EXPECT_EQ(right->IslandAt(0)->cutSide, Island::Inner);
    EXPECT_TRUE(flattest::SameBox(Bounds(*right->IslandAt(1)), 30, 0, 100, 100));
    EXPECT_EQ(OnlyIsland(split.GetFirstPiece(0, 0)).cutSide, Island::Outer);
}

TEST(SplitPartTest, CrossingAtVerticesCutsOnceAtEach)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 100)});
    // The line passes exactly through two corners, and each corner is an end of two edges. It has
    // to count as one crossing; a doubled one could leave an extra element of no length.
    auto cutter = Cutter({{-10, -10}, {110, 110}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    ASSERT_EQ(split.SecondCount(), 1);
    Island& upper = OnlyIsland(split.GetFirstPiece(0, 0));
    Island& lower = OnlyIsland(split.GetSecondPiece(0, 0));
    EXPECT_NEAR(upper.GetArea(), 5000, 1e-6);
    EXPECT_NEAR(lower.GetArea(), 5000, 1e-6);
    // Two sides of the square and the stretch of the cutter. Left of a line running up to the
    // right is the upper half, which is where (20, 80) lies.
    EXPECT_EQ(CountKind(upper, Def::KindLine), 3);
    EXPECT_TRUE(upper.ContainsPoint(Point2D(20, 80), nullptr));
    EXPECT_FALSE(upper.ContainsPoint(Point2D(80, 20), nullptr));
}

TEST(SplitPartTest, OpenMarkingLinePiecesStayOpenOnTheirSide)
{
    // The line is 80 long and crosses the cutter at x = 40, so 30 remain on the left and 50 on the
    // right. Unlike an outline, its pieces must not be closed along the cutter.
    std::unique_ptr<Island> mark(Cutter({{10, 20}, {90, 20}}));
    mark->SectionAt(0)->SetTool(u"MT1", 0);
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50), mark.release()});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    ASSERT_EQ(split.SecondCount(), 1);
    for (Part* side : {split.GetFirstPiece(0, 0), split.GetSecondPiece(0, 0)}) {
        ASSERT_EQ(side->Count(), 2);
        int32_t open = 0;
        for (int32_t i = 0; i < side->Count(); ++i) {
            Island* island = side->IslandAt(i);
            // Skips the outline, so that just the piece of the marking line is measured.
            if (island->cutSide != Island::Central)
                continue;
            ++open;
            EXPECT_EQ(CountKind(*island, Def::KindLine), 1);
            EXPECT_NEAR(island->GetLength(SplitPart::FilterPath), side == split.GetFirstPiece(0, 0) ? 30 : 50,
                        1e-6);
        }
        EXPECT_EQ(open, 1);
    }
}

TEST(SplitPartTest, TakenPiecesStayCountedAndReadAsNull)
{
    SplitPart split(0);
    // Before the first run the counts are -1, which tells "not split yet" from 0, "split without a
    // result".
    EXPECT_EQ(split.FirstCount(), -1);
    EXPECT_EQ(split.TotalCount(), -1);
    EXPECT_EQ(split.GetFirstPiece(0, 0), nullptr);
    split.Split(1, 1, 1, 1);                    // no source: nothing happens
    EXPECT_EQ(split.TotalCount(), -1);

    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    // With 1 as second argument the caller takes the piece over. Its place stays, so the count and
    // the indices of other pieces do not shift, but a second read gives null.
    std::unique_ptr<Part> taken(split.GetFirstPiece(0, 1));
    ASSERT_TRUE(taken != nullptr);
    EXPECT_EQ(split.FirstCount(), 1);
    EXPECT_EQ(split.GetFirstPiece(0, 1), nullptr);
    // There is one piece on this side, so index 1 is past the end; it and the negative index both
    // read as null.
    EXPECT_EQ(split.GetSecondPiece(1, 0), nullptr);
    EXPECT_EQ(split.GetSecondPiece(-1, 0), nullptr);

    // a cutter without length: the run only clears the results
    auto point = Cutter({{40, 10}, {40, 10}});
    // The two points coincide, so the cutter has no direction and is refused. Split then still
    // discards the results of the earlier run, so the total is 0, not -1.
    EXPECT_EQ(split.SetSource(part.get(), point.get(), 0, 0), 0);
    split.Split(1, 1, 1, 1);
    EXPECT_EQ(split.TotalCount(), 0);
}

TEST(SplitPartTest, IslandsSetAsideAreCopiedIntoEveryResultAndKeptInTheSource)
{
    Island* marker = new Island(Island::Central);
    Section* s = new Section(u"CT1", 0);
    // A lone reference point has no path that could be cut or put on one side.
    s->InsertElement(new ReferencePointDef(Point2D(5, 5), u"", ReferencePointDef::TypePen, 0));
    marker->InsertSection(s);
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50), marker});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    for (Part* side : {split.GetFirstPiece(0, 0), split.GetSecondPiece(0, 0)}) {
        ASSERT_EQ(side->Count(), 2);
        EXPECT_EQ(CountKind(*side->IslandAt(1), Def::KindReferencePoint), 1);
    }
    // The splitter's working copy keeps its marker too, so both results hold copies and not the
    // island itself.
    ASSERT_EQ(split.source->Count(), 2);
    EXPECT_EQ(CountKind(*split.source->IslandAt(1), Def::KindReferencePoint), 1);
}

TEST(SplitPartTest, EndMarkersStandAtEveryJunctionWithTheCutter)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    // The last argument of SetSource switches the markers on. The cutter crosses the outline at
    // (40, 0) and (40, 50), so each side then gets two.
    for (int32_t markB : {0, 1}) {
        SplitPart split(0);
        split.SetSource(part.get(), cutter.get(), 0, markB);
        split.Split(1, 1, 1, 1);
        for (Part* side : {split.GetFirstPiece(0, 0), split.GetSecondPiece(0, 0)}) {
            Island& c = OnlyIsland(side);
            EXPECT_EQ(CountKind(c, Def::KindReferencePoint), markB ? 2 : 0);
            // Markers are extra elements in the contour and must not change its shape, so the area
            // has to be the same with and without them.
            EXPECT_NEAR(std::fabs(c.GetArea()), side == split.GetFirstPiece(0, 0) ? 2000 : 3000, 1e-6);
        }
    }
}

TEST(SplitPartTest, CutterStretchesBecomeSeamEdgesOfTheirSide)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    // The seam data sits on the cutter's section, and the stretches used to close the pieces take
    // it over: index 3, side 0, number 7.
    cutter->SectionAt(0)->SetSeam(3, 0, 1, 7, 0);
    SplitPart split(1);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    EXPECT_EQ(split.edgeAttributeMode, 0);
    split.Split(1, 1, 1, 1);
    struct Case { Part* side; int32_t seamSide; int32_t role; };
    // The left piece keeps the seam side of the cutter and the right one gets the opposite side,
    // so the two edges form a pair; roles 1 and 2 tell them apart.
    const Case cases[] = {{split.GetFirstPiece(0, 0), 0, 1}, {split.GetSecondPiece(0, 0), 1, 2}};
    for (const Case& c : cases) {
        Island& island = OnlyIsland(c.side);
        int32_t seams = 0;
        for (int32_t i = 0; i < island.Count(); ++i) {
            Section* section = island.SectionAt(i);
            // The other sections come from the original outline and carry no seam; just the
            // closing stretch may count.
            if (section->joinKind != Section::LongSeam)
                continue;
            ++seams;
            EXPECT_EQ(section->joinIndex, 3);
            EXPECT_EQ(section->joinSide, c.seamSide);
            EXPECT_EQ(section->joinNumber, 7);
            EXPECT_EQ(GetSplitRole(*section), c.role);
        }
        EXPECT_EQ(seams, 1);
    }
}

TEST(SplitPartTest, SectionAndElementFormsCutAsTheIslandForm)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    // The line lives on the stack and stays the test's own object.
    LineDef line(40, -10, 40, 60, 0);
    SplitPart a(0), b(0), c(0);
    ASSERT_EQ(a.SetSource(part.get(), cutter.get(), 0, 0), 1);
    ASSERT_EQ(b.SetSourceSection(part.get(), cutter->SectionAt(0), 0, 0), 1);
    ASSERT_EQ(c.SetSourceElement(part.get(), &line, 0, 0, -1, 0, 0), 1);
    // A null section is refused, and the source has to be set again before b can be split.
    EXPECT_EQ(b.SetSourceSection(part.get(), nullptr, 0, 0), 0);
    b.SetSourceSection(part.get(), cutter->SectionAt(0), 0, 0);
    for (SplitPart* split : {&a, &b, &c}) {
        split->Split(1, 1, 1, 1);
        ASSERT_EQ(split->FirstCount(), 1);
        EXPECT_NEAR(OnlyIsland(split->GetFirstPiece(0, 0)).GetArea(), 2000, 1e-6);
        EXPECT_NEAR(OnlyIsland(split->GetSecondPiece(0, 0)).GetArea(), 3000, 1e-6);
    }
}

TEST(SplitPartTest, SharedEdgeIsRemovedWhenOverlapsAreRemoved)
{
    // the cutter runs along the right edge of a square and on beyond it
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 50, 50)});
    auto cutter = Cutter({{50, -10}, {50, 60}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    // Works directly on the splitter's copy of the part, without a Split call. The right edge lies
    // on the cutter over its full length and goes, so three of the four lines remain.
    EXPECT_EQ(split.RemoveCutterOverlaps(), 1);
    ASSERT_EQ(split.source->Count(), 1);
    EXPECT_EQ(CountKind(*split.source->IslandAt(0), Def::KindLine), 3);

    // a contour made only of that edge disappears
    auto edge = PartOf({Cutter({{50, 0}, {50, 50}}).release()});
    SplitPart other(0);
    other.SetSource(edge.get(), cutter.get(), 0, 0);
    EXPECT_EQ(other.RemoveCutterOverlaps(), 1);
    EXPECT_EQ(other.source->Count(), 0);
}

TEST(SplitPartTest, ContourCrossedOnceIsReopenedAtTheCrossing)
{
    // the cutter ends inside the square
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 100)});
    auto cutter = Cutter({{50, -10}, {50, 50}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    // Runs the cutting step alone, so that the open contours can be seen before they are joined
    // into pieces.
    split.CutSource();
    // With a single crossing the contour cannot fall into two parts, so exactly one open piece has
    // to be on one of the two lists.
    ASSERT_EQ(split.firstOpen.Count() + split.secondOpen.Count(), 1);
    Island* piece = split.firstOpen.Count() ? split.firstOpen.Items()[0] : split.secondOpen.Items()[0];
    Point2D start, end;
    piece->GetStartPoint(start, SplitPart::FilterPath);
    piece->GetEndPoint(end, SplitPart::FilterPath);
    // The contour now starts and ends at the crossing (50, 0), and its full length of 4 x 100 is
    // kept.
    EXPECT_NEAR(start.X(), 50, 1e-6);
    EXPECT_NEAR(start.Y(), 0, 1e-6);
    EXPECT_NEAR(end.X(), 50, 1e-6);
    EXPECT_NEAR(piece->GetLength(SplitPart::FilterPath), 400, 1e-6);
    // its test point lies just after the crossing on the left of the cutter
    EXPECT_EQ(split.firstOpen.Count(), 1);
}

TEST(SplitPartTest, NotchCutTwiceIntoOneEdgeByAPolylineCutter)
{
    // both crossings lie on the bottom edge; the notch is right of the cutter
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    // The cutter goes up at x = 30, across at y = 20 and down at x = 60. The area on its right is
    // 30 x 20 = 600, and the rest is 4400.
    auto cutter = Cutter({{30, -10}, {30, 20}, {60, 20}, {60, -10}});
    SplitPart split(0);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    ASSERT_EQ(split.FirstCount(), 1);
    ASSERT_EQ(split.SecondCount(), 1);
    Island& rest = OnlyIsland(split.GetFirstPiece(0, 0));
    Island& notch = OnlyIsland(split.GetSecondPiece(0, 0));
    EXPECT_NEAR(rest.GetArea(), 5000 - 600, 1e-6);
    EXPECT_NEAR(notch.GetArea(), 600, 1e-6);
    EXPECT_TRUE(flattest::SameBox(Bounds(notch), 30, 0, 60, 20));
}

TEST(SplitPartTest, AlignedStartsFollowTheSourceStart)
{
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    auto cutter = Cutter({{40, -10}, {40, 60}});
    struct Case { int32_t align; double x, y; };
    // With alignment the left piece starts at (0, 0) like the source outline; without it the piece
    // starts where the cutter crossed the bottom edge, at (40, 0).
    const Case cases[] = {{1, 0, 0}, {0, 40, 0}};
    for (const Case& c : cases) {
        SplitPart split(0);
        split.SetSource(part.get(), cutter.get(), 0, 0);
        split.Split(1, 1, c.align, 1);
        Point2D start;
        OnlyIsland(split.GetFirstPiece(0, 0)).GetStartPoint(start, SplitPart::FilterContour);
        EXPECT_NEAR(start.X(), c.x, 1e-6) << c.align;
        EXPECT_NEAR(start.Y(), c.y, 1e-6) << c.align;
    }
}

TEST(SplitPartTest, EdgeTreatmentGivesTheGaugeToTheSecondSideOnly)
{
    // The database is shared by the whole process, so the material added here is removed again at
    // the end.
    MaterialDatabase& materials = VokDatabase::Get()->materials;
    MaterialDef* steel = new MaterialDef(MaterialDef::KindSheet);
    steel->AddGauge(new GaugeDef(1.25, 18));
    const int32_t material = materials.AddMaterial(steel);
    auto part = PartOf({Rectangle(Island::Outer, 0, 0, 100, 50)});
    part->material = material;
    // Index 0 picks the gauge added above, whose value 1.25 the splitter reads into gaugeValue.
    part->gauge = 0;
    auto cutter = Cutter({{40, -10}, {40, 60}});
    cutter->SectionAt(0)->SetSeam(0, 1, 1, -1, 0);     // seam side 1
    SplitPart split(1);
    split.SetSource(part.get(), cutter.get(), 0, 0);
    split.Split(1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(split.gaugeValue, 1.25);
    struct Case { Part* side; int32_t role; double value; };
    // With seam side 1 on the cutter the roles are the reverse of the seam test: the left edge
    // gets role 2 and allowances of 0, the right one role 1 and the full 1.25. The gauge is thus
    // applied once per cut, not on both sides.
    const Case cases[] = {{split.GetFirstPiece(0, 0), 2, 0}, {split.GetSecondPiece(0, 0), 1, 1.25}};
    for (const Case& c : cases) {
        Island& island = OnlyIsland(c.side);
        int32_t edges = 0;
        for (int32_t i = 0; i < island.Count(); ++i) {
            Section* section = island.SectionAt(i);
            // Role 0 marks sections that do not come from the cutter.
            if (GetSplitRole(*section) == 0)
                continue;
            ++edges;
            EXPECT_EQ(GetSplitRole(*section), c.role);
            // Without this check an empty list would pass the loop below unnoticed.
            ASSERT_GT(section->allowances.Count(), 0);
            for (int32_t k = 0; k < section->allowances.Count(); ++k)
                EXPECT_DOUBLE_EQ(section->allowances.At(k), c.value);
        }
        EXPECT_EQ(edges, 1);
    }
    materials.RemoveMaterial(material);
}
