/*
 * Checks the small questions an ItemStruct answers about itself, from categories and
 * pattern-number groups to names, links, placements and decoiler records. Items are filled in by
 * hand, with a probe pattern attached where the answer depends on a pattern number. Text lookups
 * go through a replaced source that turns an id into a marked number, so the tests compare ids
 * instead of wording. Several calls do more than answer: they settle an undecided flag, create a
 * record or clear a change mark, so the order of statements within a test matters.
 */
#include "testing/VokTest.h"

#include <string>

#include "core/UiText.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "item/DecoilerInfo.h"
#include "item/FlowInfo.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "item/TimeLineItemInfo.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Dictionary texts read back as "#<id>".
const char16_t* KindsTestText(int32_t id)
{
    // One buffer serves every call, so a returned pointer holds its text just until the next
    // lookup. Code that joins several texts, as GetCategoryNames does, has to copy each before
    // asking for the next.
    static std::u16string text;
    text = u"#";
    for (char c : std::to_string(id))
        text += char16_t(c);
    return text.c_str();
}

std::u16string Str(const VokText& text)
{
    // Makes a copy, so the result stays valid after a temporary VokText passed in is gone.
    return std::u16string(text.CStr());
}

class ItemKindsTest : public ::testing::Test
{
protected:
    // SetUiTextSource hands back the source it replaces. TearDown must restore it, or later tests
    // in the process would read the marked numbers too.
    void SetUp() override { m_previous = SetUiTextSource(KindsTestText); }
    void TearDown() override { SetUiTextSource(m_previous); }

    // Gives the item a probe pattern of the number.
    static ProbeStraight* Attach(ItemStruct& item, int32_t number)
    {
        // Item and probe point at each other. The raw pointer is returned so that a test can
        // change the number or options afterwards and ask the item again.
        ProbeStraight* probe = new ProbeStraight(number);
        probe->SetItem(&item);
        item.pattern = probe;
        return probe;
    }

    UiTextSource m_previous = nullptr;
};

TEST_F(ItemKindsTest, CategoryBitsAndTheirNames)
{
    ItemStruct item;
    EXPECT_TRUE(item.HasNoCategory());
    EXPECT_EQ(Str(item.GetCategoryNames()), u"#162");
    EXPECT_EQ(item.GetMainCategory(), 0);

    // These are bit positions 0, 2, 8 and 16. HasCategory takes a position, so 2 asks for 0x4 and
    // 1 asks for 0x2, while the fabrication methods work with masks.
    item.categoryFlags = 0x1 | 0x4 | 0x100 | 0x10000;
    EXPECT_EQ(Str(item.GetCategoryNames()), u"#183/#142/#4451/#8149");
    EXPECT_EQ(item.GetMainCategory(), 0x100) << "pipework ranks above round";
    EXPECT_TRUE(item.HasCategory(2));
    EXPECT_FALSE(item.HasCategory(1));
    EXPECT_FALSE(item.HasCategory(17));
    // 0x1 is not a fabrication bit and drops out. With false one shared bit is enough, so 0x4 |
    // 0x2 matches through 0x4; with true the masks must be equal, so 0x4 alone fails.
    EXPECT_EQ(item.GetFabricationBits(), 0x4 | 0x100 | 0x10000);
    EXPECT_TRUE(item.IsFabricated());
    EXPECT_TRUE(item.MatchFabricationBits(0x4 | 0x2, false));
    EXPECT_FALSE(item.MatchFabricationBits(0x4, true));
    EXPECT_TRUE(item.MatchFabricationBits(0x4 | 0x100 | 0x10000, true));
    EXPECT_EQ(item.GetShapeIndex(), 2);

    item.categoryFlags = 0x1 | 0x40 | 0x20;   // no fabrication bit
    EXPECT_FALSE(item.IsFabricated());
    EXPECT_EQ(item.GetMainCategory(), 0);

    struct Row { int32_t flags; int32_t main; int32_t shape; };
    // 0x200 ranks above 0x100, 0x2 above 0x4 and 0x8 above 0x10. The shape index is 1, 2 or 3 for
    // 0x2, 0x4 or 0x8 as main category, yet 0 in the first row although 0x2 is set there.
    const Row rows[] = {
        {0x200 | 0x100 | 0x2, 0x200, 0}, {0x2 | 0x4, 0x2, 1}, {0x8 | 0x10, 0x8, 3},
        {0x10, 0x10, 0}, {0x4, 0x4, 2},
    };
    for (const Row& row : rows) {
        item.categoryFlags = row.flags;
        EXPECT_EQ(item.GetMainCategory(), row.main) << row.flags;
        EXPECT_EQ(item.GetShapeIndex(), row.shape) << row.flags;
    }
}

