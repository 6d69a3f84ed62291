/*
 * Tests how open outlines are brought together, by EndJoin on two elements or on a group of
 * recorded ends, and by IslandBuilder on one island or a whole part. The tests build small
 * islands, run one operation and read back end points, element counts and kinds, mostly through
 * ElementCursor. Tests that change the join distances write to the setup record shared through
 * VokDatabase and must put the old values back before they leave. The last test chains random
 * pieces in two search modes and compares the complete results.
 */
#include "testing/VokTest.h"
#include <algorithm>
#include <random>
#include <vector>
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/profile/islands/IslandBuilder.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

bool Near(const Point2D& a, double x, double y, double eps = 1e-6)
{
    return std::fabs(a.X() - x) < eps && std::fabs(a.Y() - y) < eps;
}

// Square 0..10 drawn as four lines; the second corner is opened by gap along x.
Island* OpenSquare(double gap)
{
    // The opening lies between the end of the second line at (10, 10) and the start of the third
    // at (10 + gap, 10); the other corners meet exactly. No part receives the island, so the
    // caller has to hold it.
    Island* island = new Island(Island::Outer);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 0, 10, 0));
    s->InsertElement(new LineDef(0, 10, 10, 10, 0));
    s->InsertElement(new LineDef(10 + gap, 10, 10, 0, 0));
    s->InsertElement(new LineDef(10, 0, 0, 0, 0));
    island->InsertSection(s);
    return island;
}

} // namespace

TEST(IslandJoiningTest, LinesMeetAtTheirIntersectionWhateverTheirDirection)
{
    LineDef a(9, 0, 0, 0, 0);        // drawn away from the corner
    LineDef b(10, 10, 10, 1, 0);     // drawn into the corner
    // No point is given, so the junction is worked out: y = 0 and x = 10, both extended, cross at
    // (10, 0). The lines are also turned round so that a ends and b starts there, while the far
    // ends (0, 0) and (10, 10) stay in place.
    EndJoin join(&a, &b, nullptr);
    EXPECT_TRUE(join.IsJoined());
    EXPECT_TRUE(Near(join.junction, 10, 0));
    EXPECT_TRUE(Near(a.EndPoint(), 10, 0));
    EXPECT_TRUE(Near(a.StartPoint(), 0, 0));
    EXPECT_TRUE(Near(b.StartPoint(), 10, 0));
    EXPECT_TRUE(Near(b.EndPoint(), 10, 10));

    LineDef c(0, 0, 1, 0, 0);
    // An element cannot be its own partner, and a null partner is refused as well.
    EndJoin same(&c, &c, nullptr);
    EXPECT_FALSE(same.IsJoined());
    EndJoin missing(&c, nullptr, nullptr);
    EXPECT_FALSE(missing.IsJoined());
}

TEST(IslandJoiningTest, ArcIsRefittedKeepingItsSweepAndFarEnd)
{
    LineDef line(0, 0.5, 9, 0.5, 0);
    ArcDef arc(10, 5, 5, 270, 0, 0);   // counter-clockwise quarter (10,0) -> (15,5)
    const Point2D at(10, 0.5);
    // With the junction given, the line grows from x = 9 to 10 and the start of the arc rises from
    // (10, 0) to (10, 0.5). Keeping the far end (15, 5) and the 90 degree sweep on a shorter chord
    // means a new centre and a radius of about 4.76 instead of 5.
    EndJoin join(&line, &arc, &at);
    EXPECT_TRUE(join.IsJoined());
    EXPECT_TRUE(Near(arc.StartPoint(), 10, 0.5));
    EXPECT_TRUE(Near(arc.EndPoint(), 15, 5));
    EXPECT_NEAR(90, arc.Sweep(), 1e-6);
    EXPECT_TRUE(Near(line.EndPoint(), 10, 0.5));

    ArcDef first(10, 5, 5, 270, 0, 0);
    LineDef out(15, 6, 15, 20, 0);
    const Point2D top(15, 6);
    // The arc comes first this time, so its end moves, from (15, 5) to (15, 6), and its start is
    // the far end that stays.
    EndJoin back(&first, &out, &top);
    EXPECT_TRUE(back.IsJoined());
    EXPECT_TRUE(Near(first.StartPoint(), 10, 0));
    EXPECT_TRUE(Near(first.EndPoint(), 15, 6));
    EXPECT_TRUE(Near(out.StartPoint(), 15, 6));
}

