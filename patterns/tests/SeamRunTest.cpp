/*
 * Checks how an edge is split into seamed and unseamed Sections, and how a straight duct is
 * unrolled into one sheet. The SeamRun tests draw an edge along x into an open Island, close it,
 * and compare each Section's kind and x span with a list. The wrapped straight tests put a small
 * Pattern into a bench item, develop it and measure the outline of its only Part. Part, Island and
 * Section must be opened and ended in nested order, and an ended Island is the test's to delete.
 */
#include "testing/VokTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Point2D.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/BendInfo.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/SeamRun.h"
#include "patterns/ductend/DevelopPasser.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// One Section of an edge drawn along x: its kind and its x span.
struct Stretch
{
    // False for an unseamed length at either end of the edge.
    bool seam;
    double from;
    double to;
};

// Keeps the Sections in drawing order. The x values are copied as they are, so an edge drawn
// towards smaller x would have from greater than to.
std::vector<Stretch> Stretches(Island& island)
{
    std::vector<Stretch> out;
    for (int32_t i = 0; i < island.Count(); ++i) {
        Section* s = island.SectionAt(i);
        out.push_back({s->HasSeam(), s->GetStartPoint().X(), s->GetEndPoint().X()});
    }
    return out;
}

// The size check comes first because the loop indexes both lists by the same i. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectStretches(const std::vector<Stretch>& expected, const std::vector<Stretch>& got,
                     const char* label)
{
    ASSERT_EQ(expected.size(), got.size()) << label;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(expected[i].seam, got[i].seam) << label << " section " << i;
        EXPECT_NEAR(expected[i].from, got[i].from, 1e-9) << label << " section " << i;
        EXPECT_NEAR(expected[i].to, got[i].to, 1e-9) << label << " section " << i;
    }
}

class SeamRunFixture : public ::testing::Test
{
protected:
    // The database is current only between SetUp and TearDown. The fixture's destructor runs after
    // TearDown, when none is set.
    void SetUp() override { VokDatabase::SetCurrent(&database); }
    void TearDown() override { VokDatabase::SetCurrent(nullptr); }

    // Opens a Part and an open Island to draw an edge into.
    void Open()
    {
        pattern.StartPart();
        pattern.StartIsland(0, 1);
    }
    // Ends the Section before its Island and keeps the Island in the fixture, so it is freed even
    // if the test fails later. Call it once per test: a second call would overwrite the pointer
    // that the destructor deletes.
    Island& Close()
    {
        pattern.EndSection();
        island = pattern.EndIsland(0, 0, 1);
        return *island;
    }
    ~SeamRunFixture() override
    {
        // Still null in a test that never closes an Island, and deleting null does nothing.
        delete island;
        pattern.EndPart(0, 0, 1, -1);
    }

    VokDatabase database;
    Pattern pattern;
    Island* island = nullptr;
};

} // namespace

TEST_F(SeamRunFixture, RunSwitchesSectionsWhereTheUnseamedLengthsRunOut)
{
    struct Case
    {
        const char* label;
        double start, end, total, step;
        std::vector<Stretch> expected;
    };
    // The seam runs from start to total - end, wherever the drawn lines happen to join. With both
    // ends 50, the line from 0 to 100 is cut at 50 and the one from 200 to 300 at 250. Where a cut
    // falls on a joint, at 100 and 200, no empty Section may appear. With 100 + 100 against a
    // total of 150 no room is left for a seam, and one unseamed Section covers the edge.
    const Case cases[] = {
        // The line that crosses 250 is cut there.
        {"seam first", 0, 50, 300, 100, {{true, 0, 250}, {false, 250, 300}}},
        {"both ends", 50, 50, 300, 100, {{false, 0, 50}, {true, 50, 250}, {false, 250, 300}}},
        {"cut on a line end", 100, 100, 300, 100,
         {{false, 0, 100}, {true, 100, 200}, {false, 200, 300}}},
        {"too short to seam", 100, 100, 150, 50, {{false, 0, 150}}},
        {"all seam", 0, 0, 300, 100, {{true, 0, 300}}},
    };
    for (const Case& c : cases) {
        Pattern p;
        p.StartPart();
        p.StartIsland(0, 1);
        SeamRun run(&p, 0, 1, 2, 0, 0, 0, 0);
        run.Begin(c.start, c.end, c.total);
        // The steps divide the totals evenly; the slack keeps a rounding error in x from drawing
        // one line too many.
        for (double x = 0; x < c.total - 1e-9; x += c.step)
            run.DrawBy(c.step, 0);
        // The run counts down what is left of the total, so a fully drawn edge ends at zero.
        EXPECT_NEAR(0, run.remaining, 1e-9) << c.label;
        p.EndSection();
        Island* got = p.EndIsland(0, 0, 1);
        ASSERT_NE(nullptr, got) << c.label;
        ExpectStretches(c.expected, Stretches(*got), c.label);
        delete got;
        p.EndPart(0, 0, 1, -1);
    }
}

