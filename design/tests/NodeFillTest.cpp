// Filling single nodes: bends over a range of turns, the refusals and what a
// failed node leaves, the bounded expansion of button names, the bounded
// trial of the fitting matcher, and items made through the item cache.
#include <memory>
#include <string>

#include <windows.h>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/DesignObj.h"
#include "design/FittingKind.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "design/FillGeometry.h"
#include "design/NodeFitMatcher.h"
#include "design/tests/FillTestSupport.h"
#include "core/UiMessage.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"
#include "testing/VokTest.h"

namespace {

std::string Narrow(const VokText& text)
{
    std::string out;
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        out += char(*p);
    return out;
}

} // namespace

TEST(BendFill, ABendTakesTheTurnOfItsNode)
{
    DuctworkService supply;
    for (double angle : {30.0, 45.0, 90.0, 135.0}) {
        SCOPED_TRACE(angle);
        FillJob fill(MakeBendRun(supply.service->id, angle));
        LineNode* bend = fill.design->nodes.Items()[1];
        ASSERT_EQ(FittingBend, bend->FittingType);
        fill.di.FillDesignObject(fill.design);
        EXPECT_EQ(1, bend->Expansion.TestFlags(1));
        ASSERT_EQ(1, bend->Expansion.ItemCount());
        ItemStruct* item = bend->Expansion.GetItem(0);
        const int32_t dim = item->pattern->GetAngleDim(0);
        EXPECT_NEAR(angle, item->pattern->GetDimValue(dim), 1e-6);
        for (int32_t i = 0; i < 2; ++i)
            ExpectLineJoined(fill.design->sections.Items()[i], i);
    }
}

TEST(BendFill, ATurnUpwardsTakesTheDuctOnItsSide)
{
    DuctworkService supply;
    struct Case
    {
        bool upwards;
        double width, depth;
    };
    for (const Case& c : {Case{false, 600, 400}, Case{true, 400, 600}}) {
        SCOPED_TRACE(c.upwards);
        FillJob fill(MakeBendRun(supply.service->id, 90, c.upwards));
        fill.di.FillDesignObject(fill.design);
        LineNode* bend = fill.design->nodes.Items()[1];
        ASSERT_EQ(1, bend->Expansion.ItemCount());
        Pattern* pattern = bend->Expansion.GetItem(0)->pattern;
        EXPECT_NEAR(c.width, pattern->GetDimValue(0), 1e-6);
        EXPECT_NEAR(c.depth, pattern->GetDimValue(1), 1e-6);
        for (int32_t i = 0; i < 2; ++i)
            ExpectLineJoined(fill.design->sections.Items()[i], i);
    }
}

// The boxes the fill shows the user, by their texts.
static std::string s_boxes;
static int32_t RecordBox(const UiMessageRequest& request)
{
    s_boxes += Narrow(request.text ? VokText(request.text) : VokText()) + ";";
    return IDOK;
}

TEST(BendFill, AnAlmostReversedTurnIsRefusedAndTheRestStays)
{
    s_boxes.clear();
    const UiMessageHandler previous = SetUiMessageHandler(&RecordBox);
    DuctworkService supply;
    FillJob fill(MakeBendRun(supply.service->id, 175));
    DesignObj& design = *fill.design;
    LineNode* bend = design.nodes.Items()[1];
    ASSERT_EQ(FittingBend, bend->FittingType);
    fill.di.FillDesignObject(&design);
    const NodeExpansion& e = bend->Expansion;
    EXPECT_EQ(0, e.TestFlags(1));
    EXPECT_EQ(256, e.TestFlags(256));
    EXPECT_EQ(0, e.ItemCount());
    const std::string message = Narrow(e.Message);
    EXPECT_NE(std::string::npos, message.find("#9454 (175.0)")) << message;
    EXPECT_NE(std::string::npos, message.find(": 1 (x6000.00 y0.00 z2700.00)")) << message;
    // The lines run up to the unfilled node.
    for (int32_t i = 0; i < 2; ++i)
        ExpectLineJoined(design.sections.Items()[i], i);

    // Refilling the node fails again and leaves every other item as it was.
    const std::vector<FillSnapshot> before = JobItems(fill.job);
    ASSERT_FALSE(before.empty());
    int32_t skip = 0;
    EXPECT_EQ(0, fill.di.RefillNode(&design, 1, skip));
    EXPECT_EQ(-1, skip);
    const std::vector<FillSnapshot> after = JobItems(fill.job);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(before[i].start.IsNear(after[i].start, 1e-9)) << i;
    // Refilling another node keeps the failure for the report.
    skip = 0;
    fill.di.RefillNode(&design, 0, skip);
    EXPECT_EQ(256, e.TestFlags(256));
    EXPECT_NE(std::string::npos, Narrow(e.Message).find("#9454"));
    // Each refusal is also shown to the user as it happens.
    EXPECT_EQ("#9455;#9455;", s_boxes);
    SetUiMessageHandler(previous);
}

