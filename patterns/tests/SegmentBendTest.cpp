/*
 * Checks gored bends in three stages: the angles and seam positions they work out, the flat parts
 * they develop, and the 3D model they build. The expected figures come from plain geometry, mainly
 * SbGoredArea, which gives the surface a bend must have however it is cut into parts. Develop
 * takes its settings through BendDevelopArgs and leaves its parts in the bend, while BuildInto
 * writes into a model the test owns. The last test turns to the flat development of a round branch
 * cut by a plane.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Box2D.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/SegmentBend.h"
#include "patterns/elements/round/BranchDev.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kSbPi = 3.14159265358979323846;

// Counts the islands of one side, passing over empty slots. A null part gives 0, because the loop
// condition tests it before asking for its count.
int32_t SbIslands(Part* part, int32_t side)
{
    int32_t n = 0;
    for (int32_t i = 0; part && i < part->Count(); ++i)
        if (part->IslandAt(i) && part->IslandAt(i)->cutSide == side)
            ++n;
    return n;
}

using SegmentBendTest = ElementOwnerTest;

TEST_F(SegmentBendTest, GoresSplitTheAngleAndFewGoresStayFinite)
{
    struct Case
    {
        int32_t gores;
        double half;
        std::vector<double> joints;   // start angles of gores 2..N
    };
    // The end gores are half gores, so the half angle is 90 / (gores - 1) / 2: five gores give 90
    // / 4 / 2 = 11.25. The first joint stands at that half angle and the next ones follow at twice
    // it: 11.25, 33.75, 56.25, 78.75. A count of 0 falls back to three gores.
    const Case cases[] = {
        {0, 22.5, {22.5, 67.5}},             // three gores
        {5, 11.25, {11.25, 33.75, 56.25, 78.75}},
        {2, 45, {45}},                        // one mitre joint, no middle gore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gores);
        CircSegmentBend bend(p, 200, 200, 100, 90, 0, 0, 0, c.gores, 0, 0, 0);
        EXPECT_DOUBLE_EQ(c.half, bend.halfGoreAngle);
        for (size_t k = 0; k < c.joints.size(); ++k)
            EXPECT_DOUBLE_EQ(c.joints[k], bend.GetGoreStartAngle(int32_t(k) + 2, 0));
        // With 1 as second argument the last gore answers for its far end, which must close the
        // full bend angle.
        EXPECT_DOUBLE_EQ(90, bend.GetGoreStartAngle(bend.Gores(), 1));
        // No step divides by N - 2 when there is no middle gore.
        for (double v : {bend.mitreRadiusStep, bend.radiusStep, bend.risePerGore, bend.depthStep})
            EXPECT_TRUE(std::isfinite(v));
    }

    // A bend of one gore, or of no piece round its girth, is refused.
    DevelopPasser passer;
    passer.AddEndNumber(0);
    CircSegmentBend single(p, 200, 200, 100, 90, 0, 0, 0, 1, 0, 0, 0);
    BendDevelopArgs args;
    args.passer = &passer;
    single.Develop(args);
    EXPECT_EQ(0, single.GetPartCount());
    // Four gores are acceptable in themselves, so the piece count of 0 set below is the sole
    // reason for refusal.
    CircSegmentBend none(p, 200, 200, 100, 90, 0, 0, 0, 4, 0, 0, 0);
    args.pieceCount = 0;
    none.Develop(args);
    EXPECT_EQ(0, none.GetPartCount());
}

TEST_F(SegmentBendTest, SeamPositionsByAngleAndByCode)
{
    CircSegmentBend round(p, 200, 200, 100, 90, 0, 0, 0, 5, 0, 0, 0);
    round.facetCount = 24;
    round.SetPieceOptions(2, 0, 0, 0, 24);
    round.SetSeamPositions(0, -1, 0, 0);
    ASSERT_EQ(2, round.seamPositions.Count());
    EXPECT_EQ(0, round.seamPositions.At(0));
    EXPECT_EQ(16, round.seamPositions.At(1));
    // Gore by gore the same seams are counted from the other end of the 24 facets: 24 - 0 = 24 and
    // 24 - 16 = 8.
    round.goreByGore = 1;
    round.SetSeamPositions(0, -1, 0, 0);
    EXPECT_EQ(24, round.seamPositions.At(0));
    EXPECT_EQ(8, round.seamPositions.At(1));

    struct Case
    {
        double w, d;
        int32_t code, start;
    };
    // Code 3 appears with both proportions because its start point depends on which axis is
    // longer: 15 for the deep oval, 9 for the wide one.
    const Case cases[] = {{400, 200, 2, 8}, {200, 400, 3, 15}, {400, 200, 3, 9}};
    for (const Case& c : cases) {
        // Code and width make a distinct number for each row: 2400, 3200 and 3400.
        SCOPED_TRACE(c.code * 1000 + c.w);
        OvalSegmentBend oval(p, c.w, c.d, c.w, c.d, 100, 90, 0, 0, 0, 5, 0, -1, -1);
        oval.facetCount = 24;
        oval.SetPieceOptions(1, c.code, 0, 0, 24);
        oval.SetSeamPositions(0, -1, 0, 0);
        EXPECT_EQ(c.start, oval.seamStartPoint);
    }
}

// The surface of a gored bend: its girth times the length of its centre
// line, mitre to mitre, and the two extensions.
double SbGoredArea(double d, double throat, double angle, int32_t gores, double ext)
{
    // Half a gore's angle in degrees. The division needs at least two gores.
    const double h = angle / (gores - 1) / 2;
    const double centre = throat + d / 2;
    // A mitre plane takes off one side of the tube what it adds on the other, so girth times
    // centre line is exact. Each of the gores - 1 joints has a tangent length on both sides. For
    // five gores, diameter 200, throat 150 and extensions of 50: 2 x 4 x 250 x tan 11.25 is about
    // 397.8, plus 100, times a girth of 628.3.
    return kSbPi * d * (2 * (gores - 1) * centre * std::tan(h * kSbPi / 180) + 2 * ext);
}

TEST_F(SegmentBendTest, DevelopedGoresCoverTheBendSurface)
{
    struct Case
    {
        const char* what;
        int32_t gores, byGore, pieces;
        int32_t parts;
    };
    // Gore by gore the part count is gores times pieces, 4 x 2 = 8 in the second row; as strips it
    // is the piece count alone, whatever the number of gores.
    const Case cases[] = {
        {"gore by gore", 5, 1, 1, 5},
        {"gore by gore, two pieces each", 4, 1, 2, 8},
        {"one strip", 5, 0, 1, 1},
        {"strips of two pieces", 3, 0, 2, 2},
    };
    DevelopPasser passer;
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    passer.AddEndNumber(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CircSegmentBend bend(p, 200, 200, 150, 90, 50, 50, 0, c.gores, 0, 0, 0);
        BendDevelopArgs args;
        args.passer = &passer;
        args.goreByGore = c.byGore;
        args.pieceCount = c.pieces;
        bend.Develop(args);
        ASSERT_EQ(c.parts, bend.GetPartCount());
        DevelopmentCheckInput input;
        input.surfaceArea = SbGoredArea(200, 150, 90, c.gores, 50);
        input.facetError = 0.002;
        EXPECT_EQ("", FaultText(CheckParts(bend.parts, input)));
        if (!c.byGore && c.pieces == 1) {
            // The strip holds a cut between every two gores.
            EXPECT_EQ(c.gores - 1, SbIslands(bend.GetPart(0), Island::Central));
            Box2D box;
            for (int32_t i = 0; i < bend.GetPart(0)->Count(); ++i) {
                Island* island = bend.GetPart(0)->IslandAt(i);
                if (island->cutSide == Island::Outer) {
                    // The cached box is dropped first so that the bounds come from the outline as
                    // it now stands.
                    island->ClearBoxCache(1);
                    island->GetBounds(box, 0);
                }
            }
            // A single strip wraps the whole duct, so its width is the full girth, 200 pi.
            EXPECT_NEAR(kSbPi * 200, box.MaxX() - box.MinX(), 1e-6);
        }
    }
}

TEST_F(SegmentBendTest, ModelSkinsEveryGoreAndKeepsItsJoints)
{
    CircSegmentBend bend(p, 200, 200, 150, 90, 0, 0, 0, 5, 0, 0, 0);
    bend.keepJoints = 1;
    bend.keepCentres = 1;
    std::unique_ptr<Pattern3D> model(new Pattern3D(p));
    BendModelArgs args;
    args.facetCount = 48;
    bend.BuildInto(model.get(), args);
    // Five gores have four joints between them and two ends, which makes six.
    ASSERT_EQ(6, bend.joints.Count());
    ASSERT_EQ(6, bend.centres.Count());
    const double area = ModelSurfaceArea(*model);
    // A regular polygon of 48 sides inscribed in a circle is about 0.07 % short in girth, well
    // inside the 0.5 % allowed here.
    EXPECT_NEAR(SbGoredArea(200, 150, 90, 5, 0), area, 0.005 * area);
    // The end joint stands at the bend angle, the last centre on the arc.
    const Point3D last = bend.centres.At(5);
    // The centre line has radius 150 + 200 / 2 = 250 about the point x = 250, y = 0.
    EXPECT_NEAR(250, std::hypot(last.x - 250, last.y), 1e-6);
    // Across a gore axis the section is as deep as the duct.
    EXPECT_NEAR(200, bend.GetSectionDepthAt(0, 1e-3), 1e-3);
    Point3D hit;
    // The line at y = 50 crosses the bend near its start. The one at y = -50 passes below the
    // start, where a bend without extensions has no centre line.
    EXPECT_TRUE(bend.HitsCentreLine(Point3D(-300, 50, 0), Point3D(300, 50, 0), &hit));
    EXPECT_NEAR(50, hit.y, 1e-9);
    EXPECT_FALSE(bend.HitsCentreLine(Point3D(-300, -50, 0), Point3D(300, -50, 0), &hit));
}

TEST_F(SegmentBendTest, OvalBendDevelopsItsCheeksApart)
{
    // Flat sides in the bend plane become two cheeks; the round sides the
    // two strips of the other pieces.
    OvalSegmentBend bend(p, 400, 200, 400, 200, 150, 90, 0, 0, 0, 4, 1, -1, -1);
    DevelopPasser passer;
    passer.AddEndNumber(0);
    BendDevelopArgs args;
    args.passer = &passer;
    bend.Develop(args);
    EXPECT_EQ(4, bend.pieceCount);
    ASSERT_EQ(4, bend.GetPartCount());
    // No surface area is set here, unlike in the round bend's check, so the input keeps its
    // defaults.
    DevelopmentCheckInput input;
    EXPECT_EQ("", FaultText(CheckParts(bend.parts, input)));
}

TEST(BranchDevTest, FlatCutHeightsAndSteps)
{
    RoundOnFlatDev dev(100, 45, 16);
    ASSERT_EQ(25, dev.heights.Count());
    // The plane at 45 degrees makes the height run from 0 to 100 x tan 45 = 100, with 50 half way.
    // The zeros at indexes missing from the loop below are fillers and are not compared.
    const double expected[25] = {0, 0, 0, 0, 0, 50, 50, 50, 0, 0, 0, 100, 100, 100,
                                 0, 0, 0, 50, 50, 50, 0, 0, 0, 0, 0};
    for (int32_t i : {0, 1, 5, 6, 7, 11, 12, 13, 17, 18, 19, 23, 24})
        EXPECT_NEAR(expected[i], dev.Height(i), 1e-9) << i;
    for (int32_t k = 1; k <= 24; ++k) {
        // Points at the quarters come in threes of equal height, joined by steps of no length. The
        // other 16 steps carry the whole girth: 16 x 100 pi / 16 = 100 pi, the width checked
        // below.
        const bool zero = k == 1 || k == 6 || k == 7 || k == 12 || k == 13 || k == 18 ||
                          k == 19 || k == 24;
        EXPECT_NEAR(zero ? 0 : kSbPi * 100 / 16, dev.GetStepLength(k), 1e-12) << k;
    }
    const Box2D box = dev.GetExtents();
    EXPECT_NEAR(kSbPi * 100, box.MaxX(), 1e-9);
    EXPECT_NEAR(100, box.MinY(), 1e-9);   // the greater height in the minimum corner
}

} // namespace
