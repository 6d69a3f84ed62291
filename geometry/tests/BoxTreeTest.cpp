#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/Box2D.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/EllipseDef.h"
#include "geometry/flat/BoxTree.h"
#include "geometry/flat/ElementCrossing.h"
#include "geometry/profile/processor/IslandProcessor.h"
#include "geometry/tests/FlatTestParts.h"

namespace {

// A closed contour of n elements through random points round a centre, a
// third of them arcs: with its random radii it crosses itself here and there.
Island* RandomContour(std::mt19937& random, int n, double cx, double cy, double size)
{
    std::uniform_real_distribution<double> radius(0.4 * size, size), bulge(-3, 3);
    std::vector<Point2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = radius(random);
        points.push_back(Point2D(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    Island* island = new Island(Island::Inner);
    Section* section = new Section(u"CT1", 1);
    for (int i = 0; i < n; ++i) {
        const Point2D a = points[i], b = points[(i + 1) % n];
        const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), len = std::hypot(dx, dy);
        ArcDef* arc = nullptr;
        if (i % 3 == 1 && len > 1) {
            const double h = bulge(random);
            const Point2D peak((a.X() + b.X()) / 2 + h * dy / len, (a.Y() + b.Y()) / 2 - h * dx / len);
            arc = new ArcDef();
            if (!arc->SetThroughThreePoints(a, peak, b)) {
                delete arc;
                arc = nullptr;
            }
        }
        if (arc)
            section->InsertElement(arc);
        else
            section->InsertElement(new LineDef(a, b));
    }
    island->InsertSection(section);
    return island;
}

// The crossing search as it was, every element against every other.
void PlainSelfCrossings(Island& island, CrossingList& out)
{
    ElementCursor d(ElementCursor::CutProfile, &island, 0);
    const double t = 10 * Def::LengthTolerance();
    auto same = [t](const Point2D& a, const Point2D& b) {
        Point2D p(a);
        p.SetTolerance(t);
        return p.Equals(b);
    };
    do {
        Def* de = d.Current();
        if (de->Length() < t)
            continue;
        ElementCursor afterD(d);
        afterD.Next();
        ElementCursor h(d);
        for (;;) {
            h.Next();
            if (h.IsSamePosition(d))
                break;
            ElementCursor afterH(h);
            afterH.Next();
            const bool hFollows = afterD.IsSamePosition(h), dFollows = afterH.IsSamePosition(d);
            Point2D q1, q2;
            int32_t n = de->Intersect(*h.Current(), &q1, &q2, true);
            if (n == 2 && ((hFollows && same(q2, de->EndPoint())) || (dFollows && same(q2, de->StartPoint()))))
                n = 1;
            if (n >= 1 && ((hFollows && same(q1, de->EndPoint())) || (dFollows && same(q1, de->StartPoint())))) {
                q1 = q2;
                --n;
            }
            if (n > 0)
                out.InsertAt(new ElementCrossing(d, q1, h.Current()), -1);
            if (n == 2)
                out.InsertAt(new ElementCrossing(d, q2, h.Current()), -1);
        }
    } while (!d.Next());
}

// A closed contour through n points round a centre, each nudged off its
// place on the wavy circle by one of a few small steps (none, within the
// tolerance, just beyond it), in Sections of three elements cut alternately
// with CT1 and PL1: lines, arcs and now and then an elliptic arc, and a small
// circle Section at the end. Two such contours with the same seed run along
// each other, touching and nearly touching all the way.
Island* NudgedContour(std::mt19937& random, uint32_t seed, int n, double cx, double cy, double size)
{
    std::mt19937 shape(seed);
    const double t = Def::LengthTolerance();
    const double steps[] = {0, 0, 0.5 * t, t, 1.5 * t, 3 * t, 0.01};
    std::uniform_int_distribution<int> step(0, 6);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::vector<Point2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = size * (1 + 0.2 * std::sin(5 * a) + 0.01 * (shape() % 7));
        const double d = steps[step(random)], turn = angle(random);
        points.push_back(Point2D(cx + r * std::cos(a) + d * std::cos(turn), cy + r * std::sin(a) + d * std::sin(turn)));
    }
    Island* island = new Island(Island::Inner);
    Section* section = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            section = new Section((i / 3) % 2 ? u"PL1" : u"CT1", 1);
            island->InsertSection(section);
        }
        const Point2D a = points[i], b = points[(i + 1) % n];
        const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), len = std::hypot(dx, dy);
        Def* d = nullptr;
        if (shape() % 4 == 1 && len > 1) {
            const Point2D peak((a.X() + b.X()) / 2 + 0.3 * dy / len, (a.Y() + b.Y()) / 2 - 0.3 * dx / len);
            ArcDef* arc = new ArcDef();
            if (arc->SetThroughThreePoints(a, peak, b))
                d = arc;
            else
                delete arc;
        } else if (shape() % 17 == 0) {
            d = new EllArcDef((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2, len / 2, len / 5, 0, 180,
                              std::atan2(dy, dx) * 180 / M_PI, 0);
        }
        section->InsertElement(d ? d : new LineDef(a, b));
    }
    Section* ring = new Section(u"CT1", 1);
    ring->InsertElement(new CircleDef(cx + size, cy, size / 10, 0, 0));
    island->InsertSection(ring);
    return island;
}

