// Size bands of templates and the size lookups over their items, and the
// matching of cached item entries by end sizes, built from in-memory entries.
#include <memory>
#include <vector>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "database/services/TemplateSizeBands.h"
#include "design/DesignConstraints.h"
#include "testing/VokTest.h"

namespace {

// One dimension record to build: a DimInfo kind and its size, where -1 stands for a free size.
struct Dim
{
    int32_t kind;
    double value;
};

// An entry with the given dims (start width and depth point at kinds 1 and
// 5, or 3 for both when round), shape and kind; loaded unless a product.
CacheItem* MakeEntry(std::vector<Dim> dims, int32_t shape, int32_t kind, bool sized,
                     bool product = false)
{
    CacheItem* e = new CacheItem();
    e->flags = (kind & CacheItem::KindMask) | (shape << CacheItem::ShapeShift) |
               (sized ? CacheItem::HasSizeFlag : 0);
    e->isProductEntry = product ? 1 : 0;
    // The file time marks an entry as loaded. Products are part of another entry and get none of
    // their own.
    if (!product)
        e->fileTime.Set(1);
    // -1 means that there is no start record, which is how an entry with an empty list stays.
    e->startDimIndex = e->startDepthIndex = -1;
    for (const Dim& d : dims) {
        // The count before the insert is the position the new record will get. A diameter sets the
        // width index only while that is still unset, so a width record wins. For a round entry
        // both indexes end up at the same record.
        if (d.kind == DimInfo::WidthStart || (d.kind == DimInfo::DiameterStart && e->startDimIndex < 0))
            e->startDimIndex = e->dims.Count();
        if (d.kind == DimInfo::DepthStart || d.kind == DimInfo::DiameterStart)
            e->startDepthIndex = e->dims.Count();
        e->dims.InsertAt(new DimInfo(0, 0, d.value, d.kind), -1);
    }
    return e;
}

// A rectangular entry of shape 3 and kind 1. Without sized its values do not restrict anything;
// product makes it fit for the products list of another entry.
CacheItem* Rect(double w, double d, bool sized = true, bool product = false)
{
    return MakeEntry({{DimInfo::WidthStart, w}, {DimInfo::DepthStart, d}}, 3, 1, sized, product);
}

// A round entry of shape 4 and kind 3 with a different diameter at each end, the simplest one
// whose direction matters.
CacheItem* RoundReducer(double from, double to, bool product)
{
    return MakeEntry({{DimInfo::DiameterStart, from}, {DimInfo::DiameterFinish, to}}, 4, 3, true,
                     product);
}

// Unit system and working size are held by the shared database object, so they are set before and
// put back after each case. Many of the calls take no size argument and read the working size from
// there.
class TemplateSizeBandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = VokDatabase::Get();
        savedUnits = db->setup.unitSystem;
        // Fixed because some cases compare size names as text, such as 150.0 x 100.0.
        db->setup.unitSystem = SetupInfo::UnitsMetric;
        SetWorking(0, 0);
    }
    void TearDown() override
    {
        db->setup.unitSystem = savedUnits;
        SetWorking(0, 0);
    }
    void SetWorking(double w, double d)
    {
        db->workingWidth = w;
        db->workingDepth = d;
    }
    // Compares exactly, without a tolerance: a lookup has to put back the very values it found.
    void ExpectWorking(double w, double d)
    {
        EXPECT_EQ(w, db->workingWidth);
        EXPECT_EQ(d, db->workingDepth);
    }
    ScriptCmds* AddButton(ButtonTab* tab, const char16_t* code)
    {
        ScriptCmds* b = new ScriptCmds();
        b->code = code;
        tab->buttons.InsertAt(b, -1);
        return b;
    }

    VokDatabase* db = nullptr;
    int32_t savedUnits = 0;
};

