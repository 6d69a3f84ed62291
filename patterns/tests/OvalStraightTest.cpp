/*
 * Tests OvalStraightElement directly, without an item, on the flat parts it develops: x runs along
 * the length and y round the girth. An element is constructed with its profile, DevelopStraight
 * lays it out from the seam, and SplitAtSeams or CutHole then works on that layout. The seam
 * argument is either an angle in degrees or one of the position codes 1000 to 1002. The last
 * checks cover the choice between a round and an oval element for a given profile.
 */
#include "testing/VokTest.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/tests/ElementTestOwner.h"
#include "testing/patternbench/PatternBench.h"

namespace {

const double kOvPi = 3.14159265358979323846;

// Gives the first outer contour, still held by the part, or null for a null part or one without
// such a contour.
Island* OvOuter(Part* part)
{
    for (int32_t i = 0; part && i < part->Count(); ++i)
        if (Island* island = part->IslandAt(i))
            if (island->cutSide == Island::Outer)
                return island;
    return nullptr;
}

Box2D OvBox(Island& island)
{
    // Dropped first so that the bounds are measured from the contour as it now stands, not taken
    // from an earlier box.
    island.ClearBoxCache(1);
    Box2D box;
    island.GetBounds(box, 0);
    return box;
}

// The girth positions of the V-notches on the start edge (x = 0): a notch
// sits at the end of the line before it.
std::vector<double> OvStartNotches(Part* part)
{
    std::vector<double> out;
    Island* outer = OvOuter(part);
    // Kept outside both loops, so a notch that opens a section still gets the end of the last line
    // in the section before.
    Point2D at;
    for (int32_t s = 0; outer && s < outer->Count(); ++s) {
        Section* section = outer->SectionAt(s);
        for (int32_t e = 0; section && e < section->Count(); ++e) {
            Def* element = section->ElementAt(e);
            if (!element)
                continue;
            // Notches on the far edge, at x = 1000, fail the x test and are left out, so each
            // profile joint is listed once.
            if (element->kind == Def::KindLine)
                at = element->EndPoint();
            else if (element->kind == Def::KindVNotch && std::fabs(at.X()) < 1e-6)
                out.push_back(at.Y());
        }
    }
    return out;
}

class OvalStraightTest : public ElementOwnerTest
{
protected:
    void SetUp() override
    {
        // An override does not run the base's set-up by itself, and p is used right after it.
        ElementOwnerTest::SetUp();
        p->AddItemSeam(1, 2, u"S", -1);
    }

