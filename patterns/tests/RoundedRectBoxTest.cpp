#include "testing/VokTest.h"

#include <cmath>

#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/model3d/RoundedRectBox.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

struct RrbFixture
{
    ProbeStraight owner{1};
    Pattern3D model{&owner};
    RrbFixture() { owner.model3D = &model; }
    ~RrbFixture() { owner.model3D = nullptr; }
};

void RrbBounds(const Pattern3D& m, Point3D& min, Point3D& max)
{
    Point3D centre;
    m.GetBounds(min, max, centre, nullptr);
}

} // namespace

// A box without rounding is six faces about its position, closed; the faces
// it is asked to leave out are not built; it turns about its centre before
// it moves, and its face centres follow it.
TEST(RoundedRectBox, PlainBoxFacesTurnAndPlace)
{
    {
        RrbFixture f;
        RoundedRectBox box(&f.owner, 0, 0, 0, Point3D(10, 20, 30), 100, 200, 50, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 63, 0, 0, 0, nullptr);
        box.BuildModel(nullptr, nullptr, -1);
        EXPECT_EQ(6, f.model.Faces().Count());
        ModelCheckInput input;
        input.closed = true;
        ModelCheckResult result;
        CheckModel(f.model, input, result);
        EXPECT_EQ(0, result.openEdges);
        EXPECT_NEAR(2 * (100 * 200 + 100 * 50 + 200 * 50), ModelSurfaceArea(f.model), 1e-6);
        Point3D min, max;
        RrbBounds(f.model, min, max);
        EXPECT_TRUE(min.IsNear(Point3D(-40, -80, 5), 1e-9));
        EXPECT_TRUE(max.IsNear(Point3D(60, 120, 55), 1e-9));
        // The +Y face centre.
        EXPECT_TRUE(box.points[51].IsNear(Point3D(10, 120, 30), 1e-9));
    }
    {
        // 47: every face but +Y.
        RrbFixture f;
        RoundedRectBox box(&f.owner, 0, 0, 0, Point3D(0, 0, 0), 100, 200, 50, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 47, 1, 0, 0, nullptr);
        box.BuildModel(nullptr, nullptr, -1);
        ASSERT_EQ(5, f.model.Faces().Count());
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_LT(f.model.Faces().Items()[i]->MinY(), 99.0);
    }
    {
        RrbFixture f;
        RoundedRectBox box(&f.owner, 0, 0, 0, Point3D(1000, 0, 0), 100, 200, 50, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 90, 63, 0, 0, 0, nullptr);
        box.BuildModel(nullptr, nullptr, -1);
        Point3D min, max;
        RrbBounds(f.model, min, max);
        EXPECT_NEAR(200, max.x - min.x, 1e-9);
        EXPECT_NEAR(100, max.y - min.y, 1e-9);
        EXPECT_NEAR(1000, (min.x + max.x) / 2, 1e-9);
        // +Y's centre turned onto -X, then moved.
        EXPECT_TRUE(box.points[51].IsNear(Point3D(900, 0, 0), 1e-9));
    }
}

// Depths on the two Z faces alone: the side faces get strips that fill the
// rounding zones, so the faces still close the box; with noShapedEnds the
// lone pair is dropped and the faces are the six plain ones. Depths are
// restored after the build.
TEST(RoundedRectBox, StripsFillZonesBesideRoundedFaces)
{
    for (int32_t noShaped : {0, 1}) {
        SCOPED_TRACE(noShaped);
        RrbFixture f;
        RoundedRectBox box(&f.owner, 0, 0, 0, Point3D(0, 0, 0), 100, 200, 50, 0, 0, 10, 0, 0, 10,
                           0, 0, 0, 0, 0, 63, 0, 0, 0, nullptr);
        box.SetEndShape(0, noShaped, 0, 0, 0);
        box.BuildModel(nullptr, nullptr, -1);
        EXPECT_EQ(noShaped ? 6 : 4 * 3 + 2, f.model.Faces().Count());
        ModelCheckInput input;
        input.closed = true;
        ModelCheckResult result;
        CheckModel(f.model, input, result);
        EXPECT_EQ(0, result.openEdges);
        EXPECT_NEAR(2 * (100 * 200 + 100 * 50 + 200 * 50), ModelSurfaceArea(f.model), 1e-6);
        EXPECT_EQ(10, box.depths[2]);
        EXPECT_EQ(10, box.depths[5]);
    }
}

// Flip reverses every face's winding; without a current model on the owner
// nothing is built.
TEST(RoundedRectBox, FlipAndNoModel)
{
    double normalZ[2] = {0, 0};
    for (int32_t flip : {0, 1}) {
        RrbFixture f;
        RoundedRectBox box(&f.owner, 0, 0, 0, Point3D(0, 0, 0), 100, 200, 50, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 32, 0, flip, 0, nullptr);
        box.BuildModel(nullptr, nullptr, -1);
        ASSERT_EQ(1, f.model.Faces().Count());
        const Facet3D* top = f.model.Faces().Items()[0];
        const Point3D a = top->GetCorner(1) - top->GetCorner(0);
        const Point3D b = top->GetCorner(2) - top->GetCorner(0);
        normalZ[flip] = a.x * b.y - a.y * b.x;
    }
    EXPECT_LT(normalZ[0] * normalZ[1], 0);

    ProbeStraight owner{1};
    owner.model3D = nullptr;
    RoundedRectBox box(&owner, 0, 0, 0, Point3D(0, 0, 0), 100, 200, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 63, 0, 0, 0, nullptr);
    Ellipse3D* first = reinterpret_cast<Ellipse3D*>(&owner);
    box.BuildModel(&first, nullptr, -1);
    EXPECT_EQ(nullptr, first);
}