TEST(IslandJoiningTest, CheckIslandClosesGapsUpToTheClosingDistance)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    // The setup is a reference to the shared record, so the old values are saved here and written
    // back after the loop. The loop uses EXPECT only, because a failing ASSERT would leave the
    // test before that.
    const double gap0 = setup.joinGap, closing0 = setup.joinGapLarge;
    setup.joinGap = 0.01;
    setup.joinGapLarge = 1.0;
    struct Case { double gap; int32_t closeGaps; int32_t want; } cases[] = {
        {0.005, 0, 1},   // within the gap tolerance: made identical
        {0.5, 1, 1},     // closed by a join
        {0.5, 0, 0},     // not asked to close
        {2.0, 1, 0},     // beyond the closing distance
    };
    for (const Case& c : cases) {
        std::unique_ptr<Island> island(OpenSquare(c.gap));
        // CheckIsland works on the island passed to it, so the builder needs no part here.
        IslandBuilder builder(nullptr);
        EXPECT_EQ(c.want, builder.CheckIsland(island.get(), c.closeGaps, 0)) << c.gap;
        EXPECT_EQ(c.want == 1, island->IsClosed(0)) << c.gap;
        Def* second = island->SectionAt(0)->ElementAt(1);
        Def* third = island->SectionAt(0)->ElementAt(2);
        // The limit of 1e-9 is far below the 0.01 tolerance, so the 0.005 case passes only if the
        // two ends were really made equal and not merely accepted as near.
        const bool met = second->EndPoint().DistanceTo(third->StartPoint()) < 1e-9;
        EXPECT_EQ(c.want == 1, met) << c.gap;
    }
    setup.joinGap = gap0;
    setup.joinGapLarge = closing0;
}

TEST(IslandJoiningTest, OnlyAnArcOfHalfATurnOrMoreBecomesACircle)
{
    for (double end : {180.0, 90.0}) {
        Island island(Island::Inner);
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new ArcDef(0, 0, 5, 0, end, 0));
        island.InsertSection(s);
        ElementCursor c(0, &island);
        DefGroup group(Point2D(5, 0));
        // Both ends of the same arc are recorded, which is what marks it as a candidate for
        // closing on itself.
        group.Add(c, EndPoint::CodeStart);
        group.Add(c, EndPoint::CodeEnd);
        // Built empty so that the constructor has nothing to join; the group is then set by hand
        // and CloseArcToCircle runs alone.
        EndJoin join(nullptr, nullptr, nullptr);
        join.group = &group;
        const int32_t closed = join.CloseArcToCircle();
        EXPECT_EQ(end == 180.0 ? 1 : 0, closed);
        // A sweep of exactly 180 already counts. The element is fetched from the section after the
        // call, so the test holds whether the arc is changed in place or replaced.
        EXPECT_EQ(end == 180.0 ? Def::KindCircle : Def::KindArc, s->ElementAt(0)->kind);
    }
}

namespace {

Island* OneLine(Part& part, double x0, double y0, double x1, double y1)
{
    Island* island = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(x0, y0, x1, y1, 0));
    island->InsertSection(s);
    part.InsertIsland(island);
    return island;
}

} // namespace

