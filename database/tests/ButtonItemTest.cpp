// Items made from service buttons: the item files a button names in a
// temporary ITEMS tree, chosen by size band and preferred name, with the
// reasons given when nothing could be made.
#include <windows.h>

#include <memory>
#include <string>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/services/ButtonItemRequest.h"
#include "database/services/CacheItem.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/ItemSwapKey.h"
#include "patterns/base/Pattern.h"
#include "persist/StorableRegistry.h"
#include "testing/VokTest.h"

namespace {

// Whole milliseconds, as the item cache keeps file times.
constexpr uint64_t kButtonItemFileTime = 132500000000000000ull;

int g_buttonItemLoads = 0;

ItemFileSummary* ButtonItemCountingLoader(const VokText&, int32_t, void*)
{
    ++g_buttonItemLoads;
    return nullptr;
}

std::string ButtonItemNarrow(const VokText& t)
{
    std::string out;
    for (const char16_t* p = t.CStr(); p && *p; ++p)
        out += char(*p);
    return out;
}

// Refuses items whose number is the one given.
class RefusingRequest : public ButtonItemRequest
{
public:
    RefusingRequest(const char16_t* code, const char16_t* refused)
        : ButtonItemRequest(code), m_refused(refused)
    {
    }
    bool ApplyValues(ItemStruct& item) const override
    {
        ++calls;
        return !item.number.EqualsExact(m_refused);
    }
    mutable int calls = 0;

private:
    VokText m_refused;
};

class ButtonItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterItemClasses();
        StorableRegistry* registry = StorableRegistry::Instance();
        if (!registry->HasClass(Pattern::ClassIdValue))
            RegisterStorableClass(registry, &CreateEmptyPattern, Pattern::ClassIdValue, u"Pattern");
        m_previousLoader = ItemFileSummary::SetLoader(&ButtonItemCountingLoader);
        g_buttonItemLoads = 0;
        db = VokDatabase::Get();
        db->workingWidth = 11;
        db->workingDepth = 22;
        systemDef.reset(new SystemDef(0, u"T", nullptr, true));
        tab = systemDef->AddTab(u"Ducts");
        service.templateId = systemDef->templateId;
    }
    void TearDown() override { ItemFileSummary::SetLoader(m_previousLoader); }

    // An item file ITEMS/<name> with the number given, stamped with the
    // time its cache entry records.
    VokText WriteItem(const char16_t* name, const char16_t* number)
    {
        VokText path = folders.Touch((std::u16string(u"ITEMS/") + name).c_str());
        ItemStruct item;
        item.pattern = static_cast<Pattern*>(CreateEmptyPattern());
        item.pattern->SetItem(&item);
        item.number = number;
        EXPECT_TRUE(item.SaveFile(path.CStr(), 0));
        StampFile(path, kButtonItemFileTime);
        return path;
    }
    static void StampFile(const VokText& path, uint64_t ticks)
    {
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), FILE_WRITE_ATTRIBUTES, 0,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME t;
        t.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
        t.dwHighDateTime = DWORD(ticks >> 32);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    ScriptCmds* AddButton(const char16_t* code)
    {
        ScriptCmds* b = new ScriptCmds();
        b->code = code;
        tab->buttons.InsertAt(b, -1);
        return b;
    }
    // A loaded, sized rectangular entry of the file (missing files allowed).
    CacheItem* AddEntry(ScriptCmds* button, const VokText& path, const char16_t* name, double w,
                        double d, int32_t groupId = 0)
    {
        CacheItem* e = new CacheItem();
        e->path = path;
        e->name = name;
        e->productGroupId = groupId;
        e->flags = 1 | (3 << CacheItem::ShapeShift) | CacheItem::HasSizeFlag;
        e->fileTime.Set(kButtonItemFileTime);
        e->startDimIndex = 0;
        e->startDepthIndex = 1;
        e->dims.InsertAt(new DimInfo(0, 0, w, DimInfo::WidthStart), -1);
        e->dims.InsertAt(new DimInfo(1, 0, d, DimInfo::DepthStart), -1);
        button->items.InsertAt(e, -1);
        return e;
    }
    std::string Made(const ButtonItemRequest& request, VokText* message = nullptr)
    {
        std::unique_ptr<ItemStruct> item(service.CreateItemForButton(request, systemDef.get(), message));
        if (!item)
            return "-";
        EXPECT_EQ(service.id, item->service);
        EXPECT_TRUE(item->buttonCode.EqualsExact(request.code));
        return ButtonItemNarrow(item->number);
    }
    void ExpectWorkingSizeKept()
    {
        EXPECT_EQ(11, db->workingWidth);
        EXPECT_EQ(22, db->workingDepth);
    }

    ServiceTestFolders folders;
    VokDatabase* db = nullptr;
    std::unique_ptr<SystemDef> systemDef;
    ButtonTab* tab = nullptr;
    ServiceType service{7, u"Supply"};
    ItemFileSummary::Loader m_previousLoader = nullptr;
};

