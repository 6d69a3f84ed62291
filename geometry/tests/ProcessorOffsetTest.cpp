/*
 * Checks how IslandProcessor shifts a contour sideways and then repairs its corners. SetIsland
 * moves the path elements by a signed distance, positive to the left of the travel direction, and
 * records their former end points in cornerPoints. The join calls use those points to fill or cut
 * the corners; CloseGaps then drops flagged elements and joins neighbours that cross. The order is
 * therefore set, join, close, and only then read the path. The tests compare element counts, end
 * points, boxes and signed areas.
 */
#include "testing/VokTest.h"
#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

#include <cmath>
#include <memory>
#include <vector>

using flattest::Rectangle;

namespace {

const double Eps = 1e-6;

// Returns the path in contour order. The pointers are borrowed from the Island, so the list goes
// stale once a join or CloseGaps adds or drops elements, and has to be collected again.
std::vector<Def*> PathElements(Island& island)
{
    std::vector<Def*> out;
    ElementCursor c(IslandProcessor::PathFilter, &island);
    // The loop below reads Current before it steps, so an Island without path elements must leave
    // here.
    if (!c.IsValid())
        return out;
    do
        out.push_back(c.Current());
    while (!c.Next());
    return out;
}

bool Near(const Point2D& p, double x, double y, double eps = Eps)
{
    return std::fabs(p.X() - x) < eps && std::fabs(p.Y() - y) < eps;
}

// Every element ends where the next one (wrapping) starts.
bool IsClosedChain(Island& island)
{
    // The modulo pairs the last element with the first, so an open contour fails just like a gap
    // in the middle. An empty path counts as not closed.
    std::vector<Def*> e = PathElements(island);
    for (size_t i = 0; i < e.size(); ++i) {
        const Point2D end = e[i]->EndPoint();
        const Point2D next = e[(i + 1) % e.size()]->StartPoint();
        if (!Near(end, next.X(), next.Y()))
            return false;
    }
    return !e.empty();
}

double Area(Island& island)
{
    // Stored box and area are discarded first, or GetArea could answer with a value from before
    // the move. The result is signed: plus for the clockwise outlines here, minus for the
    // counter-clockwise holes.
    island.ClearBoxCache(1);
    island.areaValid = 0;
    return island.GetArea();
}

Box2D Bounds(Island& island)
{
    Box2D box;
    return island.GetBounds(box, IslandProcessor::PathFilter);
}

// An open chain of lines in one Central Section.
Island* OpenChain(const double (*xy)[2], int n)
{
    // n points give n - 1 lines, as the last argument leaves out the closing one. The caller owns
    // the Island.
    Island* island = new Island(Island::Central);
    island->InsertSection(flattest::Polyline(xy, n, false));
    return island;
}

Section* LeadSection(int32_t type, Def* element)
{
    Section* s = new Section(u"CT1", 1);
    s->type = type;
    s->InsertElement(element);
    return s;
}

} // namespace

// An outline of 100 by 50 becomes 110 by 60 with distance 5 and 90 by 40 with -5. A hole runs the
// other way round, so the same sign has the opposite effect.
TEST(ProcessorOffsetTest, SharpJoinsGrowOrShrinkARectangleByTheDistance)
{
    struct Case {
        int32_t cutSide;
        double d;
        double x0, y0, x1, y1;
    } cases[] = {
        {Island::Outer, 5, -5, -5, 105, 55},
        {Island::Outer, -5, 5, 5, 95, 45},
        {Island::Inner, 5, 5, 5, 95, 45},   // counter-clockwise: left is inside
        {Island::Inner, -5, -5, -5, 105, 55},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(c.cutSide, 0, 0, 100, 50));
        IslandProcessor p;
        ASSERT_EQ(1, p.SetIsland(island.get(), c.d, 0, 0, 0, 0));
        ASSERT_EQ(4, p.cornerPoints.Count());
        EXPECT_EQ(4, p.JoinCornersSharp(-1)) << c.cutSide << " " << c.d;
        p.CloseGaps();
        ASSERT_EQ(island.get(), p.GetResult());
        std::vector<Def*> e = PathElements(*island);
        ASSERT_EQ(4u, e.size());
        EXPECT_TRUE(IsClosedChain(*island));
        EXPECT_TRUE(flattest::SameBox(Bounds(*island), c.x0, c.y0, c.x1, c.y1));
        // Every start must lie on a vertical and on a horizontal side at once, which a cut-off
        // corner would fail even if the box were right.
        for (Def* d : e) {
            const Point2D s = d->StartPoint();
            EXPECT_TRUE((std::fabs(s.X() - c.x0) < Eps || std::fabs(s.X() - c.x1) < Eps) &&
                        (std::fabs(s.Y() - c.y0) < Eps || std::fabs(s.Y() - c.y1) < Eps))
                << "corner " << s.X() << "," << s.Y();
        }
        const double area = (c.x1 - c.x0) * (c.y1 - c.y0);
        EXPECT_NEAR(c.cutSide == Island::Outer ? area : -area, Area(*island), 1e-6);
        // joined corners are not touched again
        EXPECT_EQ(0, p.JoinCornersSharp(-1));
        p.Reset();
    }
}