// Island::IntersectsIsland the plain way: each element of this island's walk,
// moved, against the other island.
bool PlainIslandCrossings(Island& a, Island& b, CrossingList* out, const wchar_t* tools,
                          const Point2D* bShift, const Point2D* aShift)
{
    ElementCursor walk(uint32_t(a.LeadFilter(1, 0)), &a, 0);
    bool found = false;
    if (!walk.IsValid())
        return false;
    for (;;) {
        if (a.SkipOtherTools(walk, tools))
            break;
        std::unique_ptr<Def> moved(walk.Current()->Clone());
        if (aShift)
            moved->Move(*aShift);
        found = b.IntersectsElement(*moved, 0, out, tools, bShift, 1) || found;
        if ((found && !out) || walk.Next())
            break;
    }
    return found;
}

// Island::ContainsPoint the plain way: every element probed by all four rays.
bool PlainContainsPoint(Island& island, const Point2D& q)
{
    if (island.cutSide == Island::Central)
        return false;
    RayResult rays[4];
    ElementCursor walk(ElementCursor::CutProfile, &island, 0);
    if (walk.IsValid()) {
        do {
            for (int32_t dir = 0; dir < 4; ++dir)
                RayProbe(walk.Current(), q, dir, rays[dir]);
        } while (!walk.Next());
    }
    int32_t count = 0;
    for (const RayResult& r : rays) {
        if (r.ambiguous) {
            count = 4;
            break;
        }
        if (r.distance == -2147483647.0)
            ++count;
        else if (r.element)
            return true;
    }
    return count == 4 && island.cutSide == Island::Inner;
}

void ExpectSameCrossings(CrossingList& expected, CrossingList& found, int round)
{
    ASSERT_EQ(expected.Count(), found.Count()) << "round " << round;
    for (int32_t i = 0; i < expected.Count(); ++i) {
        ElementCrossing* e = expected.Items()[i];
        ElementCrossing* f = found.Items()[i];
        EXPECT_TRUE(e->cursor.IsSamePosition(f->cursor)) << "round " << round << " crossing " << i;
        EXPECT_EQ(e->other, f->other) << "round " << round << " crossing " << i;
        EXPECT_EQ(e->point.X(), f->point.X()) << "round " << round << " crossing " << i;
        EXPECT_EQ(e->point.Y(), f->point.Y()) << "round " << round << " crossing " << i;
    }
}

} // namespace