TEST_F(ItemKindsTest, PatternNumberGroups)
{
    // An item without a pattern has no number to test, and these questions then answer false.
    ItemStruct bare;
    EXPECT_FALSE(bare.IsLengthItem());
    EXPECT_FALSE(bare.IsCapEnd());
    EXPECT_FALSE(bare.CanHaveSplitters());

    struct Row { int32_t number; bool length; bool inlineDesign; bool coupled; bool cap; bool support; };
    // A number belongs to at most one of the groups here, and 2 belongs to none.
    const Row rows[] = {
        {1, true, false, false, false, false},
        {3041, true, false, false, false, false},
        {1158, true, false, false, false, false},
        {2, false, false, false, false, false},
        {501, false, true, false, false, false},
        {914, false, true, false, false, false},
        {4522, false, false, true, false, false},
        {3060, false, false, false, true, false},
        {838, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        ItemStruct item;
        Attach(item, row.number);
        EXPECT_EQ(item.IsLengthItem(), row.length);
        EXPECT_EQ(item.IsDesignInlineComponent(), row.inlineDesign);
        EXPECT_EQ(item.IsDesignCoupledItem(), row.coupled);
        EXPECT_EQ(item.IsCapEnd(), row.cap);
        EXPECT_EQ(item.IsSupport(), row.support);
    }

    // 1162 is a length item only while its option 3 is 0; 873 is flexible,
    // with the option test only when option 5 is above 0.
    ItemStruct item;
    ProbeStraight* probe = Attach(item, 1162);
    for (int32_t i = 0; i < 6; ++i)
        probe->AddOption(new PatternOption(-1, 2, 310, 0, 0), 0);
    const int32_t count = probe->GetOptionCount();
    // Options up to index 5 are written below, so the test stops here if fewer exist.
    ASSERT_GE(count, 6);
    // Returns a reference, so an assignment through it writes straight into the pattern's option.
    auto option = [&](int32_t i) -> double& { return probe->GetOption(i)->value; };
    option(3) = 0;
    option(5) = 0;
    EXPECT_TRUE(item.IsLengthItem());
    option(3) = 1;
    EXPECT_FALSE(item.IsLengthItem());
    // Changing the number in place is enough to move the item to another group. The option values
    // stay, so option 5 is still 0 for the first two checks.
    probe->number = 873;
    EXPECT_TRUE(item.IsFlexible(false));
    EXPECT_FALSE(item.IsFlexible(true));
    option(5) = 2;
    EXPECT_TRUE(item.IsFlexible(true));

    // Special option values: option 4 of 149, forced to 0 by the flag while
    // option 5 is not above 0.
    probe->number = 149;
    // Option 5 still holds 2 from the check above, so the flag forces nothing and the 7 comes
    // back. Once option 5 is 0, the same call gives 0.
    option(4) = 7;
    double value = -1;
    EXPECT_TRUE(item.GetSpecialOptionValue(&value, true));
    EXPECT_EQ(value, 7);
    option(5) = 0;
    EXPECT_TRUE(item.GetSpecialOptionValue(&value, true));
    EXPECT_EQ(value, 0);
    probe->number = 150;
    EXPECT_FALSE(item.GetSpecialOptionValue(&value, false));
}

TEST_F(ItemKindsTest, DoubleWallAndCostGroups)
{
    ItemStruct item;
    item.categoryFlags = Pattern::CategoryPipework;
    item.cid = -1;
    EXPECT_TRUE(item.CanDoubleWall()) << "cid -1 wins even for pipework";
    item.cid = 0;
    EXPECT_FALSE(item.CanDoubleWall());
    item.categoryFlags = Pattern::CategoryRectangular;
    EXPECT_FALSE(item.CanDoubleWall()) << "no pattern";

    struct Row { int32_t cost; int32_t cut; int32_t flags; bool price; bool fab; bool install; };
    // Cost types 1 and 4 leave just the install times, and 2 drops just those. Cut type 7 turns
    // off all three, but category 0x20 brings the price list back.
    const Row rows[] = {
        {0, 0, 0, true, true, true},    {1, 0, 0, false, false, true},
        {2, 0, 0, true, true, false},   {4, 0, 0, false, false, true},
        {0, 7, 0, false, false, false}, {0, 7, 0x20, true, false, false},
    };
    for (const Row& row : rows) {
        item.costType = row.cost;
        item.cutType = row.cut;
        item.categoryFlags = row.flags;
        EXPECT_EQ(item.UsesPriceList(), row.price) << row.cost << "/" << row.cut;
        EXPECT_EQ(item.UsesFabTimes(), row.fab) << row.cost << "/" << row.cut;
        EXPECT_EQ(item.UsesInstallTimes(), row.install) << row.cost << "/" << row.cut;
    }
}

TEST_F(ItemKindsTest, IfcEntityFollowsServiceTypeAndLengthCosting)
{
    ItemStruct straight;
    Attach(straight, 1);
    ItemStruct bend;
    Attach(bend, 2);
    straight.serviceType = 1;
    bend.serviceType = 1;
    // For service type 1 the entity depends on length costing. This getter also writes: it settles
    // an undecided lengthCosted, to 1 for this straight.
    EXPECT_EQ(std::u16string(straight.GetIfcEntityName()), u"IfcFlowSegment");
    EXPECT_EQ(straight.cost.lengthCosted, 1) << "an undecided flag is settled";
    EXPECT_EQ(std::u16string(bend.GetIfcEntityName()), u"IfcFlowFitting");
    // A flag that is already 0 is respected, so the same straight now counts as a fitting although
    // its pattern has not changed.
    straight.cost.lengthCosted = 0;
    EXPECT_EQ(std::u16string(straight.GetIfcEntityName()), u"IfcFlowFitting");

    struct Row { int32_t type; const char16_t* entity; };
    // The -1 row has no entity of its own and falls back to the proxy, the same answer as type 33.
    const Row rows[] = {
        {33, u"IfcBuildingElementProxy"}, {35, u"IfcFlowController"},
        {40, u"IfcFlowTerminal"},         {46, u"IfcFlowTreatmentDevice"},
        {47, u"IfcFlowMovingDevice"},     {52, u"IfcFlowStorageDevice"},
        {55, u"IfcBeam"},                 {-1, u"IfcBuildingElementProxy"},
    };
    for (const Row& row : rows) {
        bend.serviceType = row.type;
        EXPECT_EQ(std::u16string(bend.GetIfcEntityName()), row.entity) << row.type;
    }
}

TEST_F(ItemKindsTest, NamesAndTexts)
{
    ItemStruct item;
    item.description = u"Bend";
    item.fileName = u"bend.itm";
    EXPECT_EQ(Str(item.GetDisplayName()), u"Bend");
    // The number now differs from the description in case alone, so showing both would repeat the
    // name. A really different number, as below, puts the description in brackets.
    item.number = u"BEND";
    EXPECT_EQ(Str(item.GetDisplayName()), u"Bend") << "case is ignored";
    item.number = u"B-12";
    EXPECT_EQ(Str(item.GetDisplayName()), u"B-12 (Bend)");
    item.description.Clear();
    EXPECT_EQ(Str(item.GetDisplayName()), u"B-12") << "no empty brackets";
    item.description = u"Bend";

    EXPECT_EQ(Str(item.GetListName()), u"bend.itm");
    // Cut type 11 makes the list name come from the description instead of the file name.
    item.cutType = 11;
    EXPECT_EQ(Str(item.GetListName()), u"Bend");

    struct Row { int32_t type; const char16_t* cut; const char16_t* cost; };
    // #251 is what a type without a name of its own gives, as for cut type 4, cost type 5 and type
    // 13 in both lists. The same number can name different things as a cut type and as a cost
    // type.
    const Row rows[] = {
        {0, u"#162", u"#2009"}, {4, u"#251", u"#8252"}, {5, u"#181", u"#251"},
        {12, u"#8103", u"#251"}, {13, u"#251", u"#251"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Str(item.GetCutTypeName(row.type)), row.cut) << row.type;
        EXPECT_EQ(Str(item.GetCostTypeName(row.type)), row.cost) << row.type;
    }
    item.cutType = 2;
    item.costType = 1;
    // -1 asks for the item's own type, here 2 for the cut and 1 for the cost; the flow kind below
    // follows the same rule.
    EXPECT_EQ(Str(item.GetCutTypeName(-1)), u"#2923");
    EXPECT_EQ(Str(item.GetCostTypeName(-1)), u"#2605");
    item.flowKind = 2;
    EXPECT_EQ(Str(item.GetFlowKindName(-1)), u"#4053");
    EXPECT_EQ(Str(item.GetFlowKindName(3)), u"#38");
    // A kind outside the known ones gives #162, the text seen above for no category and for cut
    // type 0.
    EXPECT_EQ(Str(item.GetFlowKindName(9)), u"#162");
}

TEST_F(ItemKindsTest, GuidTextInBothForms)
{
    ItemStruct item;
    // The creation time fills the first 16 hex digits and the handle the last 16, highest digit
    // first and in lower case.
    item.created = 0x0123456789ABCDEFull;
    item.handle = 0xFEDCBA9876543210ull;
    EXPECT_EQ(Str(item.GetGuidText(false)), u"01234567-89ab-cdef-fedc-ba9876543210");
    item.created = 0;
    item.handle = 1;
    EXPECT_EQ(Str(item.GetGuidText(false)), u"00000000-0000-0000-0000-000000000001");
    // The short form has 22 digits of 6 bits, 132 bits for a 128-bit value, so the leading digit
    // carries just 2 bits and goes no higher than 3. The digit for 63 is $, hence 3 followed by $
    // signs when all bits are set.
    EXPECT_EQ(Str(item.GetGuidText(true)), u"0000000000000000000001");
    item.created = ~0ull;
    item.handle = ~0ull;
    EXPECT_EQ(Str(item.GetGuidText(true)), u"3$$$$$$$$$$$$$$$$$$$$$") << "the first digit holds 2 bits";
    item.created = 0;
    // 64 = 1 x 64 + 0 is the first value to carry into the second digit from the right.
    item.handle = 64;
    EXPECT_EQ(Str(item.GetGuidText(true)), u"0000000000000000000010");
}

TEST_F(ItemKindsTest, FlagsAndSmallValues)
{
    ItemStruct item;
    // The setter returns the value it replaces, so the second call gives 3.
    EXPECT_EQ(item.SetCatalogueFlag(3), 0);
    EXPECT_EQ(item.SetCatalogueFlag(1), 3);
    EXPECT_TRUE(item.SetBoughtOut(1));
    EXPECT_TRUE(item.IsBoughtOut());
    EXPECT_FALSE(item.SetBoughtOut(2));
    EXPECT_TRUE(item.SetOptionBit(true, 4));
    EXPECT_TRUE(item.TestOptionBit(4));
    item.SetOptionBit(false, 4);
    EXPECT_FALSE(item.TestOptionBit(4));

    // -1 in fixCentreLine means undecided, and the getter works out a default: 0 without a
    // pattern, 1 for pattern 871. A stored 0 is a decision and beats that default.
    EXPECT_EQ(item.GetFixCentreLine(), 0);
    ProbeStraight* probe = Attach(item, 871);
    EXPECT_EQ(item.GetFixCentreLine(), 1);
    EXPECT_EQ(item.fixCentreLine, -1) << "the default is not stored";
    item.fixCentreLine = 0;
    EXPECT_EQ(item.GetFixCentreLine(), 0);
    (void)probe;

    // The first argument becomes extra int 0. An index past the end or below 0 answers -1.
    item.AddJobEntryIndex(5, 7);
    EXPECT_EQ(item.GetExtraInt(0), 5);
    EXPECT_EQ(item.GetExtraInt(1), -1);
    EXPECT_EQ(item.GetExtraInt(-1), -1);
    // True says that there was something to clear, which is why the second call answers false.
    EXPECT_TRUE(item.ClearExtraInts());
    EXPECT_EQ(item.GetExtraIntCount(), 0);
    EXPECT_EQ(item.GetCopiedOption2(), 0);
    EXPECT_FALSE(item.ClearExtraInts());

    // Material: not for empty items, nor without parts and pattern, nor cut type 9.
    ItemStruct plain;
    EXPECT_FALSE(plain.NeedsMaterial());
    plain.partCount = 1;
    EXPECT_TRUE(plain.NeedsMaterial());
    plain.cutType = 9;
    EXPECT_FALSE(plain.NeedsMaterial());
    plain.cutType = 0;
    // Category 0x20 rules the material out even though partCount is still 1 and the cut type is
    // back to 0.
    plain.categoryFlags = 0x20;
    EXPECT_FALSE(plain.NeedsMaterial());
}

TEST_F(ItemKindsTest, FlowRecordFollowsTheKind)
{
    ItemStruct item;
    EXPECT_EQ(item.GetFlow(), 0);
    // The first SetFlow creates the record and returns 0 as the earlier flow; the next one returns
    // 12.5.
    EXPECT_EQ(item.SetFlow(12.5), 0);
    EXPECT_TRUE(item.HasFlowRecord());
    EXPECT_EQ(item.SetFlow(3), 12.5);
    item.flowKind = 1;
    // Call this after changing flowKind to bring the record into line: kind 1 keeps an existing
    // record, kind 3 removes it and kind 2 creates a missing one.
    item.SyncFlowRecord();
    EXPECT_TRUE(item.HasFlowRecord()) << "kind 1 keeps its record";
    EXPECT_EQ(item.GetFlow(), 3);
    item.flowKind = 3;
    item.SyncFlowRecord();
    EXPECT_FALSE(item.HasFlowRecord());
    item.flowKind = 2;
    item.SyncFlowRecord();
    EXPECT_TRUE(item.HasFlowRecord());
}

TEST_F(ItemKindsTest, SubItemLinksAndCreationStamp)
{
    ItemStruct parent;
    ItemStruct* child = new ItemStruct();
    ItemStruct stranger;
    parent.handle = 77;
    // Without a sub-assembly record nothing can be found, and the answer is -1.
    EXPECT_EQ(parent.FindSubItem(child), -1);
    parent.subAssembly = new SubAssemblyInfo();
    parent.subAssembly->AddSubItem(child);
    EXPECT_TRUE(parent.IsSubAssembly());
    EXPECT_EQ(parent.FindSubItem(child), 0);
    // LinkSubItem accepts an item that is already in the sub-assembly's list, so AddSubItem has to
    // come first. It stores the parent's handle and address in the child, so the handle must be
    // set before linking.
    EXPECT_FALSE(parent.LinkSubItem(&stranger));
    EXPECT_FALSE(stranger.HasParent());
    EXPECT_TRUE(parent.LinkSubItem(child));
    EXPECT_EQ(child->parentHandle, 77u);
    EXPECT_EQ(child->parentItem, &parent);
    EXPECT_TRUE(child->HasParent());

    // 5 is far below a real time stamp. The unforced call fills in the parent's 0 and passes over
    // the child; the forced one stamps the child again as well.
    child->created = 5;
    parent.StampCreated(false);
    EXPECT_NE(parent.created, 0u);
    EXPECT_EQ(child->created, 5u) << "a set time stays unless forced";
    parent.StampCreated(true);
    EXPECT_GT(child->created, 5u);
}

TEST_F(ItemKindsTest, TransformWithAndWithoutPlacements)
{
    ItemStruct item;
    Matrix3D out;
    // With no transform set this answers false, and TransformPoint returns the point unchanged.
    EXPECT_FALSE(item.GetTransform(out));
    const Point3D p(1, 2, 3);
    Point3D q = item.TransformPoint(p);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.z, 3);

    Matrix3D shift;
    shift.SetIdentity();
    shift.SetOrigin(Point3D(10, 0, 0));
    item.SetTransform(shift);
    q = item.TransformPoint(p);
    EXPECT_DOUBLE_EQ(q.x, 11);
    EXPECT_DOUBLE_EQ(q.y, 2);

    // The first placement turns the point a quarter about z before the shift.
    ASSERT_TRUE(item.ReservePlacements(1));
    // ReservePlacements makes room, but the count is set separately, and a placement has no effect
    // until usePlacements is 1.
    item.placementCount = 1;
    item.placements[0] = ItemPlacement{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 5}};
    q = item.TransformPoint(p);
    EXPECT_DOUBLE_EQ(q.x, 11) << "placements unused";
    item.usePlacements = 1;
    // (1, 2, 3) turns into 1 x (0, 1, 0) + 2 x (-1, 0, 0) + 3 x (0, 0, 1) + (0, 0, 5) = (-2, 1,
    // 8), and the shift of 10 makes it (8, 1, 8). Shifting first would end at (-2, 11, 8), so
    // these checks fix the order too.
    q = item.TransformPoint(p);
    EXPECT_DOUBLE_EQ(q.x, 10 - 2);
    EXPECT_DOUBLE_EQ(q.y, 1);
    EXPECT_DOUBLE_EQ(q.z, 8);
}

