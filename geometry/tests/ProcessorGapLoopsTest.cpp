/*
 * Runs IslandProcessor::CloseGapsAndLoops over small hand-made contours and compares the elements
 * that are left with worked coordinates. The fixture registers a seam with an allowance of 12 in
 * the shared database, and SeamSection builds Sections that refer to it by number, so a Section
 * has to be made after SetUp and used before TearDown. The processor edits the Island in place.
 * Each check therefore collects the elements again after the call, because an element may have
 * been shortened, extended or removed.
 */
#include "testing/VokTest.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/profile/processor/IslandProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Compares each axis separately and strictly, so a point off by exactly 1e-6 does not match.
bool Near(const Point2D& p, double x, double y)
{
    return std::fabs(p.X() - x) < 1e-6 && std::fabs(p.Y() - y) < 1e-6;
}

// Lists the contour in cursor order. Next answers non-zero when the round is complete, which ends
// the loop after the last element.
std::vector<Def*> Elements(Island& island)
{
    std::vector<Def*> out;
    ElementCursor c(IslandProcessor::ContourFilter, &island);
    // The loop body reads Current before its first test, so an Island without elements has to
    // leave here.
    if (!c.IsValid())
        return out;
    do
        out.push_back(c.Current());
    while (!c.Next());
    return out;
}

// Lines given by their two ends, in one seam Section whose allowance is on.
class GapLoops : public ::testing::Test
{
protected:
    // The number AddEntry returns is the only link between the seam and the Sections; SetSeam
    // takes the number, not the pointer.
    void SetUp() override
    {
        SeamInfo* seam = new SeamInfo(u"GL");
        seam->allowance1 = 12;
        seamNumber = VokDatabase::Get()->seams.AddEntry(seam);
    }
    void TearDown() override { VokDatabase::Get()->seams.RemoveEntry(seamNumber); }

    // Each inner list is x1, y1, x2, y2, and the lists follow the direction of travel, since the
    // end of one line and the start of the next form a junction.
    Section* SeamSection(const std::vector<std::vector<double>>& lines)
    {
        Section* s = new Section(u"CT1", 1);
        s->SetSeam(seamNumber, 0, 1, 1, 0);
        s->allowanceOn = 1;
        for (const std::vector<double>& l : lines)
            s->InsertElement(new LineDef(l[0], l[1], l[2], l[3], 0));
        return s;
    }

    // Kept from SetUp so that TearDown removes exactly this entry and the shared database does not
    // carry it into other tests.
    int32_t seamNumber = 0;
};

} // namespace

TEST_F(GapLoops, ShortGapsAreClosedByExtendingBothNeighbours)
{
    // 40 x 30 with two corners left open: one by 1 (closed), one by 25 (too far)
    Island island(Island::Outer);
    island.InsertSection(SeamSection({{0, 0, 0, 29}, {1, 30, 40, 30}, {40, 30, 40, 25},
                                      {40, 0, 0, 0}}));
    // Confirms that the seam number and allowanceOn really yield 12 before the results below are
    // judged by it.
    ASSERT_EQ(12, island.SectionAt(0)->GetActiveEdgeAllowance(false, 0));
    IslandProcessor p;
    p.island = &island;
    EXPECT_EQ(1, p.CloseGapsAndLoops(nullptr, 1, 0, 0));
    std::vector<Def*> e = Elements(island);
    ASSERT_EQ(4u, e.size());
    // The carriers x = 0 and y = 30 cross at (0, 30), so the first line grows from 29 to 30 and
    // the second starts at 0 instead of 1.
    EXPECT_TRUE(Near(e[0]->EndPoint(), 0, 30));
    EXPECT_TRUE(Near(e[1]->StartPoint(), 0, 30));
    EXPECT_TRUE(Near(e[2]->EndPoint(), 40, 25));
    EXPECT_TRUE(Near(e[3]->StartPoint(), 40, 0));
}