TEST_F(TemplateSizeBandsTest, BandEdgesAndTheSizeUnderTest)
{
    ProductGroupSpec band;
    band.sizeAbove = 100;
    band.sizeUpTo = 200;
    ProductGroupSpec open;
    struct Case
    {
        double w, d;
        bool accepts;
    };
    // The lower edge is excluded and the upper included: 100 fails, 200 passes and 200.001 fails.
    // The larger side counts: 80 x 150 is tested as 150 and passes, 250 x 150 as 250 and fails.
    const Case cases[] = {{100, 0, false}, {150, 0, true},   {200, 0, true},
                          {200.001, 0, false}, {80, 150, true}, {0, 100, false},
                          {250, 150, false}};
    for (const Case& c : cases) {
        SetWorking(c.w, c.d);
        EXPECT_EQ(c.accepts, band.AcceptsWorkingSize()) << c.w << " x " << c.d;
        // A band with no edges set takes each of these sizes, also those the other band refuses.
        EXPECT_TRUE(open.AcceptsWorkingSize());
    }
}

TEST_F(TemplateSizeBandsTest, ItemBandThenEveryGroupOfTheId)
{
    SystemDef t(0, u"T", nullptr, true);
    ProductGroupSpec* small = t.AddGroup(u"small");
    small->sizeUpTo = 300;
    ProductGroupSpec* twin = t.AddGroup(u"twin");
    twin->sizeAbove = 200;
    twin->groupId = small->groupId;   // two groups with one id: both must accept
    // The larger side is 250, which lies below the 300 of the first group and above the 200 of the
    // second, so both accept it.
    SetWorking(250, 100);
    EXPECT_TRUE(t.GroupAcceptsSize(small->groupId, 0, 0));     // own band skipped
    EXPECT_FALSE(t.GroupAcceptsSize(small->groupId, 0, 240));  // own band fails
    EXPECT_TRUE(t.GroupAcceptsSize(4242, -1, 260));            // no group: own band stands
    SetWorking(150, 100);
    // 150 still suits the first group but not the second, which starts above 200. One refusing
    // group is enough.
    EXPECT_FALSE(t.GroupAcceptsSize(small->groupId, 0, 0));
    EXPECT_TRUE(t.GroupAcceptsSize(4242, 0, 0));
}