TEST(IslandJoiningTest, GapGroupJoinsTwoIslandsIntoTheFirst)
{
    // Entry 0 records a start, so the first island is turned round first.
    Part part;
    Island* a = OneLine(part, 10, 0, 0, 0);
    Island* b = OneLine(part, 10.5, 0, 20, 0);
    DefGroup group(Point2D(10.25, 0));
    ElementCursor ca(0, a), cb(0, b);
    group.Add(ca, EndPoint::CodeStart);
    group.Add(cb, EndPoint::CodeStart);
    // The ends at 10 and 10.5 meet halfway, at the group's position 10.25, so each line grows by
    // 0.25. Turning a round makes it run from 0 to the junction, where b carries on to 20.
    EndJoin join(&group, nullptr);
    EXPECT_TRUE(join.IsJoined());
    EXPECT_TRUE(Near(join.junction, 10.25, 0));
    // The join moves the element out of the second island but leaves the island itself there to be
    // read, now empty.
    EXPECT_EQ(0, b->Count());
    ElementCursor walk(0, a);
    ASSERT_EQ(2, walk.Count());
    walk.ToFirst();
    EXPECT_TRUE(Near(walk.Current()->StartPoint(), 0, 0));
    EXPECT_TRUE(Near(walk.Current()->EndPoint(), 10.25, 0));
    walk.Next();
    EXPECT_TRUE(Near(walk.Current()->StartPoint(), 10.25, 0));
    EXPECT_TRUE(Near(walk.Current()->EndPoint(), 20, 0));

    // An element in the middle of its island is not joined.
    Part other;
    Island* mid = new Island(Island::Central);
    Section* s = new Section(u"CT1", 1);
    s->InsertElement(new LineDef(0, 0, 1, 0, 0));
    s->InsertElement(new LineDef(1, 0, 2, 0, 0));
    s->InsertElement(new LineDef(2, 0, 3, 0, 0));
    mid->InsertSection(s);
    other.InsertIsland(mid);
    Island* c = OneLine(other, 1, 1, 1, 5);
    DefGroup inner(Point2D(1, 0.5));
    ElementCursor cm(0, mid), cc(0, c);
    cm.ToFirst();
    cm.Next();
    // This is the second of three lines, and its end at (2, 0) is already taken by the start of
    // the third, so no free end is left to join.
    inner.Add(cm, EndPoint::CodeEnd);
    inner.Add(cc, EndPoint::CodeStart);
    EndJoin refused(&inner, nullptr);
    EXPECT_FALSE(refused.IsJoined());
    EXPECT_EQ(1, c->Count());
}

TEST(IslandJoiningTest, OpenIslandsAreChainedEndToEnd)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double gap0 = setup.joinGap, closing0 = setup.joinGapLarge;
    setup.joinGap = 0.01;
    setup.joinGapLarge = 1.0;
    Part part;
    OneLine(part, 0, 0, 10, 0);
    OneLine(part, 20, 0, 10.005, 0);    // reversed, within the join distance
    OneLine(part, 30, 0, 20, 0);        // reversed
    OneLine(part, 50, 0, 60, 0);        // too far from anything
    IslandBuilder builder(&part);
    // Chaining passes over islands without the repair mark, and OneLine does not set it, so the
    // marking has to come first.
    builder.MarkAllForRepair();
    builder.ChainOpenIslands(0);
    // Restored ahead of the ASSERT below, which would otherwise skip these lines when it fails.
    setup.joinGap = gap0;
    setup.joinGapLarge = closing0;
    // The first three lines become one island from x = 0 to 30; the fourth starts 20 further on
    // and stays alone.
    ASSERT_EQ(2, part.Count());
    ElementCursor walk(0, part.IslandAt(0));
    EXPECT_EQ(3, walk.Count());
    Point2D s, e;
    part.IslandAt(0)->GetStartPoint(s, 0);
    part.IslandAt(0)->GetEndPoint(e, 0);
    // The absolute value is taken because the chain may run either way.
    EXPECT_NEAR(30, std::fabs(e.X() - s.X()), 1e-9);
    EXPECT_EQ(1, ElementCursor(0, part.IslandAt(1)).Count());
}

TEST(IslandJoiningTest, GapGroupOnOneEllipticArcClosesItIntoAnEllipse)
{
    // A sweep of 200 degrees is more than half a turn, so the arc becomes a full ellipse and
    // counts as joined; at 170 it stays an arc and the join is refused.
    for (double end : {200.0, 170.0}) {
        Island island(Island::Inner);
        Section* s = new Section(u"CT1", 1);
        s->InsertElement(new EllArcDef(0, 0, 8, 4, 0, end, 0, 0));
        island.InsertSection(s);
        ElementCursor c(0, &island);
        DefGroup group(Point2D(8, 0));
        group.Add(c, EndPoint::CodeEnd);
        group.Add(c, EndPoint::CodeStart);
        EndJoin join(&group, nullptr);
        EXPECT_EQ(end > 180 ? Def::KindEllipse : Def::KindEllArc, s->ElementAt(0)->kind) << end;
        EXPECT_EQ(end > 180, join.IsJoined()) << end;
    }
}