TEST(ProcessorOffsetTest, ArcJoinsRoundTheOpenCornersWithTheOffsetRadius)
{
    struct Case {
        int32_t cutSide;
        double d;
    } cases[] = {{Island::Outer, 5}, {Island::Inner, -5}};
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(Rectangle(c.cutSide, 0, 0, 100, 50));
        IslandProcessor p;
        ASSERT_EQ(1, p.SetIsland(island.get(), c.d, 0, 0, 0, 0));
        EXPECT_EQ(4, p.JoinCornersArc());
        p.CloseGaps();
        std::vector<Def*> e = PathElements(*island);
        ASSERT_EQ(8u, e.size());
        EXPECT_TRUE(IsClosedChain(*island));
        // Lines and arcs alternate, with the arcs at the odd indexes. Each turns a quarter round a
        // former corner; the shifted ends lie 5 away from it, hence the radius.
        for (size_t i = 1; i < e.size(); i += 2) {
            ASSERT_EQ(Def::KindArc, e[i]->kind);
            ArcDef* arc = static_cast<ArcDef*>(e[i]);
            EXPECT_NEAR(5, arc->radius, Eps);
            EXPECT_NEAR(90, arc->Sweep(), 1e-6);
            EXPECT_EQ(c.d > 0 ? 1 : 0, arc->clockwise);
            const Point2D centre = arc->Centre();
            EXPECT_TRUE((Near(centre, 0, 0) || Near(centre, 100, 0) || Near(centre, 0, 50) ||
                         Near(centre, 100, 50)));
        }
        // The rectangle has 5000, the strips 5 wide along the perimeter of 300 add 1500, and the
        // four quarter circles make one circle of radius 5: about 6578.5 in all.
        const double area = 100 * 50 + 2 * 5 * 150 + MathPi * 25;
        EXPECT_NEAR(c.cutSide == Island::Outer ? area : -area, Area(*island), 1e-6);
        EXPECT_TRUE(flattest::SameBox(Bounds(*island), -5, -5, 105, 55));
    }
}

TEST(ProcessorOffsetTest, ArcJoinsLeaveReflexCornersToTheGapClosing)
{
    // clockwise L: the corner at (10, 10) turns left, where a left offset overlaps
    const double pts[6][2] = {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}};
    std::unique_ptr<Island> island(new Island(Island::Outer));
    island->InsertSection(flattest::Polyline(pts, 6, true));
    IslandProcessor p;
    ASSERT_EQ(1, p.SetIsland(island.get(), 2, 0, 0, 0, 0));
    // Five of six corners get an arc, so 6 elements become 11. At the sixth the lines move to x =
    // 12 and y = 12 and overlap, and CloseGaps cuts both back to (12, 12).
    EXPECT_EQ(5, p.JoinCornersArc());
    p.CloseGaps();
    EXPECT_EQ(11u, PathElements(*island).size());
    EXPECT_TRUE(IsClosedChain(*island));
    EXPECT_TRUE(flattest::SameBox(Bounds(*island), -2, -2, 22, 22));
    bool reflexCorner = false;
    for (Def* d : PathElements(*island))
        reflexCorner = reflexCorner || Near(d->EndPoint(), 12, 12);
    EXPECT_TRUE(reflexCorner);
}