TEST_F(TemplateSizeBandsTest, ItemFitsWorkingSizeWithAndWithoutSwap)
{
    SystemDef t(0, u"T", nullptr, true);
    struct Case
    {
        double itemW, itemD, workW, workD;
        bool fits, fitsSwapped;
    };
    // A size in the wrong orientation fits only when swapping is allowed. Sizes are compared with
    // a small tolerance: 200.0005 passes for 200, while 201 fails in either orientation.
    const Case cases[] = {
        {200, 200, 0, 200, true, true},       // width 0: a round size by depth alone
        {200, -1, 0, 200, true, true},        // free depth
        {300, 200, 200, 300, false, true},
        {300, 200, 300, 200.0005, true, true},
        {300, 200, 300, 201, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CacheItem> item(Rect(c.itemW, c.itemD));
        SetWorking(c.workW, c.workD);
        EXPECT_EQ(c.fits, t.ItemFitsSize(item.get(), false)) << c.itemW << " " << c.itemD;
        EXPECT_EQ(c.fitsSwapped, t.ItemFitsSize(item.get(), true)) << c.itemW << " " << c.itemD;
    }

    // Without start records nothing fits; with products the fitting one is
    // recorded, -1 when none.
    std::unique_ptr<CacheItem> bare(MakeEntry({}, 3, 1, true));
    SetWorking(100, 100);
    EXPECT_FALSE(t.ItemFitsSize(bare.get(), true));
    // An entry with no dimensions of its own takes its sizes from its products. These are tried
    // one by one, and the position of the fitting one is remembered.
    std::unique_ptr<CacheItem> multi(MakeEntry({}, 3, 1, true));
    multi->products.InsertAt(Rect(100, 50, true, true), -1);
    multi->products.InsertAt(Rect(200, 100, true, true), -1);
    SetWorking(200, 100);
    EXPECT_TRUE(t.ItemFitsSize(multi.get(), false));
    EXPECT_EQ(1, multi->matchedProduct);
    SetWorking(300, 100);
    EXPECT_FALSE(t.ItemFitsSize(multi.get(), false));
    // The failed search has to overwrite the 1 left by the one before, or a caller would use a
    // product that does not fit.
    EXPECT_EQ(-1, multi->matchedProduct);
}

// These lookups judge sizes through the shared working size, even when the size comes as an
// argument. Whatever way they return, with a hit or without, the caller's working size must be in
// place again.
TEST_F(TemplateSizeBandsTest, WorkingSizeComesBackOnEveryReturn)
{
    SystemDef t(0, u"T", nullptr, true);
    ProductGroupSpec* g = t.AddGroup(u"hung");
    g->sizeUpTo = 500;
    g->hangerSpec = 1;
    ButtonTab* tab = t.AddTab(u"tab");
    ScriptCmds* button = AddButton(tab, u"duct");
    button->items.InsertAt(Rect(400, 200), -1);
    button->items.InsertAt(Rect(300, 200), -1);

    // An odd size that no item or request here uses, so a value left behind by a lookup cannot be
    // mistaken for it.
    SetWorking(11, 22);
    EXPECT_NE(nullptr, t.HangerSpecForSize(400, 200));    // returns from inside the loop
    ExpectWorking(11, 22);
    // 600 is above the group's limit of 500, so the loop runs to its end without a hit. This is
    // the other way out of the function.
    EXPECT_EQ(nullptr, t.HangerSpecForSize(600, 200));
    ExpectWorking(11, 22);

    CacheItem* found = t.FindItemByPattern(0, 3, 400, 200);  // first candidate taken
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(400, found->GetStartWidth());
    ExpectWorking(11, 22);
    found = t.FindItemByKindShape(3, 1, 300, 200);
    ASSERT_NE(nullptr, found);
    // The search also notes on the item which button it came from.
    EXPECT_EQ(button, found->sourceButton);
    EXPECT_EQ(nullptr, t.FindItemByKindShape(3, 1, 350, 200));
    ExpectWorking(11, 22);

    // With a size given, nothing fitting ends after the first pass.
    DynPtrArray<CacheItem> copies(true);
    const double w = 350, d = 200;
    // 350 lies between the two items and fits neither. The result is 0, not a second choice by
    // bands as in the case without a given size.
    EXPECT_EQ(0, button->CollectMatchingItems(copies, &t, &w, &d));
    ExpectWorking(11, 22);
    const double w2 = 300;
    EXPECT_EQ(1, button->CollectMatchingItems(copies, &t, &w2, &d));
    ExpectWorking(11, 22);

    std::unique_ptr<CacheItem> item(Rect(400, 200));
    EXPECT_EQ(1, item->IsAllowed(&t, 0, 0, 0));            // default group, no own bound
    item->productGroupId = g->groupId;
    item->sizeUpTo = 300;
    // The bound is tested against the item's own width of 400, which is above 300. The working
    // size of 11 x 22 would have passed.
    EXPECT_EQ(0, item->IsAllowed(&t, 0, 0, 0));            // own bound, own size 400
    ExpectWorking(11, 22);
}

TEST_F(TemplateSizeBandsTest, CollectMatchingItemsFallsBackToBandsWithoutSize)
{
    SystemDef t(0, u"T", nullptr, true);
    ProductGroupSpec* g = t.AddGroup(u"upto250");
    g->sizeUpTo = 250;
    ScriptCmds button;
    CacheItem* multi = MakeEntry({}, 3, 1, true);
    multi->path = u"multi.itm";
    // Group and path are set only on the outer entry. Its products carry neither, so the copies
    // must get them from here.
    multi->productGroupId = g->groupId;
    multi->products.InsertAt(Rect(200, 100, true, true), -1);
    multi->products.InsertAt(Rect(300, 100, true, true), -1);
    button.items.InsertAt(multi, -1);
    SetWorking(999, 999);   // fits nothing: the second pass picks by band
    DynPtrArray<CacheItem> copies(true);
    // With both sizes null the current working size is tried first and fits nothing. The group's
    // limit of 250 then admits the product of 200 and refuses that of 300.
    EXPECT_EQ(1, button.CollectMatchingItems(copies, &t, nullptr, nullptr));
    ASSERT_EQ(1, copies.Count());
    EXPECT_EQ(200, copies.At(0)->GetStartWidth());
    EXPECT_EQ(u"multi.itm", std::u16string(copies.At(0)->path.CStr()));
    EXPECT_EQ(g->groupId, copies.At(0)->productGroupId);
    ExpectWorking(999, 999);
}

// Both items are 300 x 200 and differ only in their pattern number, so each result shows what that
// number and the search arguments do.
TEST_F(TemplateSizeBandsTest, PickSkipsSwapForKeptOrientationPatterns)
{
    SystemDef t(0, u"T", nullptr, true);
    DynPtrArray<CacheItem> list(true);
    CacheItem* straight = Rect(300, 200);
    straight->patternNumber = 877;
    CacheItem* other = Rect(300, 200);
    other->patternNumber = 1;
    list.InsertAt(straight, -1);
    list.InsertAt(other, -1);
    SetWorking(200, 300);
    // At 200 x 300 both items would need a swap. Pattern 877 may not be turned, so the search
    // passes over item 0 and returns 1.
    EXPECT_EQ(1, t.PickFittingItem(list, 0, 1, 0, 0, 0, false));
    // The remaining arguments rule out item 1 as well: first no swap is allowed, then the shape
    // value is -1, then it is 4 while both items have shape 3.
    EXPECT_EQ(-1, t.PickFittingItem(list, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(-1, t.PickFittingItem(list, 0, 1, 0, 0, -1, false));
    EXPECT_EQ(-1, t.PickFittingItem(list, 0, 1, 0, 0, 4, false));
    SetWorking(300, 200);
    // In the item's own orientation no swap is needed, so pattern 877 is acceptable too. The next
    // call starts at position 1 and finds the second item.
    EXPECT_EQ(0, t.PickFittingItem(list, 0, 1, 0, 0, 3, false));
    EXPECT_EQ(1, t.PickFittingItem(list, 1, 1, 0, 0, 3, false));
}

TEST_F(TemplateSizeBandsTest, SizeConstraintsFallBackToSupportsOnly)
{
    SystemDef t(0, u"T", nullptr, true);
    ButtonTab* tab = t.AddTab(u"tab");
    ScriptCmds* supports = AddButton(tab, u"sup");
    CacheItem* support = Rect(150, 100);
    // Replaces the kind of an otherwise normal rectangular entry with 5; the mask clears the old
    // kind and leaves shape and size flag alone.
    support->flags = (support->flags & ~CacheItem::KindMask) | 5;
    support->patternNumber = 838;
    supports->items.InsertAt(support, -1);
    ScriptCmds* straights = AddButton(tab, u"duct");
    // Created here but attached only after the first check, because its presence changes which
    // items are considered.
    CacheItem* freeStraight = Rect(-1, -1, false);   // no sizes: no band test

    DynPtrArray<DesignConstraints> list(true);
    // The button for straights is still empty, so the support is all there is and supplies the one
    // size.
    EXPECT_EQ(1, t.AddSizeConstraints(list));
    EXPECT_EQ(u"150.0 x 100.0", std::u16string(list.At(0)->GetName().CStr()));
    EXPECT_EQ(3, list.At(0)->GetShape());

    straights->items.InsertAt(freeStraight, -1);
    list.DeleteAll();
    // Now that a straight exists, the support of 150 x 100 no longer adds a size. The free sizes
    // of the straight appear as -1.0 in the name.
    EXPECT_EQ(1, t.AddSizeConstraints(list));
    EXPECT_EQ(u"-1.0 x -1.0", std::u16string(list.At(0)->GetName().CStr()));
}

TEST_F(TemplateSizeBandsTest, RoundSizesSortedWithinBands)
{
    SystemDef t(0, u"T", nullptr, true);
    ProductGroupSpec* g = t.AddGroup(u"upto400");
    g->sizeUpTo = 400;
    ButtonTab* tab = t.AddTab(u"tab");
    ScriptCmds* b = AddButton(tab, u"spiral");
    CacheItem* multi = MakeEntry({}, 4, 1, true);
    multi->productGroupId = g->groupId;
    // Given out of order and with 300 twice. The group's limit of 400 drops 500, and the result is
    // sorted as 100, 300, 300: equal sizes are not merged.
    for (double dia : {300.0, 500.0, 100.0, 300.0})
        multi->products.InsertAt(
            MakeEntry({{DimInfo::DiameterStart, dia}}, 4, 1, true, true), -1);
    b->items.InsertAt(multi, -1);
    DynArray<double> sizes;
    t.CollectRoundSizes(sizes);
    ASSERT_EQ(3, sizes.Count());
    EXPECT_EQ(100, sizes.At(0));
    EXPECT_EQ(300, sizes.At(1));
    EXPECT_EQ(300, sizes.At(2));
}

TEST_F(TemplateSizeBandsTest, FittingItemsByButtonAndSupportSizesOfATemplate)
{
    SystemDef t(0, u"T", nullptr, true);
    ButtonTab* tab = t.AddTab(u"tab");
    ScriptCmds* straights = AddButton(tab, u"A");
    straights->items.InsertAt(Rect(300, 200), -1);
    straights->items.InsertAt(Rect(400, 200), -1);
    ScriptCmds* mixed = AddButton(tab, u"B");
    mixed->items.InsertAt(Rect(200, 300), -1);   // fits with swap
    CacheItem* bend = Rect(300, 200);
    bend->flags = (bend->flags & ~CacheItem::KindMask) | CacheItem::BendKind;
    // This button now holds two kinds, which matters for the stricter search further down.
    mixed->items.InsertAt(bend, -1);

    DynPtrArray<CacheItem> found;
    SetWorking(300, 200);
    t.CollectFittingItems(found, 1, 3, false);
    // The first button gives its 300 x 200 item, the second its 200 x 300 item turned round. The
    // 400 does not fit, and the bend fits but is of another kind.
    ASSERT_EQ(2, found.Count());
    EXPECT_EQ(straights, found.At(0)->sourceButton);
    EXPECT_EQ(mixed, found.At(1)->sourceButton);
    found.Clear();
    t.CollectFittingItems(found, 1, 3, true);    // only buttons all of that kind
    // The second button drops out as a whole because of its bend, although one of its items would
    // fit.
    ASSERT_EQ(1, found.Count());
    EXPECT_EQ(300, found.At(0)->GetStartWidth());
    found.Clear();
    SetWorking(0, 200);
    t.CollectFittingItems(found, 1, 3, false);
    // A width of 0 finds no rectangular item in this search, even though the depth of 200 agrees
    // with the first two.
    EXPECT_EQ(0, found.Count());

    ScriptCmds* supports = AddButton(tab, u"S");
    CacheItem* support = Rect(100, 50);
    // The kind stays that of a straight, so the catalogue recognises a support by its pattern
    // number.
    support->patternNumber = 838;
    support->bendAngle = 5;
    supports->items.InsertAt(support, -1);
    SupportSizeCatalogue cat;
    t.BuildSupportSizes(cat);
    ASSERT_EQ(1, cat.ListOf(3)->Count());
    const SupportSize* s = cat.ListOf(3)->Items()[0];
    // For a support the angle field serves as the allowance added to the width: 100 + 5 = 105. The
    // entry's text is the code of the button.
    EXPECT_EQ(105, s->OuterWidth());
    EXPECT_EQ(u"S", std::u16string(s->text.CStr()));
}

TEST_F(TemplateSizeBandsTest, SupportCatalogueOrderAndLookup)
{
    SupportSizeCatalogue cat;
    const double widths[] = {10, 30, 20, 20};
    // The position in widths is stored as the count, which makes the two entries of width 20
    // distinguishable afterwards.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(cat.Insert(SupportSize(3, widths[i], 5, VokText(), i, 0)));
    // There is no list for shape 7, so the entry is refused.
    EXPECT_FALSE(cat.Insert(SupportSize(7, 1, 1, VokText(), 0, 0)));
    const DynPtrArray<SupportSize>* rect = cat.ListOf(3);
    ASSERT_EQ(4, rect->Count());
    // 10 and 30 come first, the 20 with count 2 goes between them, and the 20 with count 3 is
    // placed in front of its equal: 0, 3, 2, 1.
    const int32_t order[] = {0, 3, 2, 1};   // the later 20 goes before the earlier
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], rect->Items()[i]->count) << i;

    DynPtrArray<SupportSize> found(true);
    EXPECT_EQ(2, cat.Find(SupportSize(3, 15, 0, VokText(), 0, 5), found, false));  // outer 20 x 5
    found.DeleteAll();
    EXPECT_EQ(0, cat.Find(SupportSize(3, 25, 5, VokText(), 0, 0), found, false));
    // There is no 25. With the last argument set the search moves on to the next larger size and
    // returns that one only, which is 30; without it the result is empty.
    EXPECT_EQ(1, cat.Find(SupportSize(3, 25, 5, VokText(), 0, 0), found, true));
    EXPECT_EQ(30, found.At(0)->width);
    found.DeleteAll();
    EXPECT_EQ(0, cat.Find(SupportSize(4, 25, 5, VokText(), 0, 0), found, true));

    // The allowance counts into the compared size; a named request takes only
    // entries of its button.
    cat.Insert(SupportSize(4, 90, 90, VokText(u"B"), 0, 10));
    // The stored 90 with an allowance of 10 counts as 100, which equals the request with no
    // allowance. The button text has to agree too; with A below, even the search for larger sizes
    // finds nothing.
    EXPECT_EQ(1, cat.Find(SupportSize(4, 100, 100, VokText(u"B"), 0, 0), found, false));
    found.DeleteAll();
    EXPECT_EQ(0, cat.Find(SupportSize(4, 100, 100, VokText(u"A"), 0, 0), found, true));
}

// ---- item size matching ----------------------------------------------------------

TEST_F(TemplateSizeBandsTest, EndSizeMatchByShapesAndSizes)
{
    std::unique_ptr<CacheItem> reducer(RoundReducer(300, 200, false));
    std::unique_ptr<CacheItem> rectBoth(MakeEntry({{DimInfo::WidthStart, 400}, {DimInfo::DepthStart, 200},
                                                   {DimInfo::WidthFinish, 400}, {DimInfo::DepthFinish, 200}},
                                                  3, 3, true));
    std::unique_ptr<CacheItem> rectToRound(MakeEntry({{DimInfo::WidthStart, 400}, {DimInfo::DepthStart, 200},
                                                      {DimInfo::DiameterFinish, 250}},
                                                     3, 3, true));
    // Its sizes are free, so the values of 1 are never compared. The shape of its ends still is.
    std::unique_ptr<CacheItem> freeEntry(MakeEntry({{DimInfo::WidthStart, 1}, {DimInfo::DepthStart, 1},
                                                    {DimInfo::WidthFinish, 1}, {DimInfo::DepthFinish, 1}},
                                                   3, 3, false));
    struct Case
    {
        CacheItem* entry;
        double w1, d1, r1, w2, d2, r2;
        int32_t result;
    };
    // Each row asks for the two ends by width, depth and diameter, with 0 for a value not asked
    // for. An end left at all zeros matches anything, so a single end can be tested alone. A
    // diameter never matches a rectangular end, whatever its size.
    const Case cases[] = {
        {reducer.get(), 0, 0, 300, 0, 0, 200, 1},
        {reducer.get(), 0, 0, 200, 0, 0, 300, 1},   // used the other way round
        {reducer.get(), 0, 0, 300, 0, 0, 250, 0},
        {reducer.get(), 0, 0, 300, 0, 0, 0, 1},     // insertion end alone
        {reducer.get(), 0, 0, 0, 0, 0, 200, 1},     // other end alone
        {reducer.get(), 400, 200, 0, 0, 0, 0, 0},
        {rectBoth.get(), 400, 200, 0, 0, 0, 250, 0},
        {rectToRound.get(), 400, 200, 0, 0, 0, 250, 1},
        {rectToRound.get(), 400, 300, 0, 0, 0, 250, 0},
        {rectBoth.get(), 400, 200, 0, 400, 200, 0, 1},
        {freeEntry.get(), 123, 45, 0, 67, 89, 0, 1},
        {freeEntry.get(), 0, 0, 123, 0, 0, 0, 0},  // round request on a rectangular entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.entry->Matches(c.w1, c.d1, c.r1, c.w2, c.d2, c.r2, nullptr, nullptr,
                                             nullptr))
            << c.w1 << " " << c.d1 << " " << c.r1 << " -> " << c.w2 << " " << c.d2 << " " << c.r2;
}