TEST_F(GapLoops, ALoopCrossingTwoElementsOnIsCutOut)
{
    // the first line runs past a step back whose next line crosses it at (40, 0)
    Island island(Island::Outer);
    // The step back from (60, 2) to (40, 2) is the only element inside the loop. Cutting it out
    // leaves four of five, with the first line shortened from 60 to 40 and the third starting at y
    // 0 instead of 2.
    island.InsertSection(SeamSection({{0, 0, 60, 0}, {60, 2, 40, 2}, {40, 2, 40, -30},
                                      {40, -30, 0, -30}, {0, -30, 0, 0}}));
    IslandProcessor p;
    p.island = &island;
    EXPECT_EQ(1, p.CloseGapsAndLoops(nullptr, 1, 0, 0));
    std::vector<Def*> e = Elements(island);
    ASSERT_EQ(4u, e.size());
    EXPECT_TRUE(Near(e[0]->EndPoint(), 40, 0));
    EXPECT_TRUE(Near(e[1]->StartPoint(), 40, 0));
    EXPECT_TRUE(Near(e[1]->EndPoint(), 40, -30));
    // The modulo pairs the last element with the first, so the closing junction is checked too.
    for (size_t i = 0; i < e.size(); ++i)
        EXPECT_TRUE(Near(e[i]->EndPoint(), e[(i + 1) % e.size()]->StartPoint().X(),
                         e[(i + 1) % e.size()]->StartPoint().Y()));
}

// Uses the same 1 by 1 corner gap that is closed in the first test, so the end staying at 29 is
// due to the switch or the flag alone.
TEST_F(GapLoops, NoAllowanceOrFlaggedNeighboursLeaveTheJunctionAlone)
{
    Island island(Island::Outer);
    island.InsertSection(SeamSection({{0, 0, 0, 29}, {1, 30, 40, 30}, {40, 30, 40, 0},
                                      {40, 0, 0, 0}}));
    IslandProcessor p;
    p.island = &island;
    island.SectionAt(0)->allowanceOn = 0;
    p.CloseGapsAndLoops(nullptr, 1, 0, 0);
    EXPECT_TRUE(Near(Elements(island)[0]->EndPoint(), 0, 29));

    island.SectionAt(0)->allowanceOn = 1;
    // Only the second neighbour is flagged; one flagged side is enough to keep the junction open.
    Elements(island)[1]->UseFlag |= Def::FlagInvalid;
    p.CloseGapsAndLoops(nullptr, 1, 0, 0);
    EXPECT_TRUE(Near(Elements(island)[0]->EndPoint(), 0, 29));

    Island empty(Island::Outer);
    p.island = &empty;
    // An Island without Sections counts as success.
    EXPECT_EQ(1, p.CloseGapsAndLoops(nullptr, 1, 0, 1));
}

TEST_F(GapLoops, OnlyCrossSectionsLetsTheBackwardSearchPassTheSectionBefore)
{
    // C crosses e at (15, 15); C lies two places back from the open junction
    // d-e, in the Section before d's. The closing side is cut into eight
    // pieces so that the search looks three places each way.
    struct Case {
        // With 1, e is joined to C: the connector and d drop out, and 12 elements become 10. With
        // 0 only e drops out, leaving 11.
        int32_t crossSections;
        size_t count;
        double cEndX, cEndY;
        // Read only when crossSections is 0, so the zeros in the first row are fillers.
        double dEndX, dEndY;
    } cases[] = {{1, 10, 15, 15, 0, 0}, {0, 11, 20, 20, 0, 25}};
    for (const Case& c : cases) {
        Island island(Island::Outer);
        island.InsertSection(SeamSection({{0, 0, 20, 20}, {20, 20, 20, 25}}));
        std::vector<std::vector<double>> rest = {{20, 25, 16, 25}, {17, 15, 0, 15}};
        // Eight steps of 1.875 lead down x = 0 from 15 to 0, back to the start of C.
        for (int k = 0; k < 8; ++k)
            rest.push_back({0, 15 - 1.875 * k, 0, 15 - 1.875 * (k + 1)});
        island.InsertSection(SeamSection(rest));
        IslandProcessor p;
        p.island = &island;
        EXPECT_EQ(1, p.CloseGapsAndLoops(nullptr, 1, 0, c.crossSections));
        std::vector<Def*> e = Elements(island);
        ASSERT_EQ(c.count, e.size()) << c.crossSections;
        EXPECT_TRUE(Near(e[0]->EndPoint(), c.cEndX, c.cEndY)) << c.crossSections;
        if (c.crossSections) {
            EXPECT_TRUE(Near(e[1]->StartPoint(), 15, 15));
            EXPECT_TRUE(Near(e[1]->EndPoint(), 0, 15));
        } else {
            // the cheaper join of d with the closing side cuts e out instead
            EXPECT_TRUE(Near(e[2]->EndPoint(), c.dEndX, c.dEndY));
            EXPECT_TRUE(Near(e[3]->StartPoint(), 0, 25));
        }
    }
}