TEST_F(ButtonItemTest, NothingMadeGivesTheReason)
{
    ButtonItemRequest request(u"DUCT");
    VokText message;
    EXPECT_EQ(nullptr, service.CreateItemForButton(request, nullptr, &message));
    EXPECT_TRUE(message.IsEmpty());

    ButtonItemRequest blank(u"");
    EXPECT_EQ("-", Made(blank, &message));
    EXPECT_EQ("#5824", ButtonItemNarrow(message));

    message = u"";
    EXPECT_EQ("-", Made(request, &message));
    EXPECT_EQ("#5825", ButtonItemNarrow(message));

    // Two buttons of the code, one without items, one whose file is gone.
    AddButton(u"DUCT");
    ScriptCmds* second = AddButton(u"DUCT");
    const VokText missing = folders.Path(u"ITEMS/gone.itm");
    AddEntry(second, missing, u"gone", 100, 50);
    message = u"";
    EXPECT_EQ("-", Made(request, &message));
    EXPECT_EQ("#4577 \"" + ButtonItemNarrow(missing) + "\"", ButtonItemNarrow(message));

    second->items.DeleteAll();
    message = u"";
    EXPECT_EQ("-", Made(request, &message));
    EXPECT_EQ("2 #5826", ButtonItemNarrow(message));

    // No message wanted: still nothing, and nothing breaks.
    EXPECT_EQ("-", Made(request, nullptr));
}

TEST_F(ButtonItemTest, FirstEntryThatLoadsAndIsAcceptedIsMade)
{
    ScriptCmds* first = AddButton(u"DUCT");
    AddButton(u"OTHER");
    ScriptCmds* second = AddButton(u"DUCT");
    AddEntry(first, folders.Path(u"ITEMS/gone.itm"), u"gone", 100, 50);
    AddEntry(first, WriteItem(u"a.itm", u"A"), u"A", 100, 50);
    AddEntry(second, WriteItem(u"ducts/b.itm", u"B"), u"B", 200, 100);

    VokText message;
    EXPECT_EQ("A", Made(ButtonItemRequest(u"DUCT"), &message));

    // A refused item is dropped and the next entry, also of the next
    // button, is tried.
    RefusingRequest refusing(u"DUCT", u"A");
    EXPECT_EQ("B", Made(refusing));
    EXPECT_EQ(2, refusing.calls);
    EXPECT_EQ("-", Made(ButtonItemRequest(u"OTHER")));
}

TEST_F(ButtonItemTest, SizeIndexPicksEntriesByBandAndRestoresTheWorkingSize)
{
    ScriptCmds* button = AddButton(u"DUCT");
    AddEntry(button, WriteItem(u"small.itm", u"S"), u"S", 100, 50);
    AddEntry(button, WriteItem(u"large.itm", u"L"), u"L", 200, 100);

    const struct
    {
        int32_t index;
        const char* made;
    } cases[] = {
        {-1, "S"},   // no size: every entry in order
        {0, "L"},
        {1, "S"},
        {2, "-"},    // no size at that index: no candidates
        {3, "-"},    // out of range
    };
    for (const auto& c : cases) {
        ButtonItemRequest request(u"DUCT");
        request.AddSize(200, 100);
        request.AddSize(100, 50);
        request.AddSize(300, 300);
        request.sizeIndex = c.index;
        VokText message;
        EXPECT_EQ(c.made, Made(request, &message)) << c.index;
        if (*c.made == '-')
            EXPECT_EQ("1 #5826", ButtonItemNarrow(message)) << c.index;
        ExpectWorkingSizeKept();
    }
}