TEST_F(TemplateSizeBandsTest, ProductHitsAndChainsWithinBudget)
{
    std::unique_ptr<CacheItem> item(MakeEntry({}, 4, 3, true));
    item->products.InsertAt(RoundReducer(400, 300, true), -1);
    item->products.InsertAt(RoundReducer(300, 200, true), -1);

    DynArray<int32_t> hits;
    // Product 0 also has a 300, but at its far end. When only the insertion end is asked for,
    // product 1, which starts at 300, is the only hit.
    EXPECT_EQ(1, item->Matches(0, 0, 300, 0, 0, 0, &hits, nullptr, nullptr));
    ASSERT_EQ(1, hits.Count());
    EXPECT_EQ(1, hits.At(0));
    EXPECT_EQ(1, item->matchedProduct);

    DynArray<int32_t> path;
    // No single product goes from 400 to 200, so two are chained: 400 to 300, then 300 to 200. The
    // extra link uses up the budget of 1, and path lists the products in the order of travel.
    int32_t budget = 1;
    EXPECT_EQ(1, item->Matches(0, 0, 400, 0, 0, 200, nullptr, &path, &budget));
    ASSERT_EQ(2, path.Count());
    EXPECT_EQ(0, path.At(0));
    EXPECT_EQ(1, path.At(1));
    EXPECT_EQ(0, budget);

    DynArray<int32_t> none;
    // With nothing left to spend no link may be added, so the same request fails and path stays
    // empty.
    budget = 0;
    EXPECT_EQ(0, item->Matches(0, 0, 400, 0, 0, 200, nullptr, &none, &budget));
    EXPECT_EQ(0, none.Count());
}