TEST(BendFill, ABendLongerThanItsLineIsNotPlaced)
{
    DuctworkService supply;
    // The outlet line 300 long: shorter than the bend's leg.
    DesignObj* design = MakeBendRun(supply.service->id, 90);
    design->nodes.Items()[2]->Position.Set(6000, 300, 2700);
    FillJob fill(design);
    fill.di.FillDesignObject(design);
    const NodeExpansion& e = design->nodes.Items()[1]->Expansion;
    EXPECT_EQ(256, e.TestFlags(256));
    EXPECT_EQ(0, e.ItemCount());
    EXPECT_NE(std::string::npos, Narrow(e.Message).find("#9459")) << Narrow(e.Message);
}

TEST(NodeFill, ANodeWithoutButtonsIsNotFillable)
{
    FillService bare;
    FillJob fill(MakeBendRun(bare.service->id, 90));
    fill.di.FillDesignObject(fill.design);
    const NodeExpansion& e = fill.design->nodes.Items()[1]->Expansion;
    EXPECT_EQ(128, e.TestFlags(128));
    EXPECT_EQ(0, e.TestFlags(64));
    EXPECT_EQ(0, e.ItemCount());
    EXPECT_NE(std::string::npos, Narrow(e.Message).find("#6370"));
    // Open ends stay open, and no straight is made without straight buttons.
    EXPECT_EQ(1, fill.design->nodes.Items()[0]->Expansion.TestFlags(1));
    EXPECT_EQ(0, fill.job.items.Count());
}

TEST(NodeFill, ButtonNamesExpandThroughTheLookupsWithinBounds)
{
    DuctworkService supply;
    supply.Map(u"Elbow", u"Bend");
    supply.Map(u"Elbow", u"RBEND");
    supply.Map(u"Loop", u"Round");
    supply.Map(u"Round", u"Loop");
    FillJob fill(MakeBendRun(supply.service->id, 90));
    JobDesignInterface& di = fill.di;
    di.SetServiceFromType(supply.service);
    ASSERT_TRUE(di.ExpandButtonName(u"Elbow", supply.systemDef));
    // RBEND is reached twice, directly and through Bend: one candidate.
    ASSERT_EQ(1, di.buttonNames.Count());
    EXPECT_EQ(VokText(u"RBEND"), di.buttonNames.Items()[0]->name);
    EXPECT_EQ(1, di.buttonNames.Items()[0]->buttons.Count());
    // A ring of lookups runs out of depth: no candidates, and it ends.
    EXPECT_FALSE(di.ExpandButtonName(u"Loop", supply.systemDef));
    EXPECT_EQ(0, di.buttonNames.Count());
}

TEST(NodeFitMatcher, ATrialGivesUpAfterSixMappings)
{
    DuctworkService supply;
    std::unique_ptr<DesignObj> design(MakeSupplyMain(supply.service->id));
    LineNode* tee = design->nodes.Items()[1];
    ASSERT_EQ(FittingRedILTee, tee->FittingType);
    BenchItem straight(1);
    straight.GetPattern()->MakeModel3D();
    NodeFitMatcher matcher;
    EXPECT_FALSE(matcher.TryItem(straight.GetItem(), tee));
    EXPECT_EQ(NodeFitMatcher::MaxTries, matcher.TriesMade());
    EXPECT_EQ(0, tee->Expansion.ItemCount());

    // A straight at a bend maps but meets no line; the trial still ends.
    LineNode* bend = design->nodes.Items()[2];
    NodeFitMatcher turn;
    straight.GetPattern()->MakeModel3D();
    EXPECT_FALSE(turn.TryItem(straight.GetItem(), bend));
    EXPECT_LE(turn.TriesMade(), NodeFitMatcher::MaxTries);
}