TEST_F(ItemKindsTest, DecoilerRecordsKeepTheSecondSkinInStep)
{
    ItemStruct item;
    // With no main record there is nothing to mirror, so no skin record appears.
    item.SyncSkinDecoiler();
    EXPECT_EQ(item.skinDecoiler, nullptr);
    item.CreateDecoilers();
    ASSERT_NE(item.decoiler, nullptr);
    ASSERT_NE(item.skinDecoiler, nullptr);
    DecoilerInfo* first = item.decoiler;
    item.CreateDecoilers();
    EXPECT_EQ(item.decoiler, first) << "an existing record stays";

    item.decoiler->coilWidth = 1250;
    item.decoiler->widthFixed = 1;
    // An edit is made to the main record, and this call carries the new coil width over to the
    // skin record.
    item.SyncSkinDecoiler();
    EXPECT_EQ(item.skinDecoiler->coilWidth, 1250);
    // Asking also clears the mark: widthFixed goes back to 0 in both records, so a second call
    // answers false.
    EXPECT_TRUE(item.TakeDecoilerChanged());
    EXPECT_EQ(item.decoiler->widthFixed, 0);
    EXPECT_EQ(item.skinDecoiler->widthFixed, 0);
    EXPECT_FALSE(item.TakeDecoilerChanged());

    // delete leaves the pointer dangling, so it must be cleared before the sync looks at it. With
    // the main record gone, the sync drops the skin record too.
    delete item.decoiler;
    item.decoiler = nullptr;
    item.SyncSkinDecoiler();
    EXPECT_EQ(item.skinDecoiler, nullptr);
}