TEST_F(TemplateSizeBandsTest, NearestSizeAmongProducts)
{
    std::unique_ptr<CacheItem> item(MakeEntry({}, 3, 1, true));
    item->products.InsertAt(Rect(200, 100, true, true), -1);
    item->products.InsertAt(Rect(300, 100, true, true), -1);
    item->products.InsertAt(Rect(400, 100, true, true), -1);
    item->products.InsertAt(Rect(300, 150, true, true), -1);   // same width, deeper
    double w = 0, d = 0;
    // Going up from 250, two products have width 300. The one whose depth equals the requested 100
    // wins over the one of 150.
    EXPECT_EQ(1, item->NextSize(true, 250, 100, w, d));
    EXPECT_EQ(300, w);
    EXPECT_EQ(100, d);
    EXPECT_EQ(1, item->NextSize(false, 250, 100, w, d));
    EXPECT_EQ(200, w);
    // No product is as wide as 450, so there is no next size upwards.
    EXPECT_EQ(0, item->NextSize(true, 450, 100, w, d));

    std::unique_ptr<CacheItem> single(Rect(300, 200));
    // An entry without products offers its own size as the only candidate.
    EXPECT_EQ(1, single->NextSize(true, 250, 150, w, d));
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, d);
    EXPECT_EQ(1, single->NextSize(true, 300, 150, w, d));   // at the size counts
    EXPECT_EQ(0, single->NextSize(true, 301, 150, w, d));
}