namespace {

// Two islands of one line each, and an overlay group over the two lines.
struct OverlayFixture
{
    OverlayFixture(Def* a, Def* b) : builder(&part), group(Point2D(0, 0))
    {
        for (Def* d : {a, b}) {
            Island* island = new Island(Island::Central);
            Section* s = new Section(u"CT1", 1);
            s->InsertElement(d);
            island->InsertSection(s);
            part.InsertIsland(island);
            ElementCursor c(0, island);
            group.Add(c, 2);
        }
    }
    // Deleting an element leaves its island and section in place, so a deletion shows as null.
    // After a join use it for island 0 only, since the second island may have given up its
    // section.
    Def* At(int32_t i) { return part.IslandAt(i)->SectionAt(0)->ElementAt(0); }

    // Declared ahead of the builder, which receives its address: members are built in this order
    // and destroyed in reverse, so the part outlives the builder.
    Part part;
    IslandBuilder builder;
    OverlayGroup group;
};

} // namespace

TEST(IslandJoiningTest, ResolveOverlayDeletesDuplicatesAndTrimsPartialOverlaps)
{
    {
        // The same line twice: the second goes.
        OverlayFixture f(new LineDef(0, 0, 10, 0, 0), new LineDef(0, 0, 10, 0, 0));
        // The result 1 says that the group is settled, not that something was deleted; the last
        // block gets 1 with both lines untouched.
        EXPECT_EQ(1, f.builder.ResolveOverlay(&f.group));
        EXPECT_NE(nullptr, f.At(0));
        EXPECT_EQ(nullptr, f.At(1));
    }
    {
        // A line lying inside a longer one goes; the longer one stays whole.
        OverlayFixture f(new LineDef(3, 0, 6, 0, 0), new LineDef(0, 0, 10, 0, 0));
        // Here the first entry is the one that goes, so containment decides and not the order in
        // the group.
        EXPECT_EQ(1, f.builder.ResolveOverlay(&f.group));
        EXPECT_EQ(nullptr, f.At(0));
        ASSERT_NE(nullptr, f.At(1));
        EXPECT_TRUE(Near(f.At(1)->StartPoint(), 0, 0));
        EXPECT_TRUE(Near(f.At(1)->EndPoint(), 10, 0));
    }
    {
        // Collinear lines overlapping by half: the second loses the shared
        // stretch and the two are joined end to start.
        OverlayFixture f(new LineDef(0, 0, 10, 0, 0), new LineDef(5, 0, 15, 0, 0));
        // The shared stretch is 5 to 10, so the second line shrinks to 10 to 15 and moves into
        // island 0 behind the first, giving two elements that end at 10 and 15.
        EXPECT_EQ(1, f.builder.ResolveOverlay(&f.group));
        ASSERT_NE(nullptr, f.At(0));
        EXPECT_TRUE(Near(f.At(0)->StartPoint(), 0, 0));
        ElementCursor all(0, f.part.IslandAt(0));
        EXPECT_EQ(2, all.Count());
        all.ToFirst();
        EXPECT_TRUE(Near(all.Current()->EndPoint(), 10, 0));
        all.ToLast();
        EXPECT_TRUE(Near(all.Current()->EndPoint(), 15, 0));
    }
    {
        // Elements that do not overlap: settled, nothing changes.
        OverlayFixture f(new LineDef(0, 0, 10, 0, 0), new LineDef(0, 1, 10, 1, 0));
        EXPECT_EQ(1, f.builder.ResolveOverlay(&f.group));
        EXPECT_NE(nullptr, f.At(0));
        EXPECT_NE(nullptr, f.At(1));
    }
}