TEST(ProcessorOffsetTest, SharpJoinsBridgeSpikesThroughTheBisector)
{
    // clockwise spike: the apex turns by about 168.6 degrees
    const double pts[3][2] = {{0, 0}, {10, 100}, {20, 0}};
    std::unique_ptr<Island> island(new Island(Island::Outer));
    island->InsertSection(flattest::Polyline(pts, 3, true));
    IslandProcessor p;
    ASSERT_EQ(1, p.SetIsland(island.get(), 1, 0, 0, 0, 0));
    // Simply extended, the flanks would meet at about (10, 110.05), ten times the distance above
    // the apex. Two extra lines to (10, 101) bridge the gap instead, so three lines become five.
    EXPECT_EQ(3, p.JoinCornersSharp(-1));
    p.CloseGaps();
    std::vector<Def*> e = PathElements(*island);
    ASSERT_EQ(5u, e.size());
    EXPECT_TRUE(IsClosedChain(*island));
    EXPECT_TRUE(Near(e[1]->EndPoint(), 10, 101));
    EXPECT_TRUE(Near(e[2]->StartPoint(), 10, 101));

    // a negative distance bridges a left-hand spike on the gap's side as well
    const double ccw[3][2] = {{20, 0}, {10, 100}, {0, 0}};
    std::unique_ptr<Island> inner(new Island(Island::Inner));
    inner->InsertSection(flattest::Polyline(ccw, 3, true));
    IslandProcessor q;
    // On this counter-clockwise contour the outside is on the right, so -1 moves the flanks apart
    // as before.
    ASSERT_EQ(1, q.SetIsland(inner.get(), -1, 0, 0, 0, 0));
    EXPECT_EQ(3, q.JoinCornersSharp(-1));
    std::vector<Def*> f = PathElements(*inner);
    ASSERT_EQ(5u, f.size());
    EXPECT_TRUE(Near(f[1]->EndPoint(), 10, 101));
}

