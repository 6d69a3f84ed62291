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
#include "design/NodeFitMatcher.h"
#include "design/tests/FillTestSupport.h"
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

TEST(BendFill, AnAlmostReversedTurnIsRefusedAndTheRestStays)
{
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
    supply.Map(u"Loop", u"Round");
    supply.Map(u"Round", u"Loop");
    FillJob fill(MakeBendRun(supply.service->id, 90));
    JobDesignInterface& di = fill.di;
    di.SetServiceFromType(supply.service);
    ASSERT_TRUE(di.ExpandButtonName(u"Elbow", supply.systemDef));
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
