/*
 * Checks branches set on a round body: their derived sizes, whether they fit, the ends they build
 * and the flat parts and hole they develop into. The body's axis runs along X, and an unturned
 * branch (rotation 90) stands on +Y. MakeEnds and BuildBranch hand out DuctEnds that the caller
 * must delete, so the tests put them straight into unique_ptrs. The root end, where the branch
 * meets the body, ties the tests together: it is compared with the cylinder, with the free end and
 * with the outline of the hole.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "estimating/LatheCutInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnCirc.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kBrPi = 3.14159265358979323846;

// Adds the straight distances between neighbouring points. The step from the last point back to
// the first is not added, so the sum is the whole way round only if the ring repeats its first
// point at the end. Fewer than two points give 0.
double BrRingLength(const DuctEnd& end)
{
    double sum = 0;
    for (int32_t i = 0; i + 1 < end.Count(); ++i)
        sum += end.GetPoint(i).DistanceTo(end.GetPoint(i + 1));
    return sum;
}

using BranchOnCircTest = ElementOwnerTest;

TEST_F(BranchOnCircTest, SizesFootprintAndRefusedAngles)
{
    struct Case
    {
        double diameter, angle, offset, rotation;
        double footprint, around;
    };
    // The footprint is the length taken up along the body, diameter / sin(angle): 200 at 45
    // degrees covers 282.84. In the last case the offset equals the body's radius of 300, which
    // moves the foot a quarter turn, from 120 to 30.
    const Case cases[] = {
        {200, 90, 0, 90, 200, 90},
        {200, 45, 0, 90, 200 / std::sin(kBrPi / 4), 90},
        {200, 90, 300, 120, 200, 30},   // on the body's side: rotation - 90
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle + c.offset);
        CircBranchElement branch(p, 600, c.diameter, 300, c.angle, 100, c.offset, c.rotation, 0,
                                 0, 0);
        EXPECT_NEAR(c.footprint, branch.footprint, 1e-9);
        EXPECT_NEAR(c.around, branch.aroundAngle, 1e-9);
        EXPECT_EQ(1, branch.kind);
    }
    OvalBranchElement oval(p, 600, 300, 150, 300, 90, 100, 0, 90, 0, 0, 0, 0);
    // The corner radius is half the smaller side, 150 / 2 = 75; taking two of them off each side
    // leaves flats of 300 - 150 = 150 and 150 - 150 = 0.
    EXPECT_DOUBLE_EQ(75, oval.cornerRadius);
    EXPECT_DOUBLE_EQ(150, oval.widthFlat);
    EXPECT_DOUBLE_EQ(0, oval.depthFlat);

    // Along the body the branch has no footprint: it is refused.
    for (double a : {0.0, 180.0, -10.0}) {
        SCOPED_TRACE(a);
        // The sine is zero at 0 and 180 degrees, so the footprint cannot come from dividing by it,
        // yet it must stay finite. An angle of -10 has a usable sine and is refused all the same.
        CircBranchElement flat(p, 600, 200, 300, a, 100, 0, 90, 0, 0, 0);
        EXPECT_TRUE(flat.IsRefused());
        EXPECT_TRUE(std::isfinite(flat.footprint));
        DuctEnd* root = nullptr;
        // A refused branch reports failure here and develops no parts, even when it is called with
        // null arguments.
        EXPECT_FALSE(flat.MakeEnds(&root, nullptr, 0, Point3D(), nullptr));
        flat.DevelopBranch(nullptr, nullptr);
        EXPECT_EQ(0, flat.GetPartCount());
    }
}

TEST_F(BranchOnCircTest, FitsOnBodyJudgesTheOffsetBySize)
{
    CircStraightElement body(p, 400, 1000, 50, 0, nullptr);
    struct Case
    {
        const char* what;
        double diameter, position, offset;
        int32_t ignore, extensions, fits;
    };
    // Across the body the test is offset plus branch radius against the body's radius of 200: 0 +
    // 100 fits, 150 + 100 does not, nor does a radius of 250 on the centre line. Along it, a
    // position of -20 begins before the body and passes only if the length is ignored or
    // extensions count.
    const Case cases[] = {
        {"on top", 200, 100, 0, 0, 0, 1},
        {"deeper than the body", 500, 100, 0, 0, 0, 0},
        {"off the side", 200, 100, 150, 0, 0, 0},
        {"off the other side", 200, 100, -150, 0, 0, 0},
        {"before the start", 200, -20, 0, 0, 0, 0},
        {"before the start, length ignored", 200, -20, 0, 1, 0, 1},
        {"before the start, on the extension", 200, -20, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircBranchElement branch(p, 400, c.diameter, 300, 90, c.position, c.offset, 90, 0, 0, 0);
        EXPECT_EQ(c.fits, branch.FitsOnBody(&body, c.ignore, c.extensions));
    }
    // A short branch set well off the centre line sinks below the body on
    // its far side whichever side it is on.
    for (double o : {90.0, -90.0}) {
        SCOPED_TRACE(o);
        CircBranchElement branch(p, 400, 20, -20, 90, 100, o, 90, 0, 0, 0);
        EXPECT_EQ(0, branch.FitsOnBody(&body, 0, 0));
    }
}

TEST_F(BranchOnCircTest, RootLiesOnTheBodyAndTheFrameTurnsWithRotation)
{
    struct Case
    {
        double angle, offset;
    };
    const Case cases[] = {{90, 0}, {60, 0}, {90, 80}, {120, -60}};
    const double r = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle * 1000 + c.offset);
        CircBranchElement branch(p, 2 * r, 200, 400, c.angle, 250, c.offset, 90, 0, 0, 0);
        DuctEnd* rootMade = nullptr;
        DuctEnd* freeMade = nullptr;
        ASSERT_TRUE(branch.MakeEnds(&rootMade, &freeMade, 0, Point3D(), nullptr));
        std::unique_ptr<DuctEnd> root(rootMade), free(freeMade);
        // Equal counts matter because point i of one end is paired with point i of the other
        // below.
        ASSERT_EQ(free->Count(), root->Count());
        for (int32_t i = 0; i < root->Count(); ++i) {
            const Point3D q = root->GetPoint(i);
            EXPECT_NEAR(r, std::hypot(q.y, q.z), 1e-6) << i;
            // Each point lies on the branch's generator through its free point.
            const Point3D g = free->GetPoint(i).Minus(q);
            // The branch runs along (cos a, sin a), so this cross product is zero when the step
            // between the paired points has that direction. At 90 degrees it reduces to g.x = 0.
            EXPECT_NEAR(0, std::fabs(g.x * std::sin(c.angle * kBrPi / 180) -
                                     g.y * std::cos(c.angle * kBrPi / 180)),
                        1e-6) << i;
        }
    }

    // Rotation 90 stands the branch on +Y, 0 turns it onto +Z, 180 onto -Z.
    const double rotations[3] = {90, 0, 180};
    const Point3D ups[3] = {Point3D(0, 1, 0), Point3D(0, 0, 1), Point3D(0, 0, -1)};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(rotations[k]);
        CircBranchElement branch(p, 2 * r, 200, 400, 90, 250, 0, rotations[k], 0, 0, 0);
        DuctEnd* freeMade = nullptr;
        BuildBranchArgs args;
        args.noModel = 1;
        // Asks for the ends in the turned position, so that the rotation shows in the free end's
        // centre; no model is needed for that.
        args.turnEnds = 1;
        args.freeEnd = &freeMade;
        branch.BuildBranch(args);
        std::unique_ptr<DuctEnd> free(freeMade);
        ASSERT_TRUE(free);
        // The position marks the near edge of the footprint, so the centre is at 250 + 200 / 2 =
        // 350. The length counts from the body's surface, which puts the free end 300 + 400 = 700
        // from the axis.
        const Point3D expected = Point3D(350, 0, 0).Plus(ups[k].Times(r + 400));
        EXPECT_NEAR(0, free->Centre.DistanceTo(expected), 1e-6);
    }
}

TEST_F(BranchOnCircTest, BranchAndItsHoleMeetEdgeForEdge)
{
    struct Case
    {
        double angle, offset;
        int32_t seams;
    };
    const Case cases[] = {{90, 0, 1}, {60, 0, 2}, {90, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle * 1000 + c.offset);
        CircBranchElement branch(p, 800, 300, 500, c.angle, 200, c.offset, 90, 0, 0, 0);
        branch.SetSeamPositions(0, c.seams, -1);
        DevelopPasser passer;
        passer.AddEndNumber(0);
        branch.DevelopBranch(&passer, nullptr);
        // One part comes out for each seam.
        ASSERT_EQ(c.seams, branch.GetPartCount());
        EXPECT_EQ("", FaultText(CheckParts(branch.parts, DevelopmentCheckInput())));
        // The cast also gives null when there is no cut at all. Only the branch made in one piece
        // is expected to carry a lathe cut.
        auto* lathe = dynamic_cast<LatheCutInfo*>(branch.GetPart(-1)->latheCut);
        EXPECT_EQ(c.seams == 1, lathe != nullptr);

        DuctEnd* rootMade = nullptr;
        // A null second argument asks for the root end alone.
        ASSERT_TRUE(branch.MakeEnds(&rootMade, nullptr, 0, Point3D(), nullptr));
        std::unique_ptr<DuctEnd> root(rootMade);
        std::unique_ptr<Island> hole(branch.MakeHoleIsland(nullptr, 0, 0));
        ASSERT_TRUE(hole);
        const double ring = BrRingLength(*root);
        // The ring is measured by chords through space and the hole on the flat sheet, where an
        // edge round the body comes out slightly longer, so the two agree only to within 0.2
        // percent.
        EXPECT_NEAR(ring, hole->GetLength(0), 0.002 * ring);
    }
}

} // namespace