// Three lines have two inner corners, so both kinds of join answer 2. The free ends are only
// shifted sideways, to (-1, 0) and (11, 0).
TEST(ProcessorOffsetTest, CornerJoinsLeaveTheEndsOfAnOpenContourApart)
{
    const double pts[4][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    std::unique_ptr<Island> sharp(OpenChain(pts, 4));
    IslandProcessor p;
    ASSERT_EQ(1, p.SetIsland(sharp.get(), 1, 0, 0, 0, 0));
    EXPECT_EQ(2, p.JoinCornersSharp(-1));
    std::vector<Def*> e = PathElements(*sharp);
    ASSERT_EQ(3u, e.size());
    EXPECT_TRUE(Near(e[0]->StartPoint(), -1, 0));
    EXPECT_TRUE(Near(e[2]->EndPoint(), 11, 0));

    std::unique_ptr<Island> round(OpenChain(pts, 4));
    IslandProcessor q;
    ASSERT_EQ(1, q.SetIsland(round.get(), 1, 0, 0, 0, 0));
    EXPECT_EQ(2, q.JoinCornersArc());
    EXPECT_EQ(5u, PathElements(*round).size());
}

TEST(ProcessorOffsetTest, SetIslandRecordsFormerEndsAndOffsetsToTheLeft)
{
    // two lines meeting at a right angle, offset towards the outside of the corner
    const double pts[3][2] = {{0, 0}, {0, 10}, {10, 10}};
    std::unique_ptr<Island> island(OpenChain(pts, 3));
    IslandProcessor p;
    EXPECT_EQ(0, p.SetIsland(nullptr, 1, 0, 0, 0, 0));
    ASSERT_EQ(1, p.SetIsland(island.get(), 1, 0, 0, 0, 0));
    EXPECT_EQ(island.get(), p.island);
    EXPECT_EQ(1, p.offsetDistance);
    // One entry per element, its end before the move. The second is the free end of the chain,
    // where no corner follows.
    ASSERT_EQ(2, p.cornerPoints.Count());
    EXPECT_TRUE(Near(p.cornerPoints.At(0), 0, 10));
    EXPECT_TRUE(Near(p.cornerPoints.At(1), 10, 10));
    std::vector<Def*> e = PathElements(*island);
    ASSERT_EQ(2u, e.size());
    EXPECT_TRUE(Near(e[0]->StartPoint(), -1, 0));   // left of an upward line
    EXPECT_TRUE(Near(e[0]->EndPoint(), -1, 10));
    EXPECT_TRUE(Near(e[1]->StartPoint(), 0, 11));
    EXPECT_NEAR(1, e[0]->EndPoint().DistanceTo(p.cornerPoints.At(0)), Eps);
    EXPECT_NEAR(1, e[1]->StartPoint().DistanceTo(p.cornerPoints.At(0)), Eps);

    // Runs clockwise round the old corner (0, 10) from one shifted end to the other. The caller
    // owns the arc.
    std::unique_ptr<ArcDef> arc(
        p.CornerArc(e[0]->EndPoint(), e[1]->StartPoint(), p.cornerPoints.At(0), -1));
    ASSERT_TRUE(arc);
    EXPECT_NEAR(1, arc->radius, Eps);
    EXPECT_NEAR(90, arc->Sweep(), 1e-6);
    EXPECT_TRUE(Near(arc->StartPoint(), -1, 10));
    EXPECT_TRUE(Near(arc->EndPoint(), 0, 11));
}

TEST(ProcessorOffsetTest, SetIslandWithoutDistanceOnlyRemovesWhatIsAsked)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    island->InsertSection(LeadSection(Section::TypeLeadIn, new LineDef(10, 10, 0, 0, 0)), 0);
    island->InsertSection(LeadSection(Section::TypeLeadOut, new LineDef(0, 0, 10, 5, 0)));
    island->InsertSection(LeadSection(Section::TypeCorner, new LineDef(0, 0, 1, 1, 0)));
    IslandProcessor p;
    // A marker: with distance 0 the list is not rebuilt, so this entry must survive the call.
    p.cornerPoints.InsertAt(Point2D(7, 7), -1);
    // The last four arguments are removal switches. The second and fourth, set here, take out the
    // lead-in and the corner Section; the first clears the contour and the third the lead-out, as
    // the calls below show.
    ASSERT_EQ(1, p.SetIsland(island.get(), 0, 0, 1, 0, 1));
    EXPECT_EQ(1, p.cornerPoints.Count());
    ASSERT_EQ(2, island->Count());
    EXPECT_EQ(Section::TypeContour, island->SectionAt(0)->type);
    EXPECT_EQ(Section::TypeLeadOut, island->SectionAt(1)->type);
    EXPECT_TRUE(Near(island->SectionAt(0)->ElementAt(0)->StartPoint(), 0, 0));

    // clearing the contour keeps only the lead elements
    ASSERT_EQ(1, p.SetIsland(island.get(), 0, 1, 0, 0, 0));
    ASSERT_EQ(1, island->Count());
    EXPECT_EQ(Section::TypeLeadOut, island->SectionAt(0)->type);

    // nothing left on the path: an offset has nothing to work on
    ASSERT_EQ(1, p.SetIsland(island.get(), 0, 0, 0, 1, 0));
    EXPECT_EQ(0, island->Count());
    // A real distance needs path elements, so the emptied Island is refused and GetResult gives
    // null.
    EXPECT_EQ(0, p.SetIsland(island.get(), 2, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, p.GetResult());
}

TEST(ProcessorOffsetTest, LeadBecomesAThereAndBackPairOnBothSides)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    island->InsertSection(LeadSection(Section::TypeLeadIn, new LineDef(10, 10, 0, 0, 0)), 0);
    IslandProcessor p;
    ASSERT_EQ(1, p.SetIsland(island.get(), 1, 0, 0, 0, 0));
    EXPECT_EQ(6, p.cornerPoints.Count());
    ASSERT_EQ(2, island->SectionAt(0)->Count());
    // The two run in opposite directions and each moves to its own left, so they end up 2 apart
    // with the old lead in the middle.
    Def* first = island->SectionAt(0)->ElementAt(0);
    Def* second = island->SectionAt(0)->ElementAt(1);
    // the reversed copy runs out first, the lead comes back on the other side
    EXPECT_TRUE(Near(p.cornerPoints.At(0), 10, 10));
    EXPECT_TRUE(Near(p.cornerPoints.At(1), 0, 0));
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(Near(first->StartPoint(), -h, h));
    EXPECT_TRUE(Near(first->EndPoint(), 10 - h, 10 + h));
    EXPECT_TRUE(Near(second->StartPoint(), 10 + h, 10 - h));
    EXPECT_TRUE(Near(second->EndPoint(), h, -h));

    // the round joins then close the pair into a loop round the lead
    EXPECT_EQ(6, p.JoinCornersArc());
    p.CloseGaps();
    EXPECT_TRUE(IsClosedChain(*island));
}