TEST_F(TemplateSizeBandsTest, ProductEndSizesAndFittingProducts)
{
    SystemDef t(0, u"T", nullptr, true);
    std::unique_ptr<CacheItem> item(MakeEntry({}, 4, 3, true));
    item->products.InsertAt(RoundReducer(400, 300, true), -1);
    item->products.InsertAt(nullptr, -1);
    // Values no product has, so an output that was not written can be recognised.
    double w = -5, d = -5, r = -5;
    // The second argument selects the end: 1 is the far one, with a diameter of 300. A round end
    // has no width to report.
    EXPECT_EQ(1, item->GetProductEndSizes(0, 1, w, d, r));
    EXPECT_EQ(300, r);
    EXPECT_EQ(-5, w);   // not met: left as it was
    // Position 1 holds a null product and position 2 lies behind the last one. Both give 0 and
    // must not be followed.
    EXPECT_EQ(0, item->GetProductEndSizes(1, 0, w, d, r));
    EXPECT_EQ(0, item->GetProductEndSizes(2, 0, w, d, r));

    DynArray<int32_t> list;
    // A width of 0 makes this a round request by depth, which product 0 meets with its starting
    // diameter of 400. The null product is passed over.
    SetWorking(0, 400);
    EXPECT_EQ(1, item->CollectFittingProducts(list, &t, false));
    EXPECT_EQ(0, list.At(0));
}