TEST_F(SeamRunFixture, SetUpTakesTheLengthCodeAndFlagsPlainTails)
{
    struct Case
    {
        double code;
        double length;
        int32_t plain;
    };
    // Without connectors the per-end code gives nothing.
    const Case cases[] = {{0, 0, 0}, {40, 40, 1}, {1000000, 0, 0}};
    // An ordinary code is the unseamed length itself, used for both ends: 40 gives 40 and 40. A
    // tail is flagged plain only where there is such a length.
    for (const Case& c : cases) {
        SeamRun run(&pattern, c.code, 1, 2, 7, 0, 1, 0);
        EXPECT_EQ(c.length, run.startLength) << c.code;
        EXPECT_EQ(c.length, run.endLength) << c.code;
        EXPECT_EQ(c.plain, run.startTailPlain) << c.code;
        EXPECT_EQ(c.plain, run.endTailPlain) << c.code;
    }
}

TEST_F(SeamRunFixture, EdgeShorterThanBothLengthsIsTwoPlainHalves)
{
    Open();
    // The lengths of 50 + 50 exceed the edge of 80, so each end gets half of it, 40. Both halves
    // are unseamed and read back as a single Section from 0 to 80.
    SeamRun run(&pattern, 50, 1, 2, 0, 0, 0, 0);
    pattern.StartSection(1, 0);
    run.DrawEdge(80, 0, 0, 0, 0, nullptr, 0, 1);
    ExpectStretches({{false, 0, 80}}, Stretches(Close()), "short edge");
}

TEST_F(SeamRunFixture, EdgeDrawnReversedSwapsTheEndsForTheCallOnly)
{
    Open();
    SeamRun run(&pattern, 0, 1, 2, 0, 0, 0, 0);
    // The two ends differ in length and in flag, so a swap that was not undone would show in the
    // checks after the call.
    run.startLength = 20;
    run.endLength = 60;
    run.startTailPlain = 1;
    // The last argument, 0, reverses the edge: the end's 60 comes first, then the seam up to 300 -
    // 20 = 280, then the start's 20.
    run.DrawEdge(300, 0, 0, 0, 0, nullptr, 0, 0);
    ExpectStretches({{false, 0, 60}, {true, 60, 280}, {false, 280, 300}}, Stretches(Close()),
                    "reversed");
    EXPECT_EQ(20, run.startLength);
    EXPECT_EQ(60, run.endLength);
    EXPECT_EQ(1, run.startTailPlain);
    EXPECT_EQ(0, run.endTailPlain);
}

// ---- wrapped straight -------------------------------------------------------------

namespace {

// A Pattern whose Develop does nothing but unroll a straight from the fields below. Tests change
// the fields first and develop afterwards, since the arguments are put together anew on each call.
class WrapProbe : public Pattern
{
public:
    void Develop() override
    {
        ResetParts(0, 1);
        DynArray<double> list;
        for (double w : widths)
            list.InsertAt(w, -1);
        // The list and the passer are locals that args only points to, so they must outlive the
        // DevelopWrappedStraight call below.
        DevelopPasser passer;
        passer.AddEndNumber(1);
        passer.AddEndNumber(2);
        passer.AddEndNumber(closingEnd);
        passer.AddEdgeCode(1);
        passer.AddSide(0);
        passer.AddSide(1);
        WrappedStraightArgs args;
        args.length = length;
        args.widths = &list;
        args.passer = &passer;
        args.closingRule = closingRule;
        args.bends = bends;
        DevelopWrappedStraight(args);
    }