TEST(ProcessorOffsetTest, CornerSectionsTurnRoundAndMoveInPlace)
{
    std::unique_ptr<Island> island(Rectangle(Island::Outer, 0, 0, 100, 50));
    // a corner Section after the contour: clockwise from (0, 0) to (2, 2)
    ArcDef* arc = new ArcDef(2, 0, 2, 180, 90, 1);
    island->InsertSection(LeadSection(Section::TypeCorner, arc), 1);
    IslandProcessor p;
    ASSERT_EQ(1, p.SetIsland(island.get(), 1, 0, 0, 0, 0));
    ASSERT_EQ(5, p.cornerPoints.Count());
    // Unlike a lead, the arc is not doubled: the same object is reversed and adds one corner
    // point. Now running from (2, 2) to (0, 0), it has its centre on the left, so the radius
    // becomes 2 - 1 = 1.
    ASSERT_EQ(arc, island->SectionAt(1)->ElementAt(0));
    EXPECT_EQ(0, arc->clockwise);
    EXPECT_TRUE(Near(p.cornerPoints.At(4), 0, 0));
    EXPECT_NEAR(1, arc->radius, Eps);
}

TEST(ProcessorOffsetTest, ArcsGrowShrinkOrTurnIntoTheirChord)
{
    struct Case {
        int32_t cutSide;
        int32_t clockwise;
        int32_t kind;
        double radius;
    } cases[] = {
        {Island::Outer, 1, Def::KindLine, 0},
        {Island::Inner, 1, Def::KindArc, -1},
        {Island::Outer, 0, Def::KindArc, 5},
        {Island::Inner, 0, Def::KindArc, 5},
    };
    // A distance of -3 moves to the right. For a clockwise arc that is towards the centre, 2 - 3 =
    // -1: the outline gets the chord instead, the hole keeps an arc with the negative radius. For
    // a counter-clockwise one it is outwards, 2 + 3 = 5.
    for (const Case& c : cases) {
        Island island(c.cutSide);
        Section* s = new Section(u"CT1", 1);
        // quarter of radius 2 between (0, 2) and (2, 0)
        s->InsertElement(c.clockwise ? new ArcDef(0, 0, 2, 90, 0, 1) : new ArcDef(0, 0, 2, 0, 90, 0));
        island.InsertSection(s);
        IslandProcessor p;
        ASSERT_EQ(1, p.SetIsland(&island, -3, 0, 0, 0, 0));
        Def* d = island.SectionAt(0)->ElementAt(0);
        ASSERT_EQ(c.kind, d->kind) << c.cutSide << " " << c.clockwise;
        if (c.kind == Def::KindArc) {
            EXPECT_NEAR(c.radius, static_cast<ArcDef*>(d)->radius, Eps);
        } else {
            // the chord (0, 2)-(2, 0) moved 3 to its right
            const double k = 3 * std::sqrt(0.5);
            EXPECT_TRUE(Near(d->StartPoint(), -k, 2 - k));
            EXPECT_TRUE(Near(d->EndPoint(), 2 - k, -k));
        }
    }
}