    // The length is fixed at 1000. A radius of -1 gives semicircular ends, and keep = 1 leaves
    // width and depth in the order given.
    std::unique_ptr<OvalStraightElement> Body(double w, double d, double r = -1,
                                              int32_t keep = 0)
    {
        return std::unique_ptr<OvalStraightElement>(
            new OvalStraightElement(p, w, d, 1000, 0, 0, nullptr, r, nullptr, keep));
    }
};

TEST_F(OvalStraightTest, RunsAndNotchesFollowTheProfile)
{
    const double q150 = 150 * kOvPi / 2, q50 = 50 * kOvPi / 2;
    struct Case
    {
        const char* what;
        double w, d, r;
        double girth;
        std::vector<double> notches;
    };
    // Seam 1001 lies in the middle of a major flat. For 600 x 300 that flat is 600 - 300 = 300
    // long, so the first notch comes at 150, the next after two quarter arcs of 235.62 at 621.24,
    // then 921.24 and 1392.48; the last 150 closes the girth of 1542.48. With radius 50 the flats
    // are 500 and 200, and the first notch comes at 250.
    const Case cases[] = {
        {"flat oval: no notch where two quarter arcs meet", 600, 300, -1, 4 * q150 + 600,
         {150, 150 + 2 * q150, 450 + 2 * q150, 450 + 4 * q150}},
        {"rounded rectangle: a notch after every run", 600, 300, 50, 4 * q50 + 1000 + 400,
         {250, 250 + q50, 450 + q50, 450 + 2 * q50, 950 + 2 * q50, 950 + 3 * q50,
          1150 + 3 * q50, 1150 + 4 * q50}},
        {"a circle has none", 400, 400, -1, 400 * kOvPi, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = Body(c.w, c.d, c.r);
        EXPECT_NEAR(c.girth, body->girth, 1e-9);
        body->DevelopStraight(nullptr, 1001, 1, 0, 0, 0);
        ASSERT_EQ(1, body->GetPartCount());
        Box2D box = OvBox(*OvOuter(body->GetPart(0)));
        EXPECT_NEAR(c.girth, box.MaxY() - box.MinY(), 1e-6);
        EXPECT_NEAR(1000, box.MaxX() - box.MinX(), 1e-6);
        const std::vector<double> found = OvStartNotches(body->GetPart(0));
        // Stops the case on a different count, since the loop below indexes both lists together.
        ASSERT_EQ(c.notches.size(), found.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(c.notches[i], found[i], 1e-6) << i;
    }

    // Kept orientation: the major flat runs along the larger size, the depth.
    auto standing = Body(300, 600, -1, 1);
    EXPECT_DOUBLE_EQ(300, standing->profileWidth);
    EXPECT_DOUBLE_EQ(600, standing->profileDepth);
    EXPECT_DOUBLE_EQ(300, standing->majorFlat);
    EXPECT_DOUBLE_EQ(0, standing->minorFlat);
    EXPECT_TRUE(standing->IsDeeperThanWide());

    // A seam at 45 degrees: the first run is the rest of the quarter arc.
    auto angled = Body(600, 300);
    // The seam halves a quarter arc of 235.62, so the first and the last run are 117.81 each, with
    // the whole flat of 300 following the first.
    angled->DevelopStraight(nullptr, 45, 1, 0, 0, 0);
    EXPECT_NEAR(q150 - 150 * kOvPi / 4, angled->runs[0], 1e-9);
    EXPECT_NEAR(300, angled->runs[1], 1e-9);
    EXPECT_NEAR(150 * kOvPi / 4, angled->lastRun, 1e-9);
}

TEST_F(OvalStraightTest, PanelsAndHolesFollowTheSeam)
{
    const double q = 150 * kOvPi / 2, g = 4 * q + 600;
    struct Case
    {
        double seam;
        int32_t panels;
        std::vector<double> heights;
    };
    // The heights add up to the girth in each row. Code 1000 puts the seams at the ends of the
    // flats, so arcs of 471.24 alternate with flats of 300; the other two rows divide the girth
    // evenly.
    const Case cases[] = {
        {1002, 4, {g / 4, g / 4, g / 4, g / 4}},
        {1000, 4, {2 * q, 300, 2 * q, 300}},
        {1001, 2, {g / 2, g / 2}},
    };
    DevelopPasser passer;
    passer.AddEdgeCode(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seam);
        auto body = Body(600, 300);
        body->DevelopStraight(&passer, c.seam, c.panels, 0, 0, 1);
        // Must follow DevelopStraight, as it cuts the layout made there into the panels counted
        // below.
        body->SplitAtSeams();
        ASSERT_EQ(int32_t(c.heights.size()), body->GetPartCount());
        for (int32_t i = 0; i < body->GetPartCount(); ++i) {
            Box2D box = OvBox(*OvOuter(body->GetPart(i)));
            EXPECT_NEAR(c.heights[size_t(i)], box.MaxY() - box.MinY(), 1e-6) << i;
        }
    }

    // With the seam at 0 degrees a hole at 90 lies a quarter arc round the
    // girth; one at 270 three quarter arcs and the major flat.
    const double angles[2] = {90, 270};
    const double expected[2] = {q, 3 * q + 300};
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(angles[k]);
        auto body = Body(600, 300);
        body->DevelopStraight(nullptr, 0, 1, 0, 0, 0);
        std::unique_ptr<HoleOnFlat> hole(new HoleOnFlat(p, 40, 40, 1, 0));
        std::unique_ptr<Island> island(hole->BuildIsland(0));
        // The hole is looked up again in the part as its inner contour, so the check measures what
        // was really cut. At 270 degrees its centre is expected at 3 * 235.62 + 300 = 1006.86.
        body->CutHole(island.get(), 500, 0, angles[k]);
        Island* found = nullptr;
        for (int32_t i = 0; i < body->GetPart(0)->Count(); ++i)
            if (body->GetPart(0)->IslandAt(i)->cutSide == Island::Inner)
                found = body->GetPart(0)->IslandAt(i);
        ASSERT_TRUE(found);
        Box2D box = OvBox(*found);
        EXPECT_NEAR(expected[k], (box.MinY() + box.MaxY()) / 2, 1e-6);
        EXPECT_NEAR(500, (box.MinX() + box.MaxX()) / 2, 1e-6);
    }

    // Starts at -1, so the 0 expected below proves that the call wrote it. Equal sizes give a
    // round element unless the flag before the last argument is 1, which keeps the oval one.
    int32_t oval = -1;
    std::unique_ptr<StraightElement> round(
        MakeStraightElementForProfile(p, 300, 300, 500, 0, 0, 0, &oval));
    EXPECT_EQ(0, oval);
    EXPECT_TRUE(round->IsRound());
    std::unique_ptr<StraightElement> forced(
        MakeStraightElementForProfile(p, 300, 300, 500, 0, 0, 1, &oval));
    EXPECT_EQ(1, oval);
    EXPECT_FALSE(forced->IsRound());
}

} // namespace