TEST(IslandJoiningTest, SplitIslandAtOpensClosedIslandsAndCutsOpenOnes)
{
    {
        Part part;
        Island* square = flattest::Rectangle(Island::Outer, 0, 0, 10, 10);
        part.InsertIsland(square);
        IslandBuilder builder(&part);
        ElementCursor at(IslandBuilder::ProfileWalk, square);
        at.ToFirst();
        at.Next();   // (0,10)-(10,10)
        builder.SplitIslandAt(at);
        // A new cursor is needed because the line under the old one has been dropped.
        ElementCursor walk(0, square);
        EXPECT_EQ(3, walk.Count());
        walk.ToFirst();
        // The island now starts where the dropped line ended, so the other three lines run
        // unbroken from (10, 10) round to (0, 10).
        EXPECT_TRUE(Near(walk.Current()->StartPoint(), 10, 10));
        EXPECT_EQ(Island::Central, square->cutSide);
        EXPECT_EQ(1, builder.repairBoxes.Count());
    }
    {
        Part part;
        Island* open = new Island(Island::Central);
        const double pts[5][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
        open->InsertSection(flattest::Polyline(pts, 5, false));
        part.InsertIsland(open);
        IslandBuilder builder(&part);
        ElementCursor at(IslandBuilder::ProfileWalk, open);
        at.ToFirst();
        at.Next();   // (10,0)-(20,0) is dropped from both pieces
        builder.SplitIslandAt(at);
        // Of the four lines the head keeps 0 to 10 and the tail 20 to 40. The tail becomes an
        // island of its own behind the head.
        ASSERT_EQ(2, part.Count());
        ElementCursor head(0, part.IslandAt(0)), tail(0, part.IslandAt(1));
        EXPECT_EQ(1, head.Count());
        EXPECT_EQ(2, tail.Count());
        tail.ToFirst();
        EXPECT_TRUE(Near(tail.Current()->StartPoint(), 20, 0));
        EXPECT_EQ(2, builder.repairBoxes.Count());
    }
}

TEST(IslandJoiningTest, FindLeadCrossingFindsWhereTheTailsMeet)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double limit0 = setup.joinLimit;
    setup.joinLimit = 5;
    Part part;
    IslandBuilder builder(&part);
    {
        // A lead-in from below crossing the last edge, which runs on past it.
        Island island(Island::Central);
        // The first line runs up x = 0 from -2 to 2 and the last runs along y = 0 from 10 to -2,
        // so they cross at (0, 0) and each passes the crossing by 2.
        const double pts[6][2] = {{0, -2}, {0, 2}, {0, 10}, {10, 10}, {10, 0}, {-2, 0}};
        island.InsertSection(flattest::Polyline(pts, 6, false));
        Point2D at;
        ElementCursor p(0, &island), q(0, &island);
        // The crossing comes back in at, and the cursors are left on the two elements that meet
        // there.
        EXPECT_EQ(1, builder.FindLeadCrossing(&island, at, p, q));
        EXPECT_TRUE(Near(at, 0, 0));
        EXPECT_TRUE(p.IsFirst());
        EXPECT_TRUE(q.IsLast());
    }
    {
        // A straight run has no place where its ends meet.
        Island island(Island::Central);
        const double pts[4][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
        island.InsertSection(flattest::Polyline(pts, 4, false));
        Point2D at;
        ElementCursor p(0, &island), q(0, &island);
        EXPECT_EQ(0, builder.FindLeadCrossing(&island, at, p, q));
    }
    setup.joinLimit = limit0;
}

namespace {

// Open pieces of random polylines, their ends nudged apart by less than the
// join distance or by a gap the closing distance bridges, drawn either way
// round, with branches where three pieces meet, a few closed squares and
// pieces not marked for repair, shuffled.
void RandomOpenPieces(Part& part, uint32_t seed)
{
    // Equal seeds must give equal pieces, as the comparison below fills two parts from one seed.
    // Any draw added here has to happen in both calls alike.
    std::mt19937 random(seed);
    // Only one of two neighbouring ends is moved, by at most 0.004 on each axis or about 0.0057 in
    // all, which stays inside the join distance of 0.01.
    std::uniform_real_distribution<double> nudge(-0.004, 0.004);
    std::vector<Island*> islands;
    auto piece = [&](std::vector<Point2D> points) {
        Island* island = new Island(Island::Central);
        Section* s = new Section(u"CT1", 1);
        if (random() % 2)
            std::reverse(points.begin(), points.end());
        for (size_t i = 0; i + 1 < points.size(); ++i)
            s->InsertElement(new LineDef(points[i], points[i + 1]));
        island->InsertSection(s);
        island->affectsRepair = random() % 13 ? 1 : 0;
        islands.push_back(island);
    };
    for (int line = 0; line < 40; ++line) {
        const double y = line * 7.0;
        std::vector<Point2D> points;
        // Points are 5 apart with 0 to 2 added, so x rises by at least 3 each time and no line has
        // zero length.
        for (int k = 0; k < 12; ++k)
            points.push_back(Point2D(k * 5.0 + (random() % 3), y + (random() % 3)));
        for (size_t from = 0; from + 1 < points.size();) {
            // A run takes one to three lines and stops at the last point. It moves on by at least
            // one point, so the loop ends.
            const size_t to = std::min(points.size() - 1, from + 1 + random() % 3);
            std::vector<Point2D> run(points.begin() + static_cast<long>(from), points.begin() + static_cast<long>(to) + 1);
            // Values 0 to 3 nudge the start, 4 shifts it by 0.3, between the join distance 0.01
            // and the closing distance 1.0, and 5 leaves it exact.
            const int kind = random() % 6;
            if (kind < 4)
                run.front() = Point2D(run.front().X() + nudge(random), run.front().Y() + nudge(random));
            else if (kind == 4)
                run.front() = Point2D(run.front().X() + 0.3, run.front().Y());   // a gap to close
            piece(run);
            if (random() % 9 == 0)
                piece({points[to], Point2D(points[to].X(), points[to].Y() + 3)});   // a branch
            // The next run starts at the point where this one stopped, so the two meet there
            // except for the nudge or gap.
            from = to;
        }
        if (line % 5 == 0) {   // the row closed back on its start
            piece({points.back(), Point2D(points.back().X(), y - 2), Point2D(points.front().X(), y - 2),
                   points.front()});
        }
    }
    for (int k = 0; k < 6; ++k) {
        // The rows reach x = 57 at most, so squares from x = 100 on stay clear of them.
        const double x = 100 + 20 * k;
        piece({Point2D(x, 0), Point2D(x + 8, 0), Point2D(x + 8, 8), Point2D(x, 8), Point2D(x, 0)});
    }
    // Shuffling keeps pieces that touch from lying next to each other in the part, so partners
    // have to be found by position.
    std::shuffle(islands.begin(), islands.end(), random);
    for (Island* island : islands)
        part.InsertIsland(island);
}

// Every island's elements as end points, in order, with its marks.
std::vector<double> Joined(Part& part, const IslandBuilder& builder)
{
    std::vector<double> out{static_cast<double>(builder.repairBoxes.Count())};
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        ElementCursor c(0, island);
        const int n = c.Count();
        // Each island opens with -1e9 less its element count, a value no coordinate here comes
        // near, so an element that moved to another island cannot go unnoticed.
        out.insert(out.end(), {-1e9 - n, static_cast<double>(island->affectsRepair),
                               static_cast<double>(island->IsClosed(0))});
        c.ToFirst();
        for (int k = 0; k < n; ++k, c.Next()) {
            const Def* d = c.Current();
            out.insert(out.end(), {d->StartPoint().X(), d->StartPoint().Y(), d->EndPoint().X(), d->EndPoint().Y()});
        }
    }
    return out;
}

} // namespace

