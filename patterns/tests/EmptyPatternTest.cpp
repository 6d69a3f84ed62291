#include "testing/VokTest.h"

#include <cmath>
#include <string>

#include "geometry/model3d/Def3D.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/ModelChecks.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/specials/EmptyPattern.h"
#include "testing/patternbench/PatternBench.h"

namespace {

EmptyPattern* EpOf(BenchItem& item)
{
    return static_cast<EmptyPattern*>(item.GetPattern());
}

// The item-folder way: a placeholder on its item, then the declaration.
struct EpItem
{
    EpItem() : item(new EmptyPattern(999)) {}
    EmptyPattern* P() { return EpOf(item); }
    BenchItem item;
};

} // namespace

// A new placeholder has no dims, the two symbol options at 0, no model and
// accepts everything.
TEST(EmptyPattern, NewPlaceholderIsEmpty)
{
    BenchDatabase database;
    BenchItem item(999);
    ASSERT_TRUE(item.IsMade());
    EmptyPattern* p = EpOf(item);
    EXPECT_EQ(1263u, p->ClassId());
    EXPECT_EQ(0, p->dims.Count());
    ASSERT_EQ(2, p->options.Count());
    EXPECT_EQ(120, p->GetOption(0)->captionTextId);
    EXPECT_EQ(3, p->GetOption(1)->captionTextId);
    EXPECT_FALSE(p->HasModel3D());
    EXPECT_EQ(-1, p->CheckDims(0));
    EXPECT_EQ(32, p->GetCategory());
    EXPECT_EQ(9, p->GetItemKind());
    Pattern3D* model = item.Build3D();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(nullptr, model->GetEndInfo(1));
    EXPECT_FALSE(item.Develop());
    EXPECT_EQ("", item.RoundTrip());
}

// The declarations give the dims by caption, the ends on the item and the
// seam of a straight; the queries read the dims by their roles.
TEST(EmptyPattern, DeclarationsGiveDimsEndsAndRoles)
{
    BenchDatabase database;
    struct Case
    {
        const char* name;
        void (EmptyPattern::*declare)();
        int32_t dims;
        int32_t ends;
        int32_t shape;
        int32_t category;
        int32_t lengthDim;
    };
    const Case cases[] = {
        {"rect straight", &EmptyPattern::DeclareRectStraight, 3, 2, 1, 34, 2},
        {"oval straight", &EmptyPattern::DeclareOvalStraight, 3, 2, 3, 40, 2},
        {"round straight", &EmptyPattern::DeclareRoundStraight, 2, 2, 2, 36, 1},
        {"rect end", &EmptyPattern::DeclareRectEnd, 2, 1, 1, 34, -1},
        {"round end", &EmptyPattern::DeclareRoundEnd, 1, 1, 2, 36, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpItem e;
        EmptyPattern* p = e.P();
        (p->*c.declare)();
        EXPECT_EQ(c.dims, p->dims.Count());
        EXPECT_EQ(c.ends, p->GetItemConnectorCount(0));
        EXPECT_EQ(c.shape, p->GetItemConnector(0, 0)->shape);
        EXPECT_EQ(c.category, p->GetCategory());
        EXPECT_EQ(c.lengthDim, p->GetEndCode(0));
        EXPECT_EQ(c.lengthDim, p->GetEndCode(1));
        EXPECT_EQ(c.ends == 2 ? 1 : 0, e.item.GetItem()->seams.Count());
        if (c.lengthDim >= 0) {
            p->GetDimValue(c.lengthDim) = 1234;
            EXPECT_EQ(1234, p->GetLength());
        } else {
            EXPECT_EQ(0, p->GetLength());
        }
        EXPECT_EQ(-1, p->CheckDims(0));
        EXPECT_EQ("", e.item.RoundTrip());
    }
}

// Sizes by code follow the kind code; roles set the n-th dim of a caption.
TEST(EmptyPattern, SizesFollowTheKindCode)
{
    BenchDatabase database;
    EpItem e;
    EmptyPattern* p = e.P();
    p->DeclareRectStraight();
    p->GetDimValue(0) = 400;
    p->GetDimValue(1) = 300;
    p->GetDimValue(2) = 1500;
    struct Case
    {
        int32_t kind;
        int32_t code;
        double expected;
    };
    const Case cases[] = {{93, 1, 300}, {93, 2, 400}, {93, 9, 1500}, {5, 9, 0},
                          {90, 1, 300}, {90, 2, 400}, {90, 4, 0},    {90, 9, 1500},
                          {0, 1, 0},    {93, 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.code));
        p->SetKindCode(c.kind);
        EXPECT_EQ(c.expected, p->GetSize(c.code));
    }

    p->AddAngleDim();
    p->AddAngleDim();
    p->GetDimValue(3) = 30;
    EXPECT_EQ(30, p->GetAngle());
    EXPECT_TRUE(p->SetSizeByRole(2, 45, 0, 2));
    EXPECT_EQ(45, p->GetDimValue(4));
    EXPECT_EQ(30, p->GetAngle());
    EXPECT_TRUE(p->SetSizeByRole(1, 250, 0, 1));
    EXPECT_EQ(250, p->GetDimValue(1));
    EXPECT_FALSE(p->SetSizeByRole(0, 500, 0, 3));   // no third end
    EXPECT_FALSE(p->SetSizeByRole(2, 10, 0, 3));    // no third angle
    EXPECT_FALSE(p->SetSizeByRole(3, 10, 1, 1));    // the flag is not handled
}

// The symbol: a line to (0, s, 0) and a circle for 360, two slanted lines
// otherwise; an end marker at the origin for each connector.
TEST(EmptyPattern, SymbolFollowsItsOptions)
{
    BenchDatabase database;
    for (double angle : {360.0, 30.0}) {
        SCOPED_TRACE(angle);
        EpItem e;
        EmptyPattern* p = e.P();
        p->DeclareRoundStraight();
        p->GetOptionValue(0) = 100;
        p->GetOptionValue(1) = angle;
        ASSERT_TRUE(p->HasModel3D());
        Pattern3D* model = e.item.Build3D();
        ASSERT_NE(nullptr, model);
        ASSERT_NE(nullptr, model->GetEndInfo(1));
        ASSERT_NE(nullptr, model->GetEndInfo(2));
        EXPECT_NEAR(0, model->GetEndInfo(2)->GetPosition().Length(), 1e-9);
        ModelCheckResult result;
        CheckModel(*model, ModelCheckInput(), result);
        EXPECT_EQ(0, result.nonFinite);
    }
}

// A value list sets every dim from its entry; an absent entry, and dims
// beyond the list's places, keep their values.
TEST(EmptyPattern, ValueListSetsTheDimsItHolds)
{
    BenchDatabase database;
    EpItem e;
    EmptyPattern* p = e.P();
    for (int32_t i = 0; i < 40; ++i)
        p->AddCaptionDim(50);
    double list[Pattern::ValueListSize];
    for (int32_t i = 0; i < Pattern::ValueListSize; ++i)
        list[i] = i + 1;
    list[1] = Pattern::ValueListAbsent;
    p->GetDimValue(39) = 7;
    EXPECT_TRUE(p->SetFromValueList(list));
    EXPECT_EQ(1, p->GetDimValue(0));
    EXPECT_EQ(0, p->GetDimValue(1));
    EXPECT_EQ(35, p->GetDimValue(34));
    EXPECT_EQ(7, p->GetDimValue(39));
}