TEST(ProcessorOffsetTest, CornerArcRefusesMoreThanAHalfTurn)
{
    IslandProcessor p;
    const Point2D centre(0, 0);
    struct Case {
        double d;
        double toAngle;
        bool made;
    } cases[] = {
        {1, 180, true}, {-1, 180, true},
        {1, 179.98, false}, {-1, 180.02, false},
        {1, 270, true}, {-1, 270, false},
    };
    // The sign of the distance sets the direction, and the sweep is measured that way. From 0 to
    // 270 degrees is a quarter turn clockwise but three quarters counter-clockwise, so only the
    // first is made. Both 179.98 clockwise and 180.02 counter-clockwise sweep 180.02 and give
    // null, while 180 itself passes.
    for (const Case& c : cases) {
        p.offsetDistance = c.d;
        std::unique_ptr<ArcDef> arc(p.CornerArc(Point2D(2, 0),
                                                Point2D(2 * CosDeg(c.toAngle), 2 * SinDeg(c.toAngle)),
                                                centre, -2));
        EXPECT_EQ(c.made, arc != nullptr) << c.d << " " << c.toAngle;
        if (arc) {
            EXPECT_NEAR(2, arc->radius, Eps);
            EXPECT_EQ(c.d >= 0 ? 1 : 0, arc->clockwise);
            EXPECT_TRUE(Near(arc->EndPoint(), 2 * CosDeg(c.toAngle), 2 * SinDeg(c.toAngle)));
        }
    }
}

TEST(ProcessorOffsetTest, CloseGapsDropsFlaggedElementsAndJoinsCrossingNeighbours)
{
    // only dropped elements: all go, nothing is joined
    std::unique_ptr<Island> dropped(Rectangle(Island::Outer, 0, 0, 10, 10));
    for (Def* d : PathElements(*dropped))
        d->SetFlags(Def::FlagInvalid);
    IslandProcessor p;
    // The Island is set directly and not through SetIsland, so no element moves before the gaps
    // are closed.
    p.island = dropped.get();
    p.CloseGaps();
    EXPECT_EQ(0, dropped->Count());
    EXPECT_EQ(nullptr, p.GetResult());
    EXPECT_EQ(0, p.RemoveUnused());

    // crossing neighbours meet at their crossing; a short one stays open
    Island island(Island::Central);
    // The first two lines cross at (10, 0) and are cut back to it, from x = 12 and from y = -2.
    // The second ends at (10, 10) and the third starts at (10, 12); they do not cross, so that gap
    // remains.
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 12, 0, 0));
    s->InsertElement(new LineDef(10, -2, 10, 10, 0));
    s->InsertElement(new LineDef(10, 12, 0, 12, 0));
    Def* gone = new LineDef(0, 12, 0, 6, 0);
    gone->SetFlags(Def::FlagInvalid);
    s->InsertElement(gone);
    island.InsertSection(s);
    p.island = &island;
    p.CloseGaps();
    std::vector<Def*> e = PathElements(island);
    ASSERT_EQ(3u, e.size());
    EXPECT_TRUE(Near(e[0]->EndPoint(), 10, 0));
    EXPECT_TRUE(Near(e[1]->StartPoint(), 10, 0));
    EXPECT_TRUE(Near(e[1]->EndPoint(), 10, 10));
    EXPECT_TRUE(Near(e[2]->StartPoint(), 10, 12));
}

TEST(ProcessorOffsetTest, ExtendLineMovesOneEndAlongTheLine)
{
    struct Case {
        double d;
        int32_t atEnd;
        double x1, x2;
    } cases[] = {{5, 1, 0, 15}, {-4, 1, 0, 6}, {5, 0, -5, 10}, {-10, 0, 10, 10}, {0, 1, 0, 10}};
    // The distance is signed: at the end, 5 makes 0..10 into 0..15 and -4 makes it 0..6; at the
    // start, 5 gives -5..10. Cutting off the full 10 leaves a line of no length and still answers
    // 1.
    for (const Case& c : cases) {
        Def* line = new LineDef(0, 0, 10, 0, 0);
        IslandProcessor p;
        EXPECT_EQ(1, p.ExtendLine(&line, c.d, c.atEnd));
        EXPECT_TRUE(Near(line->StartPoint(), c.x1, 0)) << c.d << " " << c.atEnd;
        EXPECT_TRUE(Near(line->EndPoint(), c.x2, 0)) << c.d << " " << c.atEnd;
        delete line;
    }
    IslandProcessor p;
    Def* arc = new ArcDef(0, 0, 2, 0, 90, 0);
    EXPECT_EQ(0, p.ExtendLine(&arc, 1, 1));
    delete arc;
    Def* none = nullptr;
    EXPECT_EQ(0, p.ExtendLine(&none, 1, 1));
    // Distance 0 has nothing to move and answers 1 even for null, whereas 1 on null or on an arc
    // answers 0.
    EXPECT_EQ(1, p.ExtendLine(&none, 0, 1));
}