TEST_F(ButtonItemTest, PreferredNameNarrowsUnlessABoundedGroupComesFirst)
{
    ProductGroupSpec* bounded = systemDef->AddGroup(u"upto500");
    bounded->sizeUpTo = 500;
    ScriptCmds* button = AddButton(u"DUCT");
    CacheItem* first = AddEntry(button, WriteItem(u"a.itm", u"A"), u"Elbow", 100, 50);
    AddEntry(button, WriteItem(u"b.itm", u"B"), u"Shoe", 100, 50);
    AddEntry(button, WriteItem(u"c.itm", u"C"), u"Shoe", 100, 50);

    const struct
    {
        const char16_t* preferred;
        bool firstBounded;
        const char* made;
    } cases[] = {
        {u"", false, "A"},
        {u"Shoe", false, "C"},    // the last of the name
        {u"shoe", false, "A"},    // letter case counts
        {u"Shoe", true, "A"},     // a bounded group stops the scan
    };
    for (const auto& c : cases) {
        first->productGroupId = c.firstBounded ? bounded->groupId : 0;
        ButtonItemRequest request(u"DUCT");
        request.preferredName = c.preferred;
        EXPECT_EQ(c.made, Made(request)) << ButtonItemNarrow(VokText(c.preferred)) << c.firstBounded;
    }
}

TEST_F(ButtonItemTest, ChangedItemFilesAreReadAgainFirst)
{
    ScriptCmds* button = AddButton(u"DUCT");
    const VokText path = WriteItem(u"a.itm", u"A");
    CacheItem* entry = AddEntry(button, path, u"A", 100, 50);
    ButtonItemRequest request(u"DUCT");
    request.AddSize(100, 50);
    request.sizeIndex = 0;
    EXPECT_EQ("A", Made(request));
    EXPECT_EQ(0, g_buttonItemLoads) << "entries up to date are not read again";

    // The summary cannot be read here: the entry keeps its old one and its
    // sizes still choose it.
    StampFile(path, kButtonItemFileTime + 20000);
    EXPECT_EQ("A", Made(request));
    EXPECT_EQ(1, g_buttonItemLoads);
    EXPECT_TRUE(entry->IsLoaded());
    ExpectWorkingSizeKept();
}

} // namespace

// The template's equivalent of an item is read from the first entry of the
// item's name (letter case and the file extension aside) whose file reads;
// without one the reason names the missing entry or the unreadable file.
TEST_F(ButtonItemTest, SwapItemsComeFromTheFirstReadableEntryOfTheName)
{
    ScriptCmds* button = AddButton(u"DUCT");
    CacheItem* product = AddEntry(button, WriteItem(u"product.itm", u"P"), u"Bend", 100, 100);
    product->isProductEntry = 1;
    AddEntry(button, folders.Path(u"ITEMS/missing.itm"), u"BEND.ITM", 100, 100);
    AddEntry(button, WriteItem(u"bend.itm", u"B1"), u"bend", 100, 100);
    AddEntry(button, WriteItem(u"bend2.itm", u"B2"), u"Bend", 100, 100);
    AddEntry(button, folders.Path(u"ITEMS/gone.itm"), u"Tee", 100, 100);

    struct Case { const char16_t* name; const char* made; const char16_t* inReason; };
    const Case cases[] = {
        { u"Bend", "B1", nullptr },
        { u"Tee", "-", u"gone.itm\"" },
        { u"Cap", "-", u"\"Cap\"" },
        { u"", "-", u"\"\"" },
    };
    for (const Case& c : cases) {
        VokText reason;
        std::unique_ptr<ItemStruct> item(systemDef->FindSwapItem(ItemSwapKey(c.name), &reason));
        EXPECT_EQ(c.made, item ? ButtonItemNarrow(item->number) : std::string("-"))
            << ButtonItemNarrow(VokText(c.name));
        if (c.inReason)
            EXPECT_NE(std::u16string::npos, std::u16string(reason.CStr()).find(c.inReason))
                << ButtonItemNarrow(reason);
    }
}

