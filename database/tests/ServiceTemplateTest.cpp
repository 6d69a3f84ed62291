/*
 * Exercises service templates: their product groups, tabs, buttons and items must survive a write
 * and a read, and edits, lookups and damaged input must give fixed results. Most tests build a
 * template with MakeTemplate or by hand, send it through WriteToBuffer and ReadBack, and compare
 * the copies with ExpectSameTemplate. Where a test needs a stream the template itself would not
 * write, storetest::Forged writes the fields by hand under a chosen class id. The fixture's
 * folders member supplies the database, the numbered texts and the item files.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "database/SpecInfo.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

namespace {

// Each call has its own archive, so no state carries over from one block to the next. The result
// is the archive's own verdict, which callers check before they trust the block.
bool WriteToBuffer(Storable& object, ByteBuffer& block)
{
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&object, block);
}

// Reads the block back; errors of the read go to errors.
template <class T>
std::unique_ptr<T> ReadBack(const ByteBuffer& block, uint32_t* errors = nullptr)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    // Without an errors pointer the read must end with no error bits, so each plain round trip
    // checks this too. A caller that expects damage passes a pointer and judges the bits itself.
    if (errors)
        *errors = in.ErrorBits();
    else
        EXPECT_EQ(0u, in.ErrorBits());
    // The archive returns a plain Storable, so its class is known only at run time. An object of
    // another class is deleted here, since no unique_ptr owns it yet, and the caller gets null.
    T* object = dynamic_cast<T*>(made);
    if (made && !object)
        delete made;
    return std::unique_ptr<T>(object);
}

// A failed write is reported with EXPECT because ASSERT needs a function returning void. The read
// still runs, and callers stop on a null result with their own ASSERT_TRUE.
template <class T>
std::unique_ptr<T> RoundTrip(Storable& object)
{
    ByteBuffer block;
    EXPECT_TRUE(WriteToBuffer(object, block));
    return ReadBack<T>(block);
}

// Position -1 appends, so buttons stand in the order of the calls; tests depend on this when they
// pick a button by index.
ScriptCmds* AddButton(ButtonTab* tab, const char16_t* title, const char16_t* code,
                      int32_t exclude = 0)
{
    ScriptCmds* button = new ScriptCmds(title);
    button->code = code;
    button->excludeFromFill = exclude;
    tab->buttons.InsertAt(button, -1);
    return button;
}

// The group is kept as an id and not as a pointer, so an item can name a group that the template
// does not hold.
CacheItem* AddItem(ScriptCmds* button, const VokText& path, int32_t pattern, int32_t group)
{
    CacheItem* item = new CacheItem();
    item->path = path;
    item->patternNumber = pattern;
    item->productGroupId = group;
    button->items.InsertAt(item, -1);
    return item;
}

class ServiceTemplateTest : public ::testing::Test
{
protected:
    // Two tabs (the second excluded from fill), a default and a sized
    // product group, buttons with items and scripts.
    std::unique_ptr<SystemDef> MakeTemplate()
    {
        // The last argument makes the constructor add the default group 0. The group added below
        // therefore stands at index 1, where other tests look for it.
        auto t = std::make_unique<SystemDef>(3, u"Supply air", u"Group A", true);
        t->templateId = 17;
        t->note = u"note text";
        t->settingA = 3;
        t->settingB = 1;
        t->category = 1;
        t->inUse = 0;
        t->specName = u"Spec A";
        ProductGroupSpec* small = t->AddGroup(u"Small");
        // The bounds 100 and 300 make this group restricted, next to the default group without
        // bounds, so one round trip covers both kinds.
        small->sizeAbove = 100;
        small->sizeUpTo = 300;
        small->hangerSpec = 2;
        t->legacyTabNames.InsertAt(new VokText(u"Old tab"), -1);

        ButtonTab* straights = t->AddTab(u"Straights");
        ScriptCmds* duct = AddButton(straights, u"Duct", u"Straight");
        duct->AddCommand(ButtonScript::Takeoff);
        // One script line without text and one with it, so that the comparison covers both forms.
        duct->AddCommand(ButtonScript::MatchByWidthDepthAtInsertion, u"match");
        AddItem(duct, folders.Touch(u"ITEMS/duct.itm"), 866, 0);
        // Both duct items have pattern 866 but different groups, so a search by pattern has to
        // return two whatever the group.
        AddItem(duct, folders.Touch(u"ITEMS/duct2.itm"), 866, small->groupId);
        // Spiral has the same code as Duct but is excluded from fill. A lookup that honours the
        // flag finds one button for "Straight", a direct one finds two.
        AddButton(straights, u"Spiral", u"Straight", 1);

        ButtonTab* fittings = t->AddTab(u"Fittings");
        // Only the tab is excluded here, not its button Bend. A lookup that skips Bend thus shows
        // that the flag of a tab also holds for the buttons in it.
        fittings->excludeFromFill = 1;
        ScriptCmds* bend = AddButton(fittings, u"Bend", u"bend");
        AddItem(bend, folders.Touch(u"ITEMS/bends/bend.itm"), 3, 0);
        return t;
    }

    // A fixture is made anew for each test, so the folders exist before the body runs. Templates
    // are locals of the body and are gone before the folders are restored and deleted.
    ServiceTestFolders folders;
};

// Counts are asserted before each loop, as the loops index both sides and use the pointers
// unchecked. For the same reason neither template may hold an empty button slot. A failed ASSERT
// leaves only this function, not the calling test. The fields specNumber and legacyTabNames are
// not compared, so tests that care about them check them separately.
void ExpectSameTemplate(SystemDef& a, SystemDef& b)
{
    EXPECT_EQ(Text(a.specName), Text(b.specName));
    EXPECT_EQ(Text(a.name), Text(b.name));
    EXPECT_EQ(Text(a.groupName), Text(b.groupName));
    EXPECT_EQ(Text(a.note), Text(b.note));
    EXPECT_EQ(a.templateId, b.templateId);
    EXPECT_EQ(a.inUse, b.inUse);
    EXPECT_EQ(a.settingA, b.settingA);
    EXPECT_EQ(a.settingB, b.settingB);
    EXPECT_EQ(a.category, b.category);
    ASSERT_EQ(a.groups.Count(), b.groups.Count());
    for (int32_t i = 0; i < a.groups.Count(); ++i) {
        ProductGroupSpec* x = a.groups.At(i);
        ProductGroupSpec* y = b.groups.At(i);
        EXPECT_EQ(x->groupId, y->groupId);
        EXPECT_EQ(Text(x->name), Text(y->name));
        EXPECT_EQ(x->sizeAbove, y->sizeAbove);
        EXPECT_EQ(x->sizeUpTo, y->sizeUpTo);
        EXPECT_EQ(x->hangerSpec, y->hangerSpec);
    }
    ASSERT_EQ(a.tabs.Count(), b.tabs.Count());
    for (int32_t t = 0; t < a.tabs.Count(); ++t) {
        ButtonTab* x = a.tabs.At(t);
        ButtonTab* y = b.tabs.At(t);
        EXPECT_EQ(Text(x->name), Text(y->name));
        EXPECT_EQ(x->excludeFromFill, y->excludeFromFill);
        ASSERT_EQ(x->buttons.Count(), y->buttons.Count());
        for (int32_t i = 0; i < x->buttons.Count(); ++i) {
            ScriptCmds* p = x->buttons.At(i);
            ScriptCmds* q = y->buttons.At(i);
            EXPECT_EQ(Text(p->title), Text(q->title));
            EXPECT_EQ(Text(p->code), Text(q->code));
            EXPECT_EQ(p->excludeFromFill, q->excludeFromFill);
            ASSERT_EQ(p->GetLineCount(), q->GetLineCount());
            for (int32_t l = 0; l < p->GetLineCount(); ++l) {
                EXPECT_EQ(p->GetCommand(l), q->GetCommand(l));
                EXPECT_EQ(Text(p->GetLineText(l)), Text(q->GetLineText(l)));
            }
            ASSERT_EQ(p->items.Count(), q->items.Count());
            for (int32_t k = 0; k < p->items.Count(); ++k) {
                EXPECT_EQ(Text(p->items.At(k)->path), Text(q->items.At(k)->path));
                EXPECT_EQ(p->items.At(k)->productGroupId, q->items.At(k)->productGroupId);
                EXPECT_EQ(p->items.At(k)->patternNumber, q->items.At(k)->patternNumber);
            }
        }
    }
}

TEST_F(ServiceTemplateTest, TemplateWithTabsGroupsAndButtonsReadsBackEqual)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    std::unique_ptr<SystemDef> back = RoundTrip<SystemDef>(*t);
    ASSERT_TRUE(back);
    ExpectSameTemplate(*t, *back);
    // Legacy tab names are stored as well, but ExpectSameTemplate does not look at them.
    ASSERT_EQ(1, back->legacyTabNames.Count());
    EXPECT_EQ(u"Old tab", Text(*back->legacyTabNames.At(0)));
    // The default group of the constructor: id 0, text 1585, no bounds.
    EXPECT_EQ(u"#1585", Text(back->groups.At(0)->name));
    EXPECT_TRUE(back->groups.At(0)->IsUnrestricted());
}

TEST_F(ServiceTemplateTest, AnEmptyButtonSlotKeepsItsPlaceAndTheStreamInStep)
{
    SystemDef t;
    ButtonTab* tab = t.AddTab(u"Tab");
    AddButton(tab, u"First", u"A");
    // The null must come back as null at index 1. If it were dropped, Third would move up from
    // index 2 to 1; if it were not marked in the stream, the reader would take the data of Third
    // for it. The second tab shows that reading goes on at the right place afterwards.
    tab->buttons.InsertAt(nullptr, -1);
    AddButton(tab, u"Third", u"C");
    ButtonTab* after = t.AddTab(u"After");
    AddButton(after, u"Next", u"N");

    std::unique_ptr<SystemDef> back = RoundTrip<SystemDef>(t);
    ASSERT_TRUE(back);
    ASSERT_EQ(2, back->tabs.Count());
    ButtonTab* read = back->tabs.At(0);
    ASSERT_EQ(3, read->buttons.Count());
    EXPECT_EQ(nullptr, read->buttons.At(1));
    ASSERT_NE(nullptr, read->buttons.At(2));
    EXPECT_EQ(u"C", Text(read->buttons.At(2)->code));
    EXPECT_EQ(u"After", Text(back->tabs.At(1)->name));
}

TEST_F(ServiceTemplateTest, GroupsReadWithoutNameOrWithoutAnyGroupGetDefaults)
{
    // A template with no group reads back with the default group 0.
    SystemDef bare;
    bare.AddTab(u"Only");
    std::unique_ptr<SystemDef> back = RoundTrip<SystemDef>(bare);
    ASSERT_TRUE(back);
    ASSERT_EQ(1, back->groups.Count());
    EXPECT_EQ(0, back->groups.At(0)->groupId);
    EXPECT_EQ(u"#1585", Text(back->groups.At(0)->name));
    EXPECT_EQ(0, back->groups.At(0)->hangerSpec);
    EXPECT_TRUE(back->groups.At(0)->IsUnrestricted());

    // A group stored without a name is named by its id.
    ProductGroupSpec group;
    group.groupId = 7;
    // The id is the only field set before the write, so the name "7" has to be derived from it.
    std::unique_ptr<ProductGroupSpec> named = RoundTrip<ProductGroupSpec>(group);
    ASSERT_TRUE(named);
    EXPECT_EQ(u"7", Text(named->name));
}

TEST_F(ServiceTemplateTest, GroupIdsStayUniqueAfterDeletingTheHighest)
{
    SystemDef t;
    EXPECT_EQ(0, t.NextFreeGroupId());
    // The three calls hand out 0, 1 and 2, so 3 is next. Deleting group 2 leaves 1 as the highest
    // id, and a next id worked out from the groups alone would be 2 again; the template has to
    // keep a counter besides them.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.AddGroup(nullptr));
    EXPECT_EQ(3, t.NextFreeGroupId());
    ASSERT_TRUE(t.DeleteGroup(2));
    EXPECT_FALSE(t.DeleteGroup(2));
    // An item may still name group 2: it is not handed out again, neither
    // here, nor after saving, nor in an editor's copy written back.
    EXPECT_EQ(3, t.NextFreeGroupId());
    std::unique_ptr<SystemDef> back = RoundTrip<SystemDef>(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(3, back->NextFreeGroupId());
    // The clone starts with groups 0 and 1 and the counter at 3. Deleting 1 changes nothing in the
    // counter, the new group gets 3, and Assign carries the advanced counter back, so the next id
    // is 4.
    std::unique_ptr<SystemDef> copy(SystemDef::Clone(*back));
    ASSERT_TRUE(copy->DeleteGroup(1));
    ProductGroupSpec* added = copy->AddGroup(u"new");
    ASSERT_TRUE(added);
    EXPECT_EQ(3, added->groupId);
    back->Assign(*copy);
    EXPECT_EQ(4, back->NextFreeGroupId());

    // Ids set by hand count too.
    SystemDef gaps;
    // These groups go straight into the array and bypass AddGroup, so the highest id present must
    // count as well: 0, 1 and 3 give 4. The gap at 2 is not filled.
    for (int32_t id : {0, 1, 3}) {
        ProductGroupSpec* g = new ProductGroupSpec();
        g->groupId = id;
        gaps.groups.InsertAt(g, -1);
    }
    EXPECT_EQ(4, gaps.NextFreeGroupId());
    EXPECT_EQ(gaps.groups.At(2), gaps.FindGroup(3));
    EXPECT_EQ(nullptr, gaps.FindGroup(2));
}

TEST_F(ServiceTemplateTest, TemplatesWithoutTheGroupCounterStartAboveTheirGroups)
{
    // The layout without the counter section: groups 0 and 5, no tabs.
    storetest::Forged old(SystemDef::ClassIdValue, [](StoreArchive& a) {
        VokText spec(u"Spec"), name(u"Old"), empty;
        int32_t one = 1, id = 9, zero = 0, two = 2;
        a.TransferText(spec);
        a.TransferText(name);
        a.Transfer(one);
        a.Transfer(id);
        a.TransferText(empty);
        a.TransferText(empty);
        a.Transfer(two);
        a.Transfer(zero);
        a.Transfer(zero);
        a.NextSection();
        // The count must equal the number of WriteObject calls that follow, here two, or the
        // reader would take the next values for groups.
        a.Transfer(two);
        for (int32_t groupId : {0, 5}) {
            ProductGroupSpec group;
            group.groupId = groupId;
            group.name = u"g";
            a.WriteObject(&group);
        }
        a.Transfer(zero);
        a.Transfer(zero);
    });
    ByteBuffer block;
    ASSERT_TRUE(WriteToBuffer(old, block));
    std::unique_ptr<SystemDef> back = ReadBack<SystemDef>(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(9, back->templateId);
    EXPECT_EQ(u"Spec", Text(back->specName));
    ASSERT_EQ(2, back->groups.Count());
    // With no stored counter the highest group id decides: 5 gives 6, although there are only two
    // groups.
    EXPECT_EQ(6, back->NextFreeGroupId());
}

TEST_F(ServiceTemplateTest, AssignCopiesDeeplyAndKeepsTargetOnlyFields)
{
    std::unique_ptr<SystemDef> source = MakeTemplate();
    // The target starts with four groups, the default one and three extra. Ending with the two of
    // the source shows that Assign replaces the list instead of adding to it.
    SystemDef target(0, u"Target", nullptr, true);
    for (int i = 0; i < 3; ++i)
        target.AddGroup(u"extra");
    target.specName = u"Own spec";
    target.legacyTabNames.InsertAt(new VokText(u"mine"), -1);

    target.Assign(*source);
    EXPECT_EQ(2, target.groups.Count());
    EXPECT_EQ(u"Own spec", Text(target.specName));
    ASSERT_EQ(1, target.legacyTabNames.Count());
    EXPECT_EQ(u"mine", Text(*target.legacyTabNames.At(0)));
    // The number of the specification is copied although its name is not, so after Assign the two
    // can disagree until one is set from the other.
    EXPECT_EQ(source->specNumber, target.specNumber);
    // Assign kept the target's own name, and ExpectSameTemplate compares names, so they are made
    // equal by hand first.
    target.specName = source->specName;
    ExpectSameTemplate(*source, target);

    // Editing the copy (and dropping it, as a cancelled editor does) leaves
    // the source as it was.
    ScriptCmds* copied = target.tabs.At(0)->buttons.At(0);
    EXPECT_NE(source->tabs.At(0)->buttons.At(0), copied);
    // The edits touch a button, an item, a group and the list of buttons, one at each level where
    // a shallow copy would share data with the source.
    copied->title = u"changed";
    copied->items.At(0)->patternNumber = 40;
    target.groups.At(1)->sizeUpTo = 9;
    target.tabs.At(0)->buttons.RemoveAt(1, true);
    EXPECT_EQ(u"Duct", Text(source->tabs.At(0)->buttons.At(0)->title));
    EXPECT_EQ(866, source->tabs.At(0)->buttons.At(0)->items.At(0)->patternNumber);
    EXPECT_EQ(300, source->groups.At(1)->sizeUpTo);
    EXPECT_EQ(2, source->tabs.At(0)->buttons.Count());
}

TEST_F(ServiceTemplateTest, AddItemButtonSkipsAPathHeldAlone)
{
    SystemDef t(0, u"T", nullptr, true);
    ButtonTab* tab = t.AddTab(u"Tab");
    // Path only builds the name and writes no file, so the items here do not exist on disk.
    VokText single = folders.Path(u"ITEMS/Single.itm");
    VokText shared = folders.Path(u"ITEMS/Shared.itm");
    ScriptCmds* alone = AddButton(tab, u"Alone", u"");
    AddItem(alone, single, 1, 0);
    // Shared appears only together with another item, so no button holds it alone. That Single is
    // here too makes no difference, because Alone already holds it by itself.
    ScriptCmds* pair = AddButton(tab, u"Pair", u"");
    AddItem(pair, shared, 1, 0);
    AddItem(pair, single, 1, 0);

    struct Case
    {
        VokText path;
        int32_t result;
        int32_t buttons;
    };
    VokText singleOtherCase = single;
    singleOtherCase.MakeUpper();
    // The cases run in this order on one tab, so the button counts build up: two skipped paths
    // leave 2, then Shared makes it 3. The upper-case path must be seen as the same one, so paths
    // are compared without regard to case.
    const Case cases[] = {
        {single, 0, 2},
        {singleOtherCase, 0, 2},
        {shared, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, tab->AddItemButton(c.path.CStr(), 5)) << VokTestNarrow(c.path.CStr());
        EXPECT_EQ(c.buttons, tab->buttons.Count());
    }
    ScriptCmds* added = tab->buttons.At(2);
    // The title is the file name without folder and extension. The group is the second argument,
    // 5, taken as given though the template has only group 0.
    EXPECT_EQ(u"Shared", Text(added->title));
    ASSERT_EQ(1, added->items.Count());
    EXPECT_EQ(5, added->items.At(0)->productGroupId);
    EXPECT_EQ(Text(shared), Text(added->items.At(0)->path));
}

TEST_F(ServiceTemplateTest, CodeLookupsAndExcludeFromFill)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    ScriptCmds* duct = t->tabs.At(0)->buttons.At(0);
    ScriptCmds* spiral = t->tabs.At(0)->buttons.At(1);
    ScriptCmds* bend = t->tabs.At(1)->buttons.At(0);

    // Direct finders ignore the exclude flags.
    EXPECT_EQ(duct, t->FindButtonByCode(u"STRAIGHT", nullptr, nullptr));
    EXPECT_EQ(spiral, t->FindButtonByCode(u"straight", u"spiral", nullptr));
    EXPECT_EQ(bend, t->FindButtonByCode(u"Bend", nullptr, u"fittings"));
    EXPECT_EQ(nullptr, t->FindButtonByCode(u"Bend", nullptr, u"Straights"));
    EXPECT_EQ(nullptr, t->FindButtonByCode(u"Straight", u"Bend", nullptr));

    // The search goes on after the button passed in; null starts at the beginning, and a null
    // result ends the walk. Spiral is found here in spite of its exclude flag.
    EXPECT_EQ(duct, t->NextButtonWithCode(u"straight", nullptr));
    EXPECT_EQ(spiral, t->NextButtonWithCode(u"straight", duct));
    EXPECT_EQ(nullptr, t->NextButtonWithCode(u"straight", spiral));

    // The automatic lookups skip excluded tabs and buttons.
    DynPtrArray<ScriptCmds> found;
    t->CollectButtonsWithCode(u"straight", found);
    ASSERT_EQ(1, found.Count());
    EXPECT_EQ(duct, found.At(0));
    found.Clear();
    t->CollectButtonsWithCode(u"bend", found);
    EXPECT_EQ(0, found.Count());

    DynPtrArray<CacheItem> items;
    EXPECT_EQ(2, t->CollectItemsByPattern(866, items));
    // The list is not cleared between the two calls, and the result is the size of the whole list.
    // The first call finds the two duct items; the only item with pattern 3 lies in the excluded
    // tab, so the second adds none and the answer stays 2.
    EXPECT_EQ(2, t->CollectItemsByPattern(3, items));
}

TEST_F(ServiceTemplateTest, ClearItemCachesTouchesOnlyLoadedItems)
{
    std::unique_ptr<SystemDef> t = MakeTemplate();
    ScriptCmds* duct = t->tabs.At(0)->buttons.At(0);
    CacheItem* loaded = duct->items.At(0);
    // Setting a file time is enough to make an item count as loaded. The template has three items
    // and two get a time, so the first call must answer 2 and not 3.
    loaded->fileTime.Set(130000000000000000ull);
    CacheItem* product = new CacheItem();
    product->isProductEntry = 1;
    loaded->products.InsertAt(product, -1);
    // Clearing also reaches excluded tabs, unlike the lookups that serve the automatic fill.
    CacheItem* inExcludedTab = t->tabs.At(1)->buttons.At(0)->items.At(0);
    inExcludedTab->fileTime.Set(130000000000000000ull);

    EXPECT_EQ(2, t->ClearItemCaches());
    EXPECT_FALSE(loaded->IsLoaded());
    EXPECT_EQ(0, loaded->products.Count());
    EXPECT_FALSE(inExcludedTab->IsLoaded());
    EXPECT_EQ(0, t->ClearItemCaches());
}

TEST_F(ServiceTemplateTest, GroupBoundsAndRestriction)
{
    struct Case
    {
        double upTo;
        double above;
        bool unrestricted;
    };
    // A negative bound means no bound, whatever its value, so -0.5 with -2 is unrestricted. Zero
    // is a real bound: -1 with 0 is restricted.
    const Case cases[] = {{-1, -1, true}, {-1, 0, false}, {500, -1, false}, {-0.5, -2, true}};
    for (const Case& c : cases) {
        ProductGroupSpec g;
        g.sizeUpTo = c.upTo;
        g.sizeAbove = c.above;
        EXPECT_EQ(c.unrestricted, g.IsUnrestricted()) << c.upTo << " " << c.above;
        std::unique_ptr<ProductGroupSpec> copy(g.Clone());
        EXPECT_TRUE(copy->HasSameBounds(g));
        // Bounds are compared by value, not by whether they restrict. In the last case sizeAbove
        // goes from -2 to -1, both groups stay unrestricted, and still they must differ.
        copy->sizeAbove += 1;
        EXPECT_FALSE(copy->HasSameBounds(g));
    }

    SystemDef t(0, u"T", nullptr, true);
    ProductGroupSpec* sized = t.AddGroup(u"sized");
    sized->sizeUpTo = 200;
    EXPECT_TRUE(t.IsGroupUnrestricted(0));
    EXPECT_FALSE(t.IsGroupUnrestricted(sized->groupId));
    // An id without a group counts as unrestricted. An item can be left with such an id when its
    // group is deleted.
    EXPECT_TRUE(t.IsGroupUnrestricted(42));
}

TEST_F(ServiceTemplateTest, SpecificationNameFollowsTheSpecifications)
{
    SpecDatabase& specs = folders.Database().specs;
    // The list is emptied first so that the numbers are known: counted from 1, Low is 1, Twin is 2
    // and twin is 3.
    specs.DeleteAll();
    specs.Add(new SpecInfo(SpecInfo::KindItem, u"Low"));
    specs.Add(new SpecInfo(SpecInfo::KindItem, u"Twin"));
    specs.Add(new SpecInfo(SpecInfo::KindItem, u"twin"));

    SystemDef t;
    struct Case
    {
        const char16_t* name;
        int32_t number;
    };
    // With mode 2 the name decides the number. Case is ignored and the first match wins, so "TWIN"
    // gives 2 and not 3; an unknown or empty name gives 0.
    const Case afterLoad[] = {{u"TWIN", 2}, {u"none", 0}, {u"", 0}, {u"low", 1}};
    for (const Case& c : afterLoad) {
        t.specName = c.name;
        // The value 9 belongs to no specification, so a result of 0 shows that the number was
        // really written.
        t.specNumber = 9;
        t.SyncSpecificationName(2, &folders.Database());
        EXPECT_EQ(c.number, t.specNumber) << VokTestNarrow(c.name);
    }

    // With mode 1 the number decides the name: 3 gives "twin" exactly as spelt there. Zero and 4,
    // one past the last, both clear the name.
    const Case beforeSave[] = {{u"twin", 3}, {u"", 0}, {u"", 4}};
    for (const Case& c : beforeSave) {
        t.specName = u"stale";
        t.specNumber = c.number;
        t.SyncSpecificationName(1, &folders.Database());
        EXPECT_EQ(std::u16string(c.name), Text(t.specName)) << c.number;
    }
}

TEST_F(ServiceTemplateTest, DamagedCountsStopReading)
{
    const int32_t huge = 0x7FFFFFFF;
    // A template, a tab and a button each claiming more objects or texts
    // than their section holds.
    struct Case
    {
        uint32_t classId;
        std::function<void(StoreArchive&)> body;
    };
    // The first template has no groups and then a huge count, the second has the count -5 at the
    // start of its second section, and the tab has a huge count of buttons. A count has to be
    // checked from both sides before it drives a loop or an allocation.
    const Case cases[] = {
        {SystemDef::ClassIdValue,
         [&](StoreArchive& a) {
             VokText text(u"x");
             int32_t zero = 0;
             a.TransferText(text);
             a.TransferText(text);
             for (int i = 0; i < 2; ++i)
                 a.Transfer(zero);
             a.TransferText(text);
             a.TransferText(text);
             for (int i = 0; i < 3; ++i)
                 a.Transfer(zero);
             a.NextSection();
             a.Transfer(zero);
             int32_t n = huge;
             a.Transfer(n);
         }},
        {SystemDef::ClassIdValue,
         [&](StoreArchive& a) {
             VokText text(u"x");
             a.TransferText(text);
             a.NextSection();
             int32_t n = -5;
             a.Transfer(n);
         }},
        {ButtonTab::ClassIdValue,
         [&](StoreArchive& a) {
             VokText text(u"tab");
             int32_t zero = 0;
             a.TransferText(text);
             a.Transfer(zero);
             a.NextSection();
             int32_t n = huge;
             a.Transfer(n);
         }},
    };
    for (const Case& c : cases) {
        storetest::Forged raw(c.classId, c.body);
        ByteBuffer block;
        ASSERT_TRUE(WriteToBuffer(raw, block));
        uint32_t errors = 0;
        // Storable as the type accepts whatever class was made. The result is dropped at once, so
        // a partly read object must also be fit to be deleted.
        ReadBack<Storable>(block, &errors);
        // Only the damage bit is asked for, since other error bits may be set with it.
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged) << c.classId;
    }
}

} // namespace
