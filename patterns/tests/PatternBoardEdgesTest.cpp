/*
 * Checks how a duct board pattern places its radial fold points and which tool heads the cutting
 * section of a board edge. Each test sets the static develop switches, fills the probe's board
 * worker or the item's connector list, calls one probe method and reads back the fold points or
 * the current section. The switches are shared by all patterns, so the fixture resets them before
 * and after each test. Connector ends have to be added before an end edge is asked for by its
 * number.
 */
#include "testing/VokTest.h"

#include "core/Point2D.h"
#include "database/ConnectorDatabase.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "core/UiText.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "patterns/base/Pattern.h"
#include "patterns/tests/ProbePattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

class BoardEdgesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p = new ProbeStraight(500);
        held = new BenchItem(p);
        item = held->GetItem();
        Pattern::developSwitches = Pattern::DevelopSwitches();
        bench.Database().GetCutTypeCode(cut, 0, 0);
        groove = bench.Database().takeOff.GetMachineText(0);
    }
    void TearDown() override
    {
        // The section is freed through p before held goes, and the pointer is nulled so that it
        // cannot be freed twice.
        delete p->currentSection;
        p->currentSection = nullptr;
        delete held;
        Pattern::developSwitches = Pattern::DevelopSwitches();
    }
    // An end on a connector entry of the name with a board edge value.
    void AddEnd(const VokText& name, double edgeValue)
    {
        // The entry goes into the bench's connector database and the end into the item's list.
        // Ends are numbered from 1 in the order of these calls.
        RectangularConnector* entry = new RectangularConnector(name.CStr());
        entry->endValue = edgeValue;
        ConnDef* end = new ConnDef(bench.Database().connectors.AddEntry(entry));
        end->endKind = 1;
        item->connectors.InsertAt(end, -1);
    }
    Section* Started(int32_t isEndEdge, int32_t end)
    {
        // Dropping the earlier section first means the result can only come from this call. The
        // pattern keeps the pointer, so a section returned earlier is dangling after the next
        // call.
        delete p->currentSection;
        p->currentSection = nullptr;
        p->StartBoardEdgeSection(isEndEdge, end);
        return p->currentSection;
    }

    BenchDatabase bench;
    ProbeStraight* p = nullptr;
    BenchItem* held = nullptr;
    ItemStruct* item = nullptr;
    VokText cut;
    VokText groove;
};

TEST_F(BoardEdgesTest, RadialFoldPointsSpreadAlongThePanel)
{
    DuctBoardWorker* worker = p->GetBoardWorker();
    ASSERT_NE(nullptr, worker);
    struct Case
    {
        int32_t fixed;
        double value, length;
        int32_t result;
    };
    // The value is a pitch when fixed is 0 and a number of pieces when it is 1. A zero gives one
    // piece either way.
    const Case cases[] = {
        {0, 30, 90, 3},    // pitch 30: the pen, 30 and 60
        {0, 200, 90, 1},   // pitch beyond twice the length: the pen alone
        {0, 0, 90, 1},     // no pitch: one piece
        {1, 4, 100, 4},    // a fixed count
        {1, 0, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        worker->Clear();
        // The point lists are counted for each case below, so points left by the previous case
        // would add to the total.
        worker->pointFolds.RemoveAll();
        worker->pointIndexes.RemoveAll();
        worker->AddFold(3, DuctBoardInfo::RadialFold, 0, 0, -1, nullptr);
        Pattern::developSwitches.radialFoldFixedCount = c.fixed;
        Pattern::developSwitches.radialFoldValue = c.value;
        p->MoveTo(10, 5);
        EXPECT_EQ(c.result, p->AddRadialFoldPoints(worker->FoldAt(0), 3, c.length, 90,
                                                   Point2D(10, 5)));
        DuctBoardInfo* fold = worker->FoldAt(0);
        ASSERT_EQ(c.result, fold->points.Count());
        EXPECT_EQ(c.result, worker->pointFolds.Count());
        // The points start at the pen and divide the length evenly, without one at the far end:
        // length 90 in 3 pieces from y = 5 gives 5, 35 and 65.
        for (int32_t k = 0; k < fold->points.Count(); ++k) {
            EXPECT_NEAR(10, fold->points.At(k).X(), 1e-9);
            EXPECT_NEAR(5 + k * c.length / c.result, fold->points.At(k).Y(), 1e-9);
        }
    }

    // Other fold kinds take no points.
    worker->Clear();
    worker->AddFold(0, DuctBoardInfo::AngledFold, 0, 0, -1, nullptr);
    // The fixed count is still on from the last case, so a radial fold would get 30 points here.
    // The zero therefore comes from the fold's kind.
    Pattern::developSwitches.radialFoldValue = 30;
    EXPECT_EQ(0, p->AddRadialFoldPoints(worker->FoldAt(0), 0, 90, 0, Point2D(0, 0)));
    EXPECT_EQ(0, worker->FoldAt(0)->points.Count());
    EXPECT_EQ(0, p->AddRadialFoldPoints(nullptr, 0, 90, 0, Point2D(0, 0)));
}

TEST_F(BoardEdgesTest, EdgeSectionsByEdgeKind)
{
    // If both names were equal, the tool checks below could not tell a groove from a cut.
    ASSERT_FALSE(groove.Equals(cut));
    AddEnd(VokText(u"Board Joint"), 12);        // end 1: a grooved edge
    AddEnd(VokText(UiText(38)), 12);            // end 2: the placeholder's name
    AddEnd(VokText(u"Flat Joint"), 0);          // end 3: no edge value

    // A panel edge is grooved; the machine's plain-cut switch adds the cut.
    Section* section = Started(0, -1);
    ASSERT_NE(nullptr, section);
    EXPECT_TRUE(section->ToolName(0).Equals(groove));
    EXPECT_GE(section->FindToolName(cut.CStr(), true), 1);
    EXPECT_EQ(2, section->kerf) << "face switch off";

    // Both settings stay for the end edges below.
    Pattern::developSwitches.boardFace = 1;
    bench.Database().takeOff.machineFlag18 = 0;
    section = Started(0, -1);
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(-1, section->FindToolName(cut.CStr(), true));
    EXPECT_EQ(1, section->kerf);

    struct Case
    {
        int32_t end;
        bool bevel;
        bool grooved;
    };
    // Ends 1 and 2 have the same edge value of 12, so only the name makes end 2 a plain cut. End 3
    // has no edge value and is grooved only once a bevel is recorded for it.
    const Case cases[] = {
        {1, false, true},
        {2, false, false},
        {3, false, false},
        {3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // Clearing keeps a bevel from carrying over into another case.
        p->GetBoardWorker()->Clear();
        if (c.bevel)
            p->AddDuctBoardInfo(c.end, DuctBoardInfo::Bevel, 0, 0, nullptr);
        section = Started(1, c.end);
        ASSERT_NE(nullptr, section);
        EXPECT_TRUE(section->ToolName(0).Equals(c.grooved ? groove : cut));
    }
}

} // namespace