    // Panel widths around the duct; together they make the perimeter of 1000.
    std::vector<double> widths{300, 200, 300, 200};
    double length = 1200;
    // Zero stands for no closing end. The number goes in third, after ends 1 and 2 of the seam.
    int32_t closingEnd = 0;
    int32_t closingRule = 0;
    int32_t bends = 0;
};

// The outline's extent from the end points of its drawn Sections.
void OutlineExtent(Island& island, double& dx, double& dy)
{
    // The limits start inside out, so the first drawn point sets all four. If nothing was drawn,
    // the extents come out hugely negative and cannot pass for a real size.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int32_t i = 0; i < island.Count(); ++i)
        for (const Point2D& p : {island.SectionAt(i)->GetStartPoint(),
                                 island.SectionAt(i)->GetEndPoint()}) {
            if (std::fabs(p.X()) > 1e9 || std::fabs(p.Y()) > 1e9)
                continue;   // a Section without a drawn element
            x0 = std::min(x0, p.X());
            x1 = std::max(x1, p.X());
            y0 = std::min(y0, p.Y());
            y1 = std::max(y1, p.Y());
        }
    dx = x1 - x0;
    dy = y1 - y0;
}

// The long-edge Sections (running along x) of the outline.
std::vector<Section*> LongEdges(Island& island)
{
    // An x run of more than 1 tells the long edges from the end edges, which run along y. The
    // pointers stay the Island's and are good only as long as its Part.
    std::vector<Section*> out;
    for (int32_t i = 0; i < island.Count(); ++i) {
        Section* s = island.SectionAt(i);
        if (std::fabs(s->GetEndPoint().X() - s->GetStartPoint().X()) > 1)
            out.push_back(s);
    }
    return out;
}

} // namespace

TEST(WrappedStraight, DevelopsOneClosedPieceOfPerimeterByLength)
{
    BenchDatabase bench;
    WrapProbe* probe = new WrapProbe;
    BenchItem item(probe);
    // The seam joins ends 1 and 2, the numbers the probe passes on. It must be on the item before
    // the probe is developed, or the long edges would find no seam.
    item.GetItem()->seams.InsertAt(new SeamDef(bench.lockSeam, 1, 2), -1);

    DevelopmentCheckInput input;
    input.surfaceArea = 1200.0 * 1000.0;
    EXPECT_EQ(std::vector<std::string>(), CheckDevelopment(*probe, input));

    ASSERT_NE(nullptr, probe->parts);
    ASSERT_EQ(1, probe->parts->Count());
    Part* part = probe->parts->At(0);
    ASSERT_EQ(1, part->Count());
    Island& outline = *part->IslandAt(0);
    double dx = 0, dy = 0;
    OutlineExtent(outline, dx, dy);
    EXPECT_NEAR(1200, dx, 1e-9);

    // Both long edges are seams, side 0 on top and side 1 below: the sheet
    // is the perimeter plus both seam allowances wide.
    const std::vector<Section*> longEdges = LongEdges(outline);
    ASSERT_EQ(2u, longEdges.size());
    double allowances = 0;
    for (Section* s : longEdges) {
        EXPECT_TRUE(s->HasSeam());
        allowances += s->GetActiveEdgeAllowance(true, 0);
    }
    // The drawn height alone is not the sheet's width; with the allowances of both edges it comes
    // to 1000 + 8 + 4 = 1012.
    EXPECT_NEAR(1000 + 8 + 4, dy + allowances, 1e-9);
}

TEST(WrappedStraight, ClosingEndMakesConnectorLongEdges)
{
    struct Case
    {
        std::vector<double> widths;
        int32_t closingRule;
        int32_t connectorEdges;
    };
    // Two panels or more close on the connector of end 3 on both sides; one
    // panel keeps its top seam and closes below only when asked.
    const Case cases[] = {{{300, 200}, 0, 2}, {{500}, 0, 0}, {{500}, 1, 1}};
    for (const Case& c : cases) {
        BenchDatabase bench;
        WrapProbe* probe = new WrapProbe;
        probe->widths = c.widths;
        probe->closingEnd = 3;
        probe->closingRule = c.closingRule;
        BenchItem item(probe);
        item.GetItem()->seams.InsertAt(new SeamDef(bench.lockSeam, 1, 2), -1);
        probe->Develop();
        ASSERT_NE(nullptr, probe->parts);
        ASSERT_EQ(1, probe->parts->Count());
        // The seam between ends 1 and 2 is there in every case, so a long edge without a seam is
        // taken for one that closes on the connector.
        int32_t connectors = 0;
        for (Section* s : LongEdges(*probe->parts->At(0)->IslandAt(0)))
            connectors += s->HasSeam() ? 0 : 1;
        EXPECT_EQ(c.connectorEdges, connectors)
            << c.widths.size() << " panels, rule " << c.closingRule;
    }
}

TEST(WrappedStraight, BendsAskedGiveOneRecordPerFold)
{
    BenchDatabase bench;
    WrapProbe* probe = new WrapProbe;
    probe->bends = 1;
    BenchItem item(probe);
    probe->Develop();
    ASSERT_NE(nullptr, probe->parts);
    ASSERT_EQ(1, probe->parts->Count());
    BendingInfo* bending = probe->parts->At(0)->bendingInfo;
    ASSERT_NE(nullptr, bending);
    // Four panels in a row meet at three folds; the fourth corner of the duct is where the long
    // edges join, and it gets no record.
    ASSERT_EQ(3, bending->bends.Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(-90, bending->bends.At(i)->angle);
}