TEST_F(ItemKindsTest, PresenceAtTheViewedDate)
{
    ItemStruct item;
    item.created = 500;
    EXPECT_TRUE(item.IsPresentAtView()) << "no time line";
    item.timeLineInfo = new TimeLineItemInfo();
    // The item is present from its creation time onwards, that moment included: not at 499, but at
    // 500.
    item.timeLineInfo->viewTime.Set(499);
    EXPECT_FALSE(item.IsPresentAtView());
    item.timeLineInfo->viewTime.Set(500);
    EXPECT_TRUE(item.IsPresentAtView());
    item.timeLineInfo->viewTime.Set(1);
    // A creation time of 0 counts as present, even at view time 1, where the 500 used before would
    // be too late.
    item.created = 0;
    EXPECT_TRUE(item.IsPresentAtView());
}

TEST_F(ItemKindsTest, PlanSymbolCopiedInAndOut)
{
    ItemStruct item;
    DynPtrArray<Def> source(true);
    source.InsertAt(new CircleDef(0, 0, 5, 0, 0), -1);
    source.InsertAt(new CircleDef(1, 1, 7, 0, 0), -1);
    // The result is the number of elements held after the call. The box is not the circles' own
    // extent, so the height of 20 read back below shows that it is kept as passed in.
    EXPECT_EQ(item.SetPlanSymbol(source, Box2D(0, 0, 10, 20), false), 2);
    EXPECT_EQ(item.SetPlanSymbol(source, Box2D(0, 0, 10, 20), false), 4) << "appended";
    EXPECT_EQ(item.SetPlanSymbol(source, Box2D(0, 0, 10, 20), true), 2) << "replaced";
    EXPECT_NE(item.planSymbol.Items()[0], source.Items()[0]) << "elements are cloned";

    DynPtrArray<Def> out(true);
    Box2D box;
    // Copying out clones as well, so the caller's list and the item share no elements and either
    // can be changed or freed alone.
    EXPECT_EQ(item.CopyPlanSymbol(out, box, true), 2);
    EXPECT_EQ(box.Size().Height(), 20);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(static_cast<CircleDef*>(out.Items()[1])->radius, 7);
    EXPECT_NE(out.Items()[1], item.planSymbol.Items()[1]);
}

} // namespace

