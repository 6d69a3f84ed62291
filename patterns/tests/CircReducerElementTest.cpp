#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>

#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PartPicture.h"

namespace {

class CircReducerElementTest : public ElementOwnerTest
{
protected:
    void SetUp() override
    {
        ElementOwnerTest::SetUp();
        p->AddItemSeam(1, 2, u"S", -1);
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEdgeCode(1);
        passer.AddEdgeCode(1);
    }

    std::unique_ptr<CircReducerElement> Cone(double d1, double d2, double l,
                                             double collar1 = 0, double collar2 = 0)
    {
        return std::unique_ptr<CircReducerElement>(new CircReducerElement(
            p, d1, d2, l, 0, 0, collar1, collar2, 1, 0, 90, 0));
    }

    DevelopPasser passer;
};

double CrFrustumArea(double d1, double d2, double l)
{
    const double r1 = d1 / 2, r2 = d2 / 2;
    return M_PI * (r1 + r2) * std::hypot(r1 - r2, l);
}

// Which bodies unfold radially.
TEST_F(CircReducerElementTest, OnlyConesOnOneAxisUnfoldRadially)
{
    struct Case
    {
        double d1, d2, o1, o2, angle;
        int32_t concentric, force, centres, coaxial;
    };
    const Case cases[] = {
        {600, 400, 0, 0, 90, 1, 0, 0, 1},
        {600, 400, 0, 0, 60, 1, 0, 0, 1},     // end B's angle only turns its start
        {600, 400, 0, 0, 90, 1, 1, 0, 0},     // triangulation asked for
        {500, 500, 0, 0, 90, 1, 0, 0, 0},     // a cylinder
        {600, 400, 100, 100, 90, 0, 0, 0, 1}, // offsets that centre end B
        {600, 400, 0, 0, 90, 0, 0, 0, 0},     // an eccentric reducer
        {600, 400, 0, 0, 90, 0, 0, 1, 0},     // centre given
    };
    for (const Case& c : cases) {
        CircReducerElement body(p, c.d1, c.d2, 500, c.o1, c.o2, 0, 0, c.concentric, c.force,
                                c.angle, c.centres);
        EXPECT_EQ(c.coaxial, body.coaxial) << c.d1 << "/" << c.d2 << " " << c.o1;
    }
    auto cone = Cone(600, 400, 500);
    EXPECT_EQ(384, cone->GetPartTagFlags(0));
    EXPECT_EQ(0, cone->GetPartTagFlags(1));
    EXPECT_DOUBLE_EQ(250, cone->RadiusAt(250));
}

// Radial pieces: one sector, pieces round the girth, rings along the slant
// and gores of a pointed cone all cover the cone's surface, with closed
// contours and radial seams that pair up.
TEST_F(CircReducerElementTest, RadialPiecesCoverTheCone)
{
    struct Case
    {
        const char* name;
        double d1, d2, l;
        int32_t pieces, rings, parts;
    };
    const Case cases[] = {
        {"frustum", 600, 400, 500, 1, 1, 1},
        {"expanding", 300, 800, 400, 1, 1, 1},
        {"three pieces", 600, 400, 500, 3, 1, 3},
        {"rings", 600, 400, 500, 2, 3, 6},
        {"pointed", 600, 0, 500, 4, 1, 4},
        {"flat cone", 1000, 200, 20, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cone = Cone(c.d1, c.d2, c.l);
        cone->SetSplitAngles(30, c.pieces);
        cone->ringCount = c.rings;
        cone->Develop(&passer, 0, nullptr, 0, 1);
        ASSERT_NE(nullptr, cone->parts);
        EXPECT_EQ(c.parts, cone->parts->Count());
        DevelopmentCheckInput input;
        input.surfaceArea = CrFrustumArea(c.d1, c.d2, c.l);
        input.facetError = 1e-6;
        EXPECT_EQ("", FaultText(CheckParts(cone->parts, input)));
        double radial[2] = {0, 0};
        for (int32_t i = 0; i < cone->parts->Count(); ++i)
            for (const PartEdge& edge : OuterEdges(*cone->parts->At(i)))
                if (edge.kind == 2)
                    radial[edge.side == 0 ? 0 : 1] += edge.length;
        EXPECT_NEAR(radial[0], radial[1], 1e-6);
        std::string file = std::string("circ_reducer_") + c.name + ".png";
        for (char& ch : file)
            if (ch == ' ')
                ch = '_';
        EXPECT_TRUE(WritePartsPicture(cone->parts, file.c_str()));
    }
}

// A cylinder and an eccentric body go through the end developer; bodies of
// no length or size develop nothing.
TEST_F(CircReducerElementTest, OtherBodiesAreTriangulated)
{
    CircReducerElement cylinder(p, 400, 400, 600, 0, 0, 0, 0, 1, 0, 90, 0);
    cylinder.Develop(&passer, 0, nullptr, 0, 1);
    ASSERT_NE(nullptr, cylinder.parts);
    ASSERT_GT(cylinder.parts->Count(), 0);
    DevelopmentCheckInput input;
    input.surfaceArea = M_PI * 400 * 600;
    input.facetError = 0.01;
    EXPECT_EQ("", FaultText(CheckParts(cylinder.parts, input)));

    CircReducerElement eccentric(p, 600, 400, 500, 0, 0, 0, 0, 0, 0, 90, 0);
    eccentric.Develop(&passer, 0, nullptr, 0, 1);
    ASSERT_NE(nullptr, eccentric.parts);
    EXPECT_GT(eccentric.parts->Count(), 0);
    EXPECT_TRUE(WritePartsPicture(eccentric.parts, "circ_reducer_eccentric.png"));

    for (double l : {0.0, -100.0, double(NAN)}) {
        auto cone = Cone(600, 400, l);
        cone->Develop(&passer, 0, nullptr, 0, 1);
        EXPECT_TRUE(!cone->parts || cone->parts->Count() == 0) << l;
        CircReducerElement tube(p, 400, 400, l, 0, 0, 0, 0, 1, 0, 90, 0);
        tube.Develop(&passer, 0, nullptr, 0, 1);
        EXPECT_TRUE(!tube.parts || tube.parts->Count() == 0) << l;
    }
}

// The largest branch: as the stepping search finds it, for any size at
// once.
TEST_F(CircReducerElementTest, LargestBranchIsFoundWithoutSteppingThroughTheSize)
{
    auto cone = Cone(600, 400, 500);
    EXPECT_DOUBLE_EQ(50, cone->GetMaxBranchDiameter(100, 0, 16));
    EXPECT_DOUBLE_EQ(0, cone->GetMaxBranchDiameter(100, 90, 0));
    // The search from the radius at x down in steps of one millimetre.
    auto stepped = [](CircReducerElement& body, double x, double beta, int32_t n) {
        double r = body.RadiusAt(x);
        while (r > 0) {
            if (std::cos(2 * M_PI / n) * r <=
                body.RadiusAt(std::sin(2 * M_PI / n) * r / std::sin(beta * M_PI / 180) + x))
                break;
            r -= 1;
        }
        return 2 * r;
    };
    for (double beta : {90.0, 45.0, 20.0})
        for (double x : {0.0, 250.0, 480.0})
            EXPECT_NEAR(stepped(*cone, x, beta, 16), cone->GetMaxBranchDiameter(x, beta, 16),
                        1e-6)
                << beta << " at " << x;
    auto huge = Cone(2e9, 1e9, 1e6);
    const double d = huge->GetMaxBranchDiameter(0, 60, 64);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_GT(d, 0);
}

// A twist turns both end profiles about the axis and keeps their centres.
TEST_F(CircReducerElementTest, TwistTurnsTheEndsAboutTheAxis)
{
    auto cone = Cone(600, 400, 500);
    cone->PositionEnds(Point3D(0, 0, 0), 16, 0, 0, 0, 0);
    ASSERT_TRUE(cone->endA && cone->endB);
    const Point3D a0 = cone->endA->GetPoint(0), b0 = cone->endB->GetPoint(0);
    cone->PositionEnds(Point3D(0, 0, 0), 16, 0, 0, 0, 90);
    const Point3D a1 = cone->endA->GetPoint(0), b1 = cone->endB->GetPoint(0);
    EXPECT_NEAR(0, cone->endA->Centre.x, 1e-9);
    EXPECT_NEAR(500, cone->endB->Centre.x, 1e-9);
    // Point 0 of each ring has turned a quarter about the axis.
    EXPECT_NEAR(0, a0.y * a1.y + a0.z * a1.z, 1e-6);
    EXPECT_NEAR(0, b0.y * b1.y + b0.z * b1.z, 1e-6);
    EXPECT_NEAR(a0.x, a1.x, 1e-9);
    EXPECT_NEAR(300, std::hypot(a1.y, a1.z), 1e-6);
}

// The body and its collars in 3D cover the cone and the two collar tubes.
TEST_F(CircReducerElementTest, ConeBuildsWithItsCollars)
{
    auto cone = Cone(600, 400, 500, 50, 80);
    std::unique_ptr<Pattern3D> model(new Pattern3D());
    cone->BuildCone3D(Point3D(0, 0, 0), 0, model.get());
    const double expected = CrFrustumArea(600, 400, 500) + M_PI * 600 * 50 + M_PI * 400 * 80;
    EXPECT_NEAR(expected, ModelSurfaceArea(*model), expected * 0.01);
    // A seam line per split angle and the centre line through both collars.
    const int32_t before = model->Primitives().Count();
    cone->SetSplitAngles(0, 3);
    cone->AddSeamsAndCentreLines3D(model.get(), Point3D(0, 0, 0), 0);
    EXPECT_EQ(before + 3 + 3, model->Primitives().Count());
}

} // namespace

namespace {

// A hole turned to its girth angle on the sector lies inside it; one at the
// seam crosses an edge and comes in again at the other. Collars are
// recorded on the item.
TEST_F(CircReducerElementTest, HolesFollowTheGirthAndCollarsAreRecorded)
{
    auto cone = Cone(600, 400, 500, 40, 60);
    const int32_t collarsBefore = p->GetItem()->collars.Count();
    cone->Develop(&passer, 0, nullptr, 0, 1);
    ASSERT_EQ(1, cone->GetPartCount());
    EXPECT_EQ(collarsBefore + 2, p->GetItem()->collars.Count());

    std::unique_ptr<HoleOnFlat> hole(new HoleOnFlat(p, 80, 80, 1, 0));
    std::unique_ptr<Island> island(hole->BuildIsland(0));
    ASSERT_TRUE(island);
    const double middle = (cone->smallSlant + cone->largeSlant) / 2;
    island->Move(Point2D(-middle, 0));
    cone->AddIsland(*island, 180, 1);
    Part* part = cone->GetPart(0);
    ASSERT_EQ(2, part->Count());
    DevelopmentCheckInput input;
    input.surfaceArea = CrFrustumArea(600, 400, 500) - M_PI * 40 * 40;
    input.facetError = 1e-3;
    EXPECT_EQ("", FaultText(CheckParts(cone->parts, input)));
    EXPECT_TRUE(WritePartsPicture(cone->parts, "circ_reducer_hole.png"));

    cone->AddIsland(*island, 0, 1);
    EXPECT_EQ(4, part->Count());
}

} // namespace
