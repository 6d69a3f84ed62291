#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/Box2D.h"
#include "geometry/elements/ArcDef.h"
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
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1000), size(0, 40);
    const int n = 500;
    std::vector<Box2D> boxes;
    BoxTree tree(n);
    for (int i = 0; i < n; ++i) {
        const double x = at(random), y = at(random);
        // Every tenth box is a point, every fiftieth a line: degenerate boxes count.
        const double w = i % 10 == 0 ? 0 : size(random), h = i % 50 == 0 ? 0 : size(random);
        boxes.push_back(Box2D(x, y, x + w, y + h));
        tree.Set(i, boxes.back());
    }
    tree.SetEverywhere(3);
    tree.SetNowhere(4);
    tree.Build();
    for (int q = 0; q < 200; ++q) {
        const double x = at(random), y = at(random), w = size(random) * 3, h = size(random) * 3;
        std::vector<int32_t> expected;
        for (int i = 0; i < n; ++i) {
            const Box2D& b = boxes[i];
            const bool overlaps = !(b.MaxX() < x || b.MinX() > x + w || b.MaxY() < y || b.MinY() > y + h);
            if (i == 3 || (i != 4 && overlaps))
                expected.push_back(i);
        }
        const int32_t hits = tree.Query(x, y, x + w, y + h, true);
        std::vector<int32_t> found;
        for (int32_t k = 0; k < hits; ++k)
            found.push_back(tree.Hit(k));
        EXPECT_EQ(expected, found) << "query " << q;
    }
    // A box touching another's edge overlaps it.
    const Box2D& b = boxes[7];
    tree.Query(b.MaxX(), b.MaxY(), b.MaxX() + 1, b.MaxY() + 1, true);
    bool touched = false;
    for (int32_t k = 0; k < tree.HitCount(); ++k)
        touched = touched || tree.Hit(k) == 7;
    EXPECT_TRUE(touched);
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