TEST_F(ItemKindsTest, CutTypesAnItemMayTake)
{
    struct Case
    {
        int32_t partCount;
        int32_t category;
        int32_t patternNumber;  // 0: no pattern
        int32_t type;
        bool allowed;
    };
    // In these rows type 10 needs category 0x4 or 0x100, type 7 is refused for 0x20, type 8 needs
    // parts, and type 2 is allowed with pattern 866 but not without a pattern.
    const Case cases[] = {
        // Without a pattern the default is 9 for an item without parts.
        {0, 0, 0, 9, true},
        {0, 0, 0, 11, true},
        {0, 0, 0, 7, true},
        {0, 0x20, 0, 7, false},
        {0, 0, 0, 10, false},
        {0, 0x4, 0, 10, true},
        {0, 0x100, 0, 10, true},
        {0, 0, 0, 8, false},
        {1, 0, 0, 8, true},       // the default is 1 with parts
        {1, 0, 0, 1, true},
        {0, 0, 0, 2, false},
        {0, 0, 0, 5, false},
        {0, 0, 866, 2, true},
    };
    for (const Case& c : cases) {
        ItemStruct item;
        // No row asks for type 3, so the rule that an item may keep its own cut type cannot make a
        // row pass by accident.
        item.cutType = 3;
        item.partCount = c.partCount;
        item.categoryFlags = c.category;
        if (c.patternNumber)
            Attach(item, c.patternNumber);
        EXPECT_EQ(c.allowed, item.IsCutTypeAllowed(c.type))
            << "type " << c.type << " category " << c.category;
        EXPECT_TRUE(item.IsCutTypeAllowed(3)) << "the item's own cut type";
    }
}