// Two entries of the item's name differ in their end sizes: the one of the
// key's main ends is the equivalent; an entry that records no sizes fits
// any, and a key of no listed size names the size as the reason.
TEST_F(ButtonItemTest, SwapItemsMatchTheKeysMainEndSizes)
{
    ScriptCmds* button = AddButton(u"DUCT");
    AddEntry(button, WriteItem(u"small.itm", u"S"), u"Taper", 300, 200);
    CacheItem* large = AddEntry(button, WriteItem(u"large.itm", u"L"), u"Taper", 600, 400);
    large->dims.InsertAt(new DimInfo(2, 1, 300, DimInfo::WidthFinish), -1);
    large->dims.InsertAt(new DimInfo(3, 1, 200, DimInfo::DepthFinish), -1);
    CacheItem* round = AddEntry(button, WriteItem(u"round.itm", u"R"), u"Taper", 0, 0);
    round->dims.DeleteAll();
    round->dims.InsertAt(new DimInfo(0, 0, 250, DimInfo::DiameterStart), -1);
    CacheItem* any = AddEntry(button, WriteItem(u"any.itm", u"A"), u"Cap", 100, 100);
    any->flags &= ~CacheItem::HasSizeFlag;

    struct End { double width, depth; int32_t shape; };
    struct Case { const char16_t* name; End first; End second; const char* made; };
    const End none = { 0, 0, -1 };
    const Case cases[] = {
        { u"Taper", { 300, 200, 3 }, none, "S" },
        { u"Taper", { 600, 400, 3 }, { 300, 200, 3 }, "L" },
        { u"Taper", { 600, 400, 3 }, { 500, 200, 3 }, "-" },   // second end differs
        { u"Taper", { 300.00001, 200, 3 }, none, "S" },          // within the tolerance
        { u"Taper", { 250, 250, 4 }, none, "R" },               // round takes the diameter
        { u"Taper", { 300, 300, 3 }, none, "-" },
        { u"Taper", none, none, "S" },                          // no ends: the first of the name
        { u"Cap", { 900, 900, 3 }, none, "A" },
    };
    for (const Case& c : cases) {
        ItemSwapKey key(c.name);
        if (c.first.shape >= 0)
            key.AddEnd(0, c.first.width, c.first.depth, c.first.shape, 1);
        if (c.second.shape >= 0)
            key.AddEnd(1, c.second.width, c.second.depth, c.second.shape, 2);
        VokText reason;
        std::unique_ptr<ItemStruct> item(systemDef->FindSwapItem(key, &reason));
        EXPECT_EQ(c.made, item ? ButtonItemNarrow(item->number) : std::string("-"))
            << c.first.width << " x " << c.first.depth << ", " << c.second.width;
        VokText sizeReason;
        sizeReason.Format(u"%s \"%s\"", UiText(9873), c.name);
        if (!item)
            EXPECT_TRUE(reason.EqualsExact(sizeReason.CStr())) << ButtonItemNarrow(reason);
    }
}

// A swap key starts with nothing known and finds its ends by role.
TEST(ItemSwapKey, StartsUnsetAndFindsEndsByRole)
{
    ItemSwapKey key(u"Bend");
    EXPECT_EQ(VokText(u"Bend"), key.name);
    EXPECT_TRUE(key.secondText.IsEmpty() && key.description.IsEmpty());
    EXPECT_EQ(-1, key.material);
    EXPECT_EQ(-1, key.skinGauge);
    EXPECT_EQ(-1, key.insulation);
    EXPECT_EQ(1, key.flagB);
    EXPECT_EQ(-1, key.FindEndByRole(1));
    EXPECT_EQ(0, key.AddEnd(3, 200, 100, 1, 0));
    EXPECT_EQ(1, key.AddEnd(0, 300, 150, 1, 1));
    EXPECT_EQ(1, key.FindEndByRole(1));
    EXPECT_EQ(-1, key.FindEndByRole(2));
    EXPECT_EQ(300, key.EndAt(1).width);
    EXPECT_EQ(ItemSwapEnd::NotSet, key.EndAt(1).first);
}