TEST(FillItems, AButtonsItemFileIsReadOnce)
{
    DuctworkService supply;
    FillJob fill(MakeBendRun(supply.service->id, 90));
    ScriptCmds* button = supply.systemDef->FindButtonByCode(u"RBEND", nullptr, nullptr);
    ASSERT_NE(nullptr, button);
    const CacheItem* entry = button->items.Items()[0];
    std::unique_ptr<ItemStruct> one(fill.di.CreateNodeItem(entry, supply.systemDef, nullptr));
    ASSERT_TRUE(one);
    // The file is gone: the second item comes from the cache.
    ASSERT_TRUE(DeleteFileW(reinterpret_cast<LPCWSTR>(entry->path.CStr())));
    std::unique_ptr<ItemStruct> two(fill.di.CreateNodeItem(entry, supply.systemDef, nullptr));
    ASSERT_TRUE(two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(0u, two->handle);
    one->pattern->SetInputDimValue(one->pattern->GetAngleDim(0), 30);
    EXPECT_NEAR(90, two->pattern->GetDimValue(two->pattern->GetAngleDim(0)), 1e-9);
    // Without a job nothing is made.
    DesignInterface bare;
    EXPECT_EQ(nullptr, bare.CreateNodeItem(entry, supply.systemDef, nullptr));
}

namespace {

// Open end, bend, bend the gap further on, open end: a run between the
// bends of the gap less both bends' legs.
DesignObj* MakeTwoBends(int32_t serviceId, double gap)
{
    DesignObj* design = new DesignObj();
    design->serviceId = serviceId;
    const Point3D points[] = {Point3D(0, 0, 2700), Point3D(6000, 0, 2700),
                              Point3D(6000, gap, 2700), Point3D(10000, gap, 2700)};
    for (const Point3D& p : points) {
        LineNode* n = new LineNode();
        n->Position = p;
        n->Number = design->nodes.Count();
        design->nodes.InsertAt(n, -1);
    }
    for (int32_t i = 0; i < 3; ++i) {
        LineSection* s = new LineSection();
        s->StartNodeNumber = i;
        s->EndNodeNumber = i + 1;
        s->SetShape(LineSection::ShapeRectangular);
        s->SetWidth(600, 0xF0000);
        s->SetDepth(400, 0xF0000);
        design->sections.InsertAt(s, -1);
    }
    design->PrepareNetwork();
    design->ClassifyChangedNodes();
    return design;
}

} // namespace

TEST(LinePass, ARunTooShortForAStraightGetsNone)
{
    DuctworkService supply;
    // The legs the two bends take of the line between them.
    double legs = 0;
    {
        // The bends as the node fill makes them, before they grow into the line.
        FillJob fill(MakeTwoBends(supply.service->id, 3000));
        ASSERT_EQ(1, fill.di.SetServiceFromDesignObject(fill.design));
        fill.di.FillPrePass(fill.design, supply.systemDef);
        LineNode* first = fill.design->nodes.Items()[1];
        LineNode* second = fill.design->nodes.Items()[2];
        ASSERT_EQ(1, first->OutletPoints.Count());
        ASSERT_EQ(1, second->InletPoints.Count());
        legs = 3000 - first->OutletPoints.At(0).DistanceTo(second->InletPoints.At(0));
        ASSERT_GT(legs, 100);
    }
    struct Case
    {
        double gap;
        bool closed;
    };
    // 20 short of a straight of the minimum, and overlapping by 100.
    for (const Case& c : {Case{legs + 20, true}, Case{legs - 100, false}}) {
        SCOPED_TRACE(c.gap);
        FillJob fill(MakeTwoBends(supply.service->id, c.gap));
        fill.di.FillDesignObject(fill.design);
        const LineSection* between = fill.design->sections.Items()[1];
        EXPECT_EQ(0, between->Expansion.ItemCount());
        EXPECT_EQ(c.closed ? 0 : 512, between->Expansion.TestFlags(512));
        for (int32_t n = 1; n <= 2; ++n)
            EXPECT_EQ(1, fill.design->nodes.Items()[n]->Expansion.TestFlags(1)) << n;
        if (c.closed) {
            // The second bend was stretched back onto the first.
            int64_t id;
            int32_t endA = -1, endB = -1;
            ItemStruct* a = nullptr;
            ItemStruct* b = nullptr;
            LineNode* first = fill.design->nodes.Items()[1];
            LineNode* second = fill.design->nodes.Items()[2];
            first->Expansion.GetOutletItem(first->IndexOfOutlet(between), id, endA, a);
            second->Expansion.GetInletItem(second->IndexOfInlet(between), id, endB, b);
            ASSERT_TRUE(a && b);
            EXPECT_TRUE(a->GetEndPoint(endA).IsNear(b->GetEndPoint(endB), FillPositionTolerance));
        }
    }
}

TEST(LinePass, AShortLastStraightGivesWayToTheEndFitting)
{
    DuctworkService supply;
    FillJob fill(MakeBendRun(supply.service->id, 90));
    DesignObj& design = *fill.design;
    fill.di.FillDesignObject(&design);
    LineNode* bend = design.nodes.Items()[1];
    ASSERT_EQ(1, bend->InletPoints.Count());
    // Four full straights and 20 over to the bend.
    const double inletX = bend->InletPoints.At(0).x;
    design.nodes.Items()[0]->Position.x = inletX - 4 * FillService::StraightLength - 20;
    fill.di.FillDesignObject(&design);
    const NodeExpansion& line = design.sections.Items()[0]->Expansion;
    ASSERT_EQ(4, line.ItemCount());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(FillService::StraightLength, line.GetItem(i)->GetLength(), 0.01) << i;
    ExpectLineJoined(design.sections.Items()[0], 0);
    EXPECT_NEAR(inletX - 20, bend->InletPoints.At(0).x, FillPositionTolerance);
}
