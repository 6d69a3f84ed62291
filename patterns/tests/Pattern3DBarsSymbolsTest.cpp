#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/model3d/Def3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/tests/ProbePattern.h"

namespace {

int32_t BsLineCount(const Pattern3D& m)
{
    int32_t n = 0;
    for (int32_t i = 0; i < m.Primitives().Count(); ++i)
        if (m.Primitives().At(i)->GetKind() == Def3D::KindLine)
            ++n;
    return n;
}

void BsBounds(const Pattern3D& m, Point3D& min, Point3D& max)
{
    Point3D centre;
    m.GetBounds(min, max, centre, nullptr);
}

// The x of the middle of every cross bar: bars across Y, so faces whose
// y extent is the tray's inner width and whose x extent is the bar size.
std::vector<double> BsCrossBarCentres(const Pattern3D& m, double bar, double z)
{
    std::vector<double> xs;
    for (int32_t i = 0; i < m.Faces().Count(); ++i) {
        const Facet3D* f = m.Faces().Items()[i];
        // The top face of a cross bar lies at z + bar / 2.
        if (std::fabs(f->MinZ() - (z + bar / 2)) > 1e-6 || std::fabs(f->MaxZ() - f->MinZ()) > 1e-6)
            continue;
        if (std::fabs(f->MaxX() - f->MinX() - bar) > 1e-6 || f->MaxY() - f->MinY() <= bar)
            continue;
        xs.push_back((f->MinX() + f->MaxX()) / 2);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

} // namespace

// Cross bars are spread to the run's ends, or kept at the pitch with one
// closing bar at the far end.
TEST(Pattern3DBars, WireTrayCrossBarsFollowThePitch)
{
    struct Case
    {
        const char* what;
        int32_t fixed, lastAtEnd;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"stretched", 0, 0, {5, 115, 225, 335, 445, 555, 665, 775, 885, 995}},
        {"fixed, closing bar", 1, 1, {5, 105, 205, 305, 405, 505, 605, 705, 805, 905, 995}},
        {"fixed, no closing bar", 1, 0, {5, 105, 205, 305, 405, 505, 605, 705, 805, 905}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern3D m;
        m.AddWireTraySection(Point3D(0, 0, 0), 300, 100, 1000, 10, 100, 50, 0, 0, 0, 0, 90, 90, 0,
                             c.fixed, 0, c.lastAtEnd);
        const std::vector<double> xs = BsCrossBarCentres(m, 10, -50 + 5);
        ASSERT_EQ(c.expected.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(c.expected[i], xs[i], 1e-6);
    }
}

// The tray fills its section; the lines form draws one line a wire; a pitch
// of 0 lays no cross bars instead of looping without end.
TEST(Pattern3DBars, WireTraySizesLinesAndZeroPitch)
{
    Pattern3D m;
    m.AddWireTraySection(Point3D(0, 0, 0), 300, 100, 1000, 10, 100, 50, 0, 0, 0, 0, 90, 90, 0, 0,
                         1, 0);
    Point3D min, max;
    BsBounds(m, min, max);
    EXPECT_NEAR(0, min.x, 1e-6);
    EXPECT_NEAR(1000, max.x, 1e-6);
    EXPECT_NEAR(-150, min.y, 1e-6);
    EXPECT_NEAR(150, max.y, 1e-6);
    EXPECT_NEAR(-50, min.z, 1e-6);
    EXPECT_NEAR(50, max.z, 1e-6);

    Pattern3D lines;
    lines.AddWireTraySection(Point3D(0, 0, 0), 300, 100, 1000, 10, 100, 50, 0, 0, 0, 0, 90, 90, 1,
                             0, 0, 0);
    EXPECT_EQ(0, lines.Faces().Count());
    // 10 cross wires and trunc(290 / 50) + 1 = 6 floor wires.
    EXPECT_EQ(16, BsLineCount(lines));

    Pattern3D none;
    none.AddWireTraySection(Point3D(0, 0, 0), 300, 100, 1000, 10, 0, 0, 0, 0, 0, 0, 90, 90, 1, 0,
                            0, 0);
    EXPECT_EQ(0, BsLineCount(none));
}

// A bar of body 7 with end markers adds the markers alone; a closed bar
// has four sides; an open box leaves its top out; a roll turns it about X.
TEST(Pattern3DBars, BarBodiesAndMarkers)
{
    ProbeStraight pattern{1};
    Pattern3D markers(&pattern);
    markers.AddBar(Point3D(0, 0, 0), 200, 100, 500, 1, 7, 0, 0, 0, 90, 90, 0, 0, 0);
    EXPECT_EQ(0, markers.Faces().Count());
    EXPECT_EQ(2, markers.EndMarkers().Count());

    Pattern3D closed;
    closed.AddPlainBar(Point3D(0, 0, 0), 200, 100, 500, 0, -1, 0, 0, 0, 90, 90, 0);
    EXPECT_EQ(4, closed.Faces().Count());
    Point3D min, max;
    BsBounds(closed, min, max);
    EXPECT_NEAR(500, max.x - min.x, 1e-6);
    EXPECT_NEAR(200, max.y - min.y, 1e-6);
    EXPECT_NEAR(100, max.z - min.z, 1e-6);

    Pattern3D open;
    open.AddPlainBar(Point3D(0, 0, 0), 200, 100, 500, 0, 0, 0, 0, 0, 90, 90, 0);
    EXPECT_EQ(3, open.Faces().Count());
    for (int32_t i = 0; i < open.Faces().Count(); ++i)
        EXPECT_LT(open.Faces().Items()[i]->MinZ(), 49.0);

    Pattern3D turned;
    turned.AddPlainBar(Point3D(0, 0, 0), 200, 100, 500, 0, 0, 90, 0, 0, 90, 90, 0);
    BsBounds(turned, min, max);
    EXPECT_NEAR(500, max.y - min.y, 1e-6);
    EXPECT_NEAR(200, max.x - min.x, 1e-6);
}

// Copies on faces land on the faces chosen and never the line itself.
TEST(Pattern3DSymbols, LinesOnFacesGoToTheChosenFaces)
{
    struct Case
    {
        int32_t mask;
        int32_t count;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{15, 4}}) {
        Pattern3D m;
        m.AddLineOnFaces(Point3D(0, 0, 50), Point3D(100, 0, 50), Point3D(0, 0, 0), c.mask, 1, 200,
                         100);
        EXPECT_EQ(c.count, BsLineCount(m)) << c.mask;
    }
    // The bottom copy in the same orientation lies on the bottom face.
    Pattern3D bottom;
    bottom.AddLineOnFaces(Point3D(0, 0, 50), Point3D(100, 0, 50), Point3D(0, 0, 0), 2, 1, 200,
                          100);
    ASSERT_EQ(1, BsLineCount(bottom));
    EXPECT_NEAR(-50, bottom.Primitives().At(0)->PointAt(0).z, 1e-9);
}

// Hatches: a count below 2 or a pitch of 0 draws nothing; a pitch above
// half the face leaves the middle line alone; mode 2 starts half a pitch
// out.
TEST(Pattern3DSymbols, HatchLinesByCountAndPitch)
{
    struct Case
    {
        const char* what;
        double value;
        int32_t mode;
        int32_t lines;
    };
    const Case cases[] = {
        {"count 1", 1, 0, 0},       {"count 5", 5, 0, 5},        {"pitch 0", 0, 1, 0},
        {"pitch above half", 60, 1, 1}, {"pitch 20 from the middle", 20, 1, 5},
        {"pitch 20 from half a pitch", 20, 2, 4}, {"unknown mode", 20, 7, 0},
    };
    ProbeStraight pattern{1};  // the hatch needs an owning pattern
    for (const Case& c : cases) {
        Pattern3D m(&pattern);
        m.AddHatchLines(Point3D(0, 0, 0), 500, 100, c.value, c.mode, 0, 0);
        EXPECT_EQ(c.lines, BsLineCount(m)) << c.what;
    }
}
