// Where a section lies: cross-section axes by justification, vertical runs,
// falls, crossings and the comparison of cross-sections.
#include <cmath>

#include "design/FallData.h"
#include "design/tests/DesignTestSupport.h"
#include "testing/VokTest.h"

namespace {

// The expected point comes first, and the axes are compared one by one, so a failure shows which
// coordinate is off.
void ExpectNear(const Point3D& want, const Point3D& got)
{
    EXPECT_NEAR(want.x, got.x, 1e-9);
    EXPECT_NEAR(want.y, got.y, 1e-9);
    EXPECT_NEAR(want.z, got.z, 1e-9);
}

} // namespace

TEST(SectionGeometry, AxesAndCentreLineFollowTheJustification)
{
    DesignDatabase database;
    TestNetwork net;
    LineSection* s = net.Rect(net.Node(0, 0), net.Node(1000, 0), 400, 200);
    Point3D w, d;
    // The offsets start at 5 so that the zeros expected below prove the call wrote them.
    double h = 5, v = 5;
    s->GetCrossSectionVectors(&w, &d, &h, &v, nullptr, 1);
    // Both vectors are half extents. For a run along x, the width of 400 gives 200 along y and the
    // depth of 200 gives 100 along z.
    ExpectNear(Point3D(0, 200, 0), w);
    ExpectNear(Point3D(0, 0, 100), d);
    EXPECT_EQ(0, h);
    EXPECT_EQ(0, v);

    Point3D a, b;
    // Justification 2 moves the centre line by the depth vector, so its start goes from (0, 0, 0)
    // to (0, 0, 100). Justification 3 moves it by the width vector, which takes the end from
    // (1000, 0, 0) to (1000, 200, 0).
    s->Justification = 2;
    s->GetCentreLine(a, b);
    ExpectNear(Point3D(0, 0, 100), a);
    s->Justification = 3;
    s->GetCentreLine(a, b);
    ExpectNear(Point3D(1000, 200, 0), b);

    // A rising run keeps a vertical depth axis.
    LineSection* rising = net.Rect(net.Node(0, 0), net.Node(1000, 0, 1000), 400, 200);
    rising->GetCrossSectionVectors(&w, &d, nullptr, nullptr, nullptr, 1);
    ExpectNear(Point3D(0, 0, 100), d);
    ExpectNear(Point3D(0, 200, 0), w);
}

TEST(SectionGeometry, AVerticalRunBorrowsOnlyFromALiveNeighbour)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* bottom = net.Node(0, 0, 0);
    LineNode* top = net.Node(0, 0, 3000);
    LineSection* riser = net.Rect(bottom, top, 400, 200);
    LineSection* feed = net.Rect(net.Node(0, -2000, 0), bottom, 400, 200);
    EXPECT_EQ(feed, riser->FindOrientationNeighbour());
    Point3D w, d;
    riser->GetCrossSectionVectors(&w, &d, nullptr, nullptr, nullptr, 1);
    EXPECT_NEAR(200, w.Length(), 1e-9);
    EXPECT_NEAR(0, w.z, 1e-9);

    // Suppressing the feed rules it out as a neighbour although it still shares the bottom node.
    feed->Suppression = 1;
    EXPECT_EQ(nullptr, riser->FindOrientationNeighbour());
    riser->GetCrossSectionVectors(&w, &d, nullptr, nullptr, nullptr, 1);
    // Axes from (0, 1, 0): the width lies along x.
    EXPECT_NEAR(200, std::fabs(w.x), 1e-9);
}

TEST(SectionGeometry, FallDropsAndRises)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* start = net.Node(0, 0, 0);
    LineNode* end = net.Node(3000, 4000, 0);
    LineSection* s = net.Link(start, end);
    EXPECT_EQ(0, s->GetFallDrop(1));
    struct Case { int32_t kind; double value; int32_t sense; double drop; };
    // The plan length is 5000 (3000 and 4000 at right angles), so a gradient of 0.01 makes 50:
    // downwards for sense 1, upwards for sense 2. A ratio gives no drop here.
    const Case cases[] = {
        {FallData::KindRatio, 0, 1, 0},
        {FallData::KindRatio, 0.05, 1, 0},
        {FallData::KindGradient, 0.01, 1, -50},
        {FallData::KindGradient, 0.01, 2, 50},
    };
    for (const Case& c : cases) {
        // The fall of the previous case is cleared first, so each case starts without one.
        s->SetFall(nullptr);
        FallData fall(c.kind, c.value);
        s->SetFall(&fall);
        EXPECT_NEAR(c.drop, s->GetFallDrop(c.sense), 1e-9) << c.kind << " " << c.value;
    }
    EXPECT_EQ(1, s->SetRiseAtEnd(-50));
    EXPECT_DOUBLE_EQ(-50, end->Position.z);
    EXPECT_DOUBLE_EQ(-50, s->GetRise());
    // A rise of -60 is lower than the present -50, so nothing moves and the result is 0. A rise of
    // -20 is higher and is reached by lowering the start: -50 - (-20) = -30, while the end stays
    // put.
    EXPECT_EQ(0, s->RaiseRiseAtEnd(-60));
    EXPECT_EQ(1, s->RaiseRiseAtStart(-20));
    EXPECT_DOUBLE_EQ(-30, start->Position.z);
}

TEST(SectionGeometry, CrossingsAndCrossSections)
{
    DesignDatabase database;
    TestNetwork net;
    LineSection* a = net.Rect(net.Node(0, 0), net.Node(100, 0), 400, 200);
    LineSection* b = net.Rect(net.Node(50, -50), net.Node(50, 50), 200, 400);
    Point3D p;
    EXPECT_EQ(1, a->IntersectWith(b, p, 0.001));
    ExpectNear(Point3D(50, 0, 0), p);
    // This section lies at x = 200, past the end of a at 100. Only the extended lines would meet,
    // and that does not count as a crossing.
    LineSection* c = net.Link(net.Node(200, -50), net.Node(200, 50));
    EXPECT_EQ(0, a->IntersectWith(c, p, 0.001));

    a->Orientation.Set(0, 400, 0);
    b->Orientation.Set(400, 0, 0);
    EXPECT_EQ(-1, a->CompareCrossSection(b));
    // The sizes stay as they were, so the Orientation alone turns the result from -1 to 1.
    // Changing just the ConstraintIndex afterwards makes it 0.
    b->Orientation.Set(0, -400, 0);
    EXPECT_EQ(1, a->CompareCrossSection(b));
    b->ConstraintIndex = 2;
    EXPECT_EQ(0, a->CompareCrossSection(b));
}