TEST_F(ItemKindsTest, MaterialKindAndRecordValues)
{
    ItemStruct item;
    // 255 is the answer when there is no kind to give: here without a pattern, and at the end for
    // category 0x10 despite the pattern. Cut type 6 turns the 1 of this pattern into 2.
    EXPECT_EQ(255, item.GetMaterialKind());
    Attach(item, 1);
    EXPECT_EQ(1, item.GetMaterialKind());
    item.cutType = 6;
    EXPECT_EQ(2, item.GetMaterialKind());
    item.cutType = 1;
    item.categoryFlags = 0x10;
    EXPECT_EQ(255, item.GetMaterialKind());

    item.decoiler = new DecoilerInfo();
    DynArray<double> positions;
    positions.InsertAt(120.0, -1);
    positions.InsertAt(480.0, -1);
    item.decoiler->AddFold(600, positions, 2);
    // The fold is found by the 2 passed to AddFold, and its positions count from 0, so index 1 is
    // the 480.
    EXPECT_EQ(480.0, item.GetDecoilerFoldValue(2, 1, true));
    // What is not found reads as 0: index 2 lies past the two positions, and no fold was added
    // under 1. Passing false also gives 0, although position 0 holds 120.
    EXPECT_EQ(0.0, item.GetDecoilerFoldValue(2, 2, true));
    EXPECT_EQ(0.0, item.GetDecoilerFoldValue(1, 0, true));
    EXPECT_EQ(0.0, item.GetDecoilerFoldValue(2, 0, false));

    // Unit axes and a zero origin leave a point where it is, which makes this a neutral starting
    // value.
    const ItemPlacement p = ItemStruct::IdentityPlacement();
    EXPECT_EQ(1.0, p.yAxis[1]);
    EXPECT_EQ(0.0, p.origin[2]);
}