TEST_F(TemplateSizeBandsTest, BendAnglesTestedAndCollected)
{
    std::unique_ptr<CacheItem> bend(MakeEntry({}, 4, CacheItem::BendKind, true));
    bend->bendAngle = 45.05;
    bend->angleTolerance = 0.1;
    // 45.05 differs from 45 by 0.05, which is within the tolerance of 0.1; 46 is outside it. Mode
    // -1 accepts the larger 46, and mode 2 the smaller 44.
    EXPECT_EQ(1, bend->MatchesAngle(1, 45, false));
    EXPECT_EQ(0, bend->MatchesAngle(1, 46, false));
    EXPECT_EQ(1, bend->MatchesAngle(-1, 46, false));
    EXPECT_EQ(1, bend->MatchesAngle(2, 44, false));
    std::unique_ptr<CacheItem> freeBend(MakeEntry({}, 4, CacheItem::BendKind, false));
    freeBend->bendAngle = -1.0;
    // An entry without fixed sizes and with an angle of -1 takes whatever angle is asked for.
    EXPECT_EQ(1, freeBend->MatchesAngle(1, 12, false));

    // Two pairs of lists, each with angles and their tolerances at the same positions. Pattern 900
    // with the flag set goes to the second pair, pattern 878 without it to the first.
    DynArray<double> a, ta, b, tb;
    bend->patternNumber = 900;
    EXPECT_EQ(0, bend->CollectBendAngle(a, ta, b, tb, true));
    EXPECT_EQ(0, a.Count());
    ASSERT_EQ(1, b.Count());
    EXPECT_EQ(0.1, tb.At(0));
    bend->patternNumber = 878;
    EXPECT_EQ(0, bend->CollectBendAngle(a, ta, b, tb, false));
    EXPECT_EQ(1, a.Count());
    EXPECT_EQ(1, b.Count());
    // 1 means that the angle was in the list before, so nothing is added.
    EXPECT_EQ(1, bend->CollectBendAngle(a, ta, b, tb, false));   // already there
    std::unique_ptr<CacheItem> straight(Rect(1, 1));
    // 0 is also the answer for an item that is no bend. It does not prove that an angle was added,
    // which is why the list is counted again.
    EXPECT_EQ(0, straight->CollectBendAngle(a, ta, b, tb, false));
    EXPECT_EQ(1, a.Count());
}

} // namespace