// Joining open islands end to end checks each island once per pass unless
// it changed: the same islands, elements and repair boxes as checking every
// pair again, on random pieces with near ends, gaps, branches and islands
// left out of the repair.
TEST(IslandJoiningTest, JoiningOpenIslandsMatchesThePlainPath)
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    const double gap0 = setup.joinGap, closing0 = setup.joinGapLarge;
    setup.joinGap = 0.01;
    setup.joinGapLarge = 1.0;
    for (uint32_t seed : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        SCOPED_TRACE(seed);
        Part plainPart, fastPart;
        RandomOpenPieces(plainPart, seed);
        RandomOpenPieces(fastPart, seed);
        // Chaining changes the part it works on, so each mode gets its own copy of the pieces.
        IslandBuilder plain(&plainPart), fast(&fastPart);
        // Must be set before chaining; the other builder keeps its default mode.
        plain.index.searchMode = EndPointIndex::SearchPlain;
        plain.ChainOpenIslands(0);
        fast.ChainOpenIslands(0);
        // Forty rows of 11 lines in runs of about two give some 220 pieces before branches, so a
        // count under 200 shows that islands were joined and the comparison is not between
        // untouched parts.
        EXPECT_LT(fastPart.Count(), 200);
        // The vectors are compared without tolerance, so both modes must make the same joins in
        // the same order, down to the last bit of each coordinate.
        EXPECT_EQ(Joined(plainPart, plain), Joined(fastPart, fast));
    }
    setup.joinGap = gap0;
    setup.joinGapLarge = closing0;
}