TEST(BoxTreeTest, FindsExactlyTheOverlappingBoxes)
{
    // Both builds, at sizes round the leaf size and the levels of the tree,
    // with and without boxes everywhere, nowhere and unplaceable.
    for (const bool inOrder : {false, true}) {
        for (const int n : {0, 1, 7, 8, 9, 17, 33, 500, -9, -33, -500}) {
            const bool specials = n > 0;
            SCOPED_TRACE(testing::Message() << (inOrder ? "in order, " : "by splits, ") << n << " boxes");
            std::mt19937 random(7 + n);
            std::uniform_real_distribution<double> at(0, 1000), size(0, 40);
            std::vector<Box2D> boxes;
            const int count = std::abs(n);
            BoxTree tree(count);
            for (int i = 0; i < count; ++i) {
                const double x = at(random), y = at(random);
                // Every tenth box is a point, every fiftieth a line: degenerate boxes count.
                const double w = i % 10 == 0 ? 0 : size(random), h = i % 50 == 0 ? 0 : size(random);
                boxes.push_back(Box2D(x, y, x + w, y + h));
                tree.Set(i, boxes.back());
            }
            // One everywhere, one nowhere, and a box with a NaN corner, which is everywhere.
            const int everywhere = specials && n > 3 ? 3 : -1, nowhere = specials && n > 4 ? 4 : -1;
            const int nan = specials && n > 5 ? 5 : -1;
            tree.SetEverywhere(everywhere);
            tree.SetNowhere(nowhere);
            tree.Set(nan, std::nan(""), 0, 1, 1);
            if (inOrder)
                tree.BuildInOrder();
            else
                tree.Build();
            for (int q = 0; q < 200; ++q) {
                const double x = at(random), y = at(random), w = size(random) * 3, h = size(random) * 3;
                std::vector<int32_t> expected;
                for (int i = 0; i < count; ++i) {
                    const Box2D& b = boxes[i];
                    const bool overlaps = !(b.MaxX() < x || b.MinX() > x + w || b.MaxY() < y || b.MinY() > y + h);
                    if (i == everywhere || i == nan || (i != nowhere && overlaps))
                        expected.push_back(i);
                }
                const int32_t hits = tree.Query(x, y, x + w, y + h, true);
                std::vector<int32_t> found;
                for (int32_t k = 0; k < hits; ++k)
                    found.push_back(tree.Hit(k));
                EXPECT_EQ(expected, found) << "query " << q;
            }
            if (count < 8)
                continue;
            // A box touching another's edge overlaps it.
            const Box2D& b = boxes[7];
            tree.Query(b.MaxX(), b.MaxY(), b.MaxX() + 1, b.MaxY() + 1, true);
            bool touched = false;
            for (int32_t k = 0; k < tree.HitCount(); ++k)
                touched = touched || tree.Hit(k) == 7;
            EXPECT_TRUE(touched);
        }
    }
}

// The crossing searches through the box tree give the crossings the plain
// searches give, in the same order, on random contours of lines and arcs.
TEST(BoxTreeTest, CrossingSearchesMatchThePlainOnes)
{
    std::mt19937 random(2024);
    int selfCrossed = 0, crossedOther = 0;
    for (int round = 0; round < 40; ++round) {
        std::unique_ptr<Island> a(RandomContour(random, 12 + round * 3, 100, 100, 80));
        std::unique_ptr<Island> b(RandomContour(random, 10 + round * 2, 130 + round % 5, 90, 60));

        CrossingList plain(true), fast(true);
        PlainSelfCrossings(*a, plain);
        EXPECT_EQ(plain.Count() > 0, a->FindSelfIntersections(ElementCursor::CutProfile, nullptr));
        a->FindSelfIntersections(ElementCursor::CutProfile, &fast);
        ExpectSameCrossings(plain, fast, round);
        selfCrossed += plain.Count() > 0;

        // The plain crossing test of two islands: each element of one
        // against the other island.
        const Point2D shift(3.5, -2.25);
        CrossingList expected(true), found(true);
        ElementCursor walk(uint32_t(a->LeadFilter(1, 0)), a.get(), 0);
        do {
            std::unique_ptr<Def> moved(walk.Current()->Clone());
            moved->Move(shift);
            b->IntersectsElement(*moved, 0, &expected, nullptr, &shift, 1);
        } while (!walk.Next());
        const bool crosses = a->IntersectsIsland(*b, 0, &found, nullptr, &shift, &shift, 1);
        EXPECT_EQ(expected.Count() > 0, crosses) << round;
        EXPECT_EQ(crosses, a->IntersectsIsland(*b, 0, nullptr, nullptr, &shift, &shift, 1)) << round;
        ExpectSameCrossings(expected, found, round);
        crossedOther += expected.Count() > 0;
    }
    // The fixture is only worth something when both outcomes occur.
    EXPECT_GT(selfCrossed, 5);
    EXPECT_GT(crossedOther, 5);
    EXPECT_LT(selfCrossed, 40);
}

// Contours that run along each other, touching and nearly touching, with arcs,
// elliptic arcs and a circle, in Sections of two tools: the crossing search
// through the tree finds the plain one's crossings in its order, with and
// without tools and offsets, and the inside test answers as probing every
// element with every ray does, for points on vertices' lines and on elements.
TEST(BoxTreeTest, NearlyTouchingContoursMatchThePlainSearches)
{
    std::mt19937 random(52);
    int crossed = 0, apart = 0, inside = 0, outside = 0;
    for (int round = 0; round < 24; ++round) {
        const uint32_t seed = 100 + round;
        const int n = 20 + round * 7;
        std::unique_ptr<Island> a(NudgedContour(random, seed, n, 200, 200, 100));
        std::unique_ptr<Island> b(NudgedContour(random, seed, n, 200, 200, 100));
        const Point2D shift(0, 0), away(0.02 * (round % 3), 0);
        const wchar_t* const toolLists[] = {nullptr, L"CT", L"PLCT", L""};
        for (const wchar_t* tools : toolLists) {
            for (const Point2D* aShift : {static_cast<const Point2D*>(nullptr), &shift, &away}) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", tools "
                                                << (tools ? "listed" : "none") << ", shift "
                                                << (aShift ? aShift->X() : -1));
                CrossingList expected(true), found(true);
                const bool plain = PlainIslandCrossings(*a, *b, &expected, tools, &shift, aShift);
                EXPECT_EQ(plain, a->IntersectsIsland(*b, 0, &found, tools, &shift, aShift, 1));
                EXPECT_EQ(plain, a->IntersectsIsland(*b, 0, nullptr, tools, &shift, aShift, 1));
                ExpectSameCrossings(expected, found, round);
                (plain ? crossed : apart) += 1;
            }
        }

        // Points at the elements' ends, straight across from them, on their
        // middles, and scattered.
        std::uniform_real_distribution<double> at(60, 340);
        std::vector<Point2D> points;
        ElementCursor walk(ElementCursor::CutProfile, a.get(), 0);
        do {
            Def* d = walk.Current();
            const Point2D s = d->StartPoint(), m = d->MidPoint();
            points.push_back(s);
            points.push_back(Point2D(s.X(), at(random)));
            points.push_back(Point2D(at(random), s.Y()));
            if (!Def::IsNoPoint(m))
                points.push_back(m);
        } while (!walk.Next());
        for (int k = 0; k < 40; ++k)
            points.push_back(Point2D(at(random), at(random)));
        for (const int side : {Island::Inner, Island::Outer}) {
            a->cutSide = side;
            for (const Point2D& p : points) {
                const bool expectedIn = PlainContainsPoint(*a, p);
                EXPECT_EQ(expectedIn, a->ContainsPoint(p, nullptr)) << "round " << round << " at " << p.X() << ", " << p.Y();
                (expectedIn ? inside : outside) += 1;
            }
        }
    }
    // Both outcomes of each test occur.
    EXPECT_GT(crossed, 20);
    EXPECT_GT(apart, 20);
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

// Gap closing looks for loop cuts only between ends that lie within twice the
// limit of each other: a join that moves each element by less than the limit
// never joins ends farther apart, whatever lines or arcs meet.
TEST(BoxTreeTest, AJoinWithinTheLimitJoinsNearEnds)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> at(-50, 50), angle(0, 360), radius(2, 40);
    IslandProcessor processor;
    const double t = Def::LengthTolerance();
    int joined = 0;
    for (int k = 0; k < 4000; ++k) {
        std::unique_ptr<Def> x, y;
        if (k % 2)
            x.reset(new LineDef(at(random), at(random), at(random), at(random), 0));
        else
            x.reset(new ArcDef(at(random), at(random), radius(random), angle(random), angle(random), k % 4 == 0));
        if (k % 3)
            y.reset(new LineDef(at(random), at(random), at(random), at(random), 0));
        else
            y.reset(new ArcDef(at(random), at(random), radius(random), angle(random), angle(random), k % 5 == 0));
        Point2D z = Def::NoPoint();
        double changeX = 0, changeY = 0;
        if (processor.TryJoin(z, changeX, changeY, x.get(), y.get()) != 1)
            continue;
        ++joined;
        const double apart = x->EndPoint().DistanceTo(y->StartPoint());
        EXPECT_LE(apart, changeX + changeY + 4 * t) << "pair " << k;
    }
    EXPECT_GT(joined, 1000);
}
