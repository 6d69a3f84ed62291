// The cached item summaries: icon families, stored form and paths, refresh
// from an item file through a stand-in item record, and damaged streams.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramPaths.h"
#include "core/ByteBuffer.h"
#include "core/wSystemTime.h"
#include "database/services/CacheItem.h"
#include "database/services/IconFamilyList.h"
#include "database/services/ItemFileSummary.h"
#include "database/services/SystemDef.h"
#include "database/VokDatabase.h"
#include "database/tests/SettingsSandbox.h"
#include "gui/draw/wBitmap.h"
#include "persist/StoreArchive.h"
#include "testing/VokTest.h"

void RegisterDatabaseClasses();

namespace {

constexpr int32_t kVersion = 1;

// What the stand-in item record answers.
struct FakeItemData
{
    bool loads = true;
    VokText image;
    int32_t group = 0;
    int32_t picture = 0;
    bool catalogue = false;
    bool unclamped = false;
    int32_t serviceKind = 0;
    bool secondShape = false;
    bool onStraight = false;
    int32_t endShape = 0;
    int32_t start = 0;
    int32_t finish = 1;
    bool hasPattern = true;
    int32_t pattern = 1;
    double angleStep = 0;
    double option3 = 0;
    int32_t firstRun = 0;
    int32_t widthDim[2] = {0, 2};
    int32_t depthDim[2] = {1, 3};
    int32_t angleDim = -1;
    double values[6] = {100, 50, 80, 40, 90, 0};
    bool locked[6] = {};
    bool input[6] = {true, true, true, true, true, true};
    std::vector<std::u16string> products;
    std::vector<std::vector<double>> productValues;
    bool connector = false;
    double connectorFirst = 0;
    double connectorThird = 0;
};

FakeItemData g_spec;
int g_loads = 0;
// Item-load settings 7, 3 and 1 as the last load saw them.
int32_t g_loadSettings[3] = {};

int32_t* LoadSetting(int32_t id)
{
    return VokDatabase::Get()->localSettings.GetValuePtr(id, 0);
}

class FakeItem : public ItemFileSummary
{
public:
    explicit FakeItem(const FakeItemData& spec) : s(spec) {}

    VokText FindImagePath() override { return s.image; }
    int32_t ProductGroupId() override { return s.group; }
    int32_t PictureNumber() override { return s.picture; }
    bool IsCatalogue() override { return s.catalogue; }
    bool IsUnclamped() override { return s.unclamped; }
    int32_t ServiceKind() override { return s.serviceKind; }
    bool GetSecondShapeFlag() override { return s.secondShape; }
    bool GetOnStraightFlag() override { return s.onStraight; }
    int32_t GetEndShape(int32_t) override { return s.endShape; }
    void GetMainEnds(int32_t& start, int32_t& finish) override
    {
        start = s.start;
        finish = s.finish;
    }
    bool HasPattern() override { return s.hasPattern; }
    int32_t PatternNumber() override { return s.pattern; }
    double GetAngleStep() override { return s.angleStep; }
    double GetOptionValue(int32_t index) override { return index == 2 ? s.option3 : 0; }
    int32_t GetFirstRunEnd() override { return s.firstRun; }
    int32_t GetEndWidthDim(int32_t end) override { return end == 0 || end == 1 ? s.widthDim[end] : -1; }
    int32_t GetEndDepthDim(int32_t end) override { return end == 0 || end == 1 ? s.depthDim[end] : -1; }
    int32_t GetEndAngleDim(int32_t) override { return s.angleDim; }
    double GetDimValue(int32_t dim) override
    {
        if (dim < 0 || dim >= 6)
            return 0;
        if (m_product >= 0)
            return s.productValues[size_t(m_product)][size_t(dim)];
        return s.values[dim];
    }
    bool DimIsUsed(int32_t) override { return true; }
    bool DimIsLocked(int32_t dim) override { return dim >= 0 && dim < 6 && s.locked[dim]; }
    bool DimIsInput(int32_t dim) override { return dim >= 0 && dim < 6 && s.input[dim]; }
    VokText DimDisplayName(int32_t) override { return VokText(u"Length"); }
    bool HasProductList() override { return !s.products.empty(); }
    int32_t ProductCount() override { return int32_t(s.products.size()); }
    void SetCurrentProduct(int32_t index) override { m_product = index; }
    VokText ProductName(int32_t index) override { return VokText(s.products[size_t(index)].c_str()); }
    bool GetMainConnectorValues(double& first, double& third) override
    {
        first = s.connectorFirst;
        third = s.connectorThird;
        return s.connector;
    }

private:
    FakeItemData s;
    int32_t m_product = -1;
};

ItemFileSummary* FakeLoader(const VokText&, int32_t, void*)
{
    ++g_loads;
    const int32_t ids[3] = {7, 3, 1};
    for (int i = 0; i < 3; ++i)
        g_loadSettings[i] = LoadSetting(ids[i]) ? *LoadSetting(ids[i]) : -99;
    return g_spec.loads ? new FakeItem(g_spec) : nullptr;
}

std::string Narrow(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// Writes the stored form of an item entry with chosen path texts and icon
// flags, as older or foreign writers left it.
class StoredEntry : public Storable
{
public:
    uint32_t ClassId() const override { return CacheItem::ClassIdValue; }
    void Serialise(StoreArchive& a) override
    {
        int32_t zero = 0;
        double none = 0;
        VokText empty;
        wSystemTime time;
        a.TransferInt32(zero);
        a.TransferText(path);
        a.TransferText(icon);
        a.TransferInt32(zero);
        a.TransferInt32(zero);
        a.TransferInt32(group);
        a.TransferInt32(zero);
        a.Transfer(time);
        a.TransferDouble(none);
        a.TransferDouble(none);
        a.TransferDouble(none);
        a.TransferText(empty);
        a.NextSection();
        a.TransferDouble(none);
        a.TransferInt32(zero);
        a.TransferInt32(zero);
        a.TransferInt32(zero);
        a.TransferText(empty);
        a.NextSection();
        a.TransferInt32(zero);
        a.NextSection();
        a.TransferInt32(zero);
        a.TransferInt32(flagA);
        a.TransferInt32(flagB);
        a.TransferInt32(form);
        a.EndObject();
    }

    VokText path;
    VokText icon;
    int32_t group = 0;
    int32_t flagA = 0;
    int32_t flagB = 0;
    int32_t form = 1;
};

// A dimension size as files before the kind field held it.
class LegacyDim : public Storable
{
public:
    explicit LegacyDim(const char16_t* c) : code(c) {}
    uint32_t ClassId() const override { return DimInfo::ClassIdValue; }
    void Serialise(StoreArchive& a) override
    {
        VokText empty;
        int32_t end = 1;
        int32_t dim = 3;
        double value = 250;
        a.TransferText(empty);
        a.TransferInt32(end);
        a.TransferInt32(dim);
        a.TransferDouble(value);
        a.TransferText(code);
        a.EndObject();
    }
    VokText code;
};

std::string WriteBytes(Storable* object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, kVersion, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(object, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
}

// The object read back (owned by the caller) and whether the stream was damaged.
Storable* ReadBytes(const std::string& bytes, bool* damaged = nullptr)
{
    StoreArchive in(StoreArchive::Reading, kVersion, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromMemory(bytes.data(), bytes.size());
    if (damaged)
        *damaged = in.ErrorBits() != 0;
    return made;
}

CacheItem* RoundTrip(Storable* object)
{
    Storable* made = ReadBytes(WriteBytes(object));
    CacheItem* item = dynamic_cast<CacheItem*>(made);
    if (!item)
        delete made;
    return item;
}

void SetWriteTime(const VokText& path, uint64_t ticks)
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

class ItemCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterDatabaseClasses();
        items = sandbox.Root() + u"items";
        images = sandbox.Root() + u"images";
        ProgramPaths::Instance()->Override(36, items.CStr(), true);
        ProgramPaths::Instance()->Override(34, images.CStr(), true);
        ProgramPaths::Instance()->Override(3, sandbox.Root().CStr(), false);
        SettingsSandbox::MakeFolder(items + u"/ducts/");
        g_spec = FakeItemData();
        g_loads = 0;
        m_previousLoader = ItemFileSummary::SetLoader(&FakeLoader);
    }
    void TearDown() override { ItemFileSummary::SetLoader(m_previousLoader); }

    VokText ItemFile(const char16_t* name)
    {
        VokText path = items + u"/ducts/" + name;
        SettingsSandbox::WriteText(path, "item");
        return path;
    }

    SettingsSandbox sandbox;
    VokText items;
    VokText images;

private:
    ItemFileSummary::Loader m_previousLoader = nullptr;
};

}  // namespace

TEST(IconFamilyTest, ImageIndexKindAndShapeByPatternNumber)
{
    struct Case
    {
        int32_t pattern;
        int32_t index;
        int32_t kind;
        int32_t shape;
        int32_t secondShape;
    };
    const Case cases[] = {
        {48, -1, 0, 0, 0},      // in no family
        {450, 21, 4, 3, 4},     // offsets, square-to-round column
        {1, 0, 1, 3, 3},
        {61, 7, 2, 4, 4},       // round bend
        {976, 8, 2, 5, 5},
        {4522, 30, 6, 3, 3},
        {2884, 43, 8, 4, 4},
        {825, 44, 8, 5, 5},
    };
    IconFamilyList list;
    for (const Case& c : cases) {
        const int32_t index = list.GetImageIndex(c.pattern);
        EXPECT_EQ(c.index, index) << c.pattern;
        EXPECT_EQ(c.kind, IconFamilyList::KindOfImageIndex(index)) << c.pattern;
        EXPECT_EQ(c.shape, GetShapeForImageIndex(index, false)) << c.pattern;
        EXPECT_EQ(c.secondShape, GetShapeForImageIndex(index, true)) << c.pattern;
    }
    EXPECT_EQ(4, GetShapeForImageIndex(5, false));
    EXPECT_EQ(5, GetShapeForImageIndex(4, true));
    EXPECT_EQ(10, IconFamilyList::KindOfImageIndex(600));

    // A family that is not in the list gives no index; positions follow the list.
    list.families.RemoveAt(0);
    EXPECT_EQ(-1, list.GetImageIndex(1));
    EXPECT_EQ(1, list.GetImageIndex(61));
    EXPECT_EQ(-1, list.GetItemImageIndex(nullptr));
}

TEST_F(ItemCacheTest, DimInfoReadsLegacyKindCodes)
{
    const struct
    {
        const char16_t* code;
        int32_t kind;
    } cases[] = {{u"d2", 6}, {u"W1", 1}, {u"r2", 4}, {u"X9", -1}, {u"", -1}};
    for (const auto& c : cases) {
        LegacyDim legacy(c.code);
        Storable* made = ReadBytes(WriteBytes(&legacy));
        DimInfo* dim = dynamic_cast<DimInfo*>(made);
        ASSERT_NE(nullptr, dim);
        EXPECT_EQ(c.kind, dim->kind) << VokTestNarrow(c.code);
        EXPECT_EQ(1, dim->end);
        EXPECT_EQ(3, dim->dimension);
        EXPECT_EQ(250, dim->value);
        delete made;
    }
}

TEST_F(ItemCacheTest, RoundTripKeepsEverythingAndStoresPathsRelative)
{
    CacheItem item;
    item.path = items + u"/ducts/bend.itm";
    item.iconPath = images + u"/00000012.png";
    item.name = u"Bend";
    item.productText = u"text";
    item.flags = 2 | CacheItem::HasSizeFlag | (4 << CacheItem::ShapeShift) | CacheItem::OnStraightFlag |
                 0x20 | (1 << 20);  // unused bits are not kept
    item.patternNumber = 61;
    item.productGroupId = 7;
    item.imageNumber = 12;
    item.optionValue = 3;
    item.bendAngle = 90;
    item.angleTolerance = 0.5;
    item.sizeAbove = 100;
    item.sizeUpTo = 400;
    item.startDimIndex = 1;
    item.startDepthIndex = 1;
    item.fileTime.Set(132000000001230000ull);
    item.dims.InsertAt(new DimInfo(0, 0, 200, DimInfo::DiameterStart), -1);
    item.dims.InsertAt(new DimInfo(1, 1, 150, DimInfo::DiameterFinish), -1);
    for (int i = 0; i < 2; ++i) {
        CacheItem* p = new CacheItem();
        p->isProductEntry = 1;
        p->name = i ? u"P2" : u"P1";
        p->bendAngle = 10 + i;
        p->dims.InsertAt(new DimInfo(0, 0, 100 + i, DimInfo::WidthStart), -1);
        item.products.InsertAt(p, -1);
    }

    const std::string bytes = WriteBytes(&item);
    // Neither full folder is written.
    const std::u16string itemsText(items.CStr());
    const std::u16string imagesText(images.CStr());
    EXPECT_EQ(std::string::npos,
              bytes.find(std::string(reinterpret_cast<const char*>(itemsText.data()), itemsText.size() * 2)));
    EXPECT_EQ(std::string::npos,
              bytes.find(std::string(reinterpret_cast<const char*>(imagesText.data()), imagesText.size() * 2)));

    CacheItem* back = dynamic_cast<CacheItem*>(ReadBytes(bytes));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(Narrow(item.path), Narrow(back->path));
    EXPECT_EQ(Narrow(item.iconPath), Narrow(back->iconPath));
    EXPECT_EQ("Bend", Narrow(back->name));
    EXPECT_EQ("text", Narrow(back->productText));
    EXPECT_EQ(item.flags & CacheItem::UsedFlags, back->flags);
    EXPECT_TRUE(back->IsBendKind());
    EXPECT_EQ(4, back->GetShape());
    EXPECT_TRUE(back->GetOnStraightFlag());
    EXPECT_EQ(61, back->patternNumber);
    EXPECT_EQ(7, back->productGroupId);
    EXPECT_EQ(12, back->imageNumber);
    EXPECT_EQ(3, back->optionValue);
    EXPECT_EQ(90, back->bendAngle);
    EXPECT_EQ(0.5, back->angleTolerance);
    EXPECT_EQ(100, back->sizeAbove);
    EXPECT_EQ(400, back->sizeUpTo);
    EXPECT_EQ(1, back->startDimIndex);
    EXPECT_EQ(item.fileTime.Get(), back->fileTime.Get());
    ASSERT_EQ(2, back->GetDimCount());
    EXPECT_EQ(150, back->GetDimValue(1));
    EXPECT_EQ(DimInfo::DiameterFinish, back->dims.Items()[1]->kind);
    ASSERT_EQ(2, back->GetProductCount());
    for (int i = 0; i < 2; ++i) {
        CacheItem* p = back->GetProduct(i);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(i ? "P2" : "P1", Narrow(p->name));
        EXPECT_EQ(7, p->productGroupId);  // the entry's group
        EXPECT_EQ(10 + i, p->bendAngle);
        EXPECT_EQ(100 + i, p->GetDimValue(0));
        EXPECT_EQ(nullptr, p->GetProduct(0));
        EXPECT_EQ(0, p->GetProductCount());
    }
    // With products the start sizes are not the entry's.
    EXPECT_EQ(-1.0, back->GetStartWidth());
    delete back;

    // A never refreshed entry stays unloaded.
    CacheItem fresh;
    fresh.path = items + u"/ducts/x.itm";
    CacheItem* again = RoundTrip(&fresh);
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(again->fileTime.IsNull());
    EXPECT_FALSE(again->IsLoaded());
    delete again;
}

TEST_F(ItemCacheTest, StoredPathsAreResolvedAndConfined)
{
    const VokText root = sandbox.Root();
    const struct
    {
        VokText stored;
        VokText expected;
    } paths[] = {
        {u"./ducts/a.itm", items + u"/ducts/a.itm"},
        {u"a.itm", items + u"/a.itm"},
        {items + u"/ducts/b.itm", items + u"/ducts/b.itm"},
        {images + u"/c.itm", images + u"/c.itm"},
        {u"../a.itm", u""},
        {u"./ducts/../../a.itm", u""},
        {u"ducts\\..\\..\\a.itm", u""},
        {root + u"elsewhere/a.itm", u""},
        {root + u"items2/a.itm", u""},
    };
    for (const auto& c : paths) {
        StoredEntry stored;
        stored.path = c.stored;
        CacheItem* back = RoundTrip(&stored);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(Narrow(c.expected), Narrow(back->path)) << Narrow(c.stored);
        delete back;
    }

    // The icon's folder follows the icon flags of the stored form.
    const struct
    {
        const char16_t* stored;
        int32_t form, flagA, flagB;
        VokText expected;
    } icons[] = {
        {u"p.png", 1, 0, 0, images + u"/p.png"},
        {u"./ducts/p.png", 1, 0, 0, items + u"/ducts/p.png"},
        {u"p.png", 0, 1, 0, items + u"/p.png"},
        {u"p.png", 0, 0, 1, images + u"/p.png"},
        {u"p.png", 0, 0, 0, root + u"p.png"},
        {u"../p.png", 0, 0, 0, u""},
        {u"../p.png", 1, 0, 0, u""},
        {u"", 1, 0, 0, u""},
    };
    for (const auto& c : icons) {
        StoredEntry stored;
        stored.path = u"a.itm";
        stored.icon = c.stored;
        stored.form = c.form;
        stored.flagA = c.flagA;
        stored.flagB = c.flagB;
        CacheItem* back = RoundTrip(&stored);
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(Narrow(c.expected), Narrow(back->iconPath))
            << VokTestNarrow(c.stored) << " form " << c.form << c.flagA << c.flagB;
        delete back;
    }

    CacheItem shown;
    shown.path = items + u"/ducts/a.itm";
    EXPECT_EQ("./ducts/a.itm", Narrow(shown.GetShownPath(false)));
    EXPECT_EQ(Narrow(shown.path), Narrow(shown.GetShownPath(true)));
}

TEST_F(ItemCacheTest, FileIsReadAgainOnlyWhenItsTimeDiffers)
{
    CacheItem item;
    item.path = items + u"/ducts/missing.itm";
    // Never refreshed: needs update even without a file.
    EXPECT_EQ(1, item.CheckFile(false));
    EXPECT_EQ(-1, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_EQ(0, item.RefreshFromFile(false, nullptr, 0));
    EXPECT_EQ(0, g_loads);

    item.path = ItemFile(u"rect.itm");
    // 12:00:00.1234567 is kept as 12:00:00.123.
    const uint64_t written = 132500000001234567ull;
    SetWriteTime(item.path, written);
    ASSERT_EQ(0, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_EQ(1, g_loads);
    EXPECT_EQ(written / 10000 * 10000, item.fileTime.Get());
    EXPECT_TRUE(item.IsLoaded());
    EXPECT_EQ(0, item.CheckFile(true));

    // A stored entry compares the same way after a round trip.
    CacheItem* back = RoundTrip(&item);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0, back->CheckFile(false));
    delete back;

    SetWriteTime(item.path, written + 20000);
    EXPECT_EQ(1, item.CheckFile(false));
    DeleteFileW(reinterpret_cast<LPCWSTR>(item.path.CStr()));
    EXPECT_EQ(-1, item.CheckFile(false));
}

TEST_F(ItemCacheTest, FailedRefreshLeavesTheEntryNeedingUpdate)
{
    CacheItem item;
    item.path = ItemFile(u"rect.itm");
    item.name = u"kept";
    g_spec.catalogue = true;
    ASSERT_EQ(0, item.RefreshFromFile(true, nullptr, 0));
    const int32_t dimCount = item.GetDimCount();
    ASSERT_LT(0, dimCount);
    item.products.InsertAt(new CacheItem(), -1);

    g_spec.loads = false;
    EXPECT_EQ(-1, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_TRUE(item.fileTime.IsNull());
    EXPECT_EQ(0, item.GetProductCount());
    EXPECT_EQ(dimCount, item.GetDimCount());
    EXPECT_EQ("kept", Narrow(item.name));
    EXPECT_EQ(1, item.CheckFile(false));
    EXPECT_EQ(0, item.RefreshFromFile(false, nullptr, 0));
}

TEST_F(ItemCacheTest, ItemLoadSettingsAreSetForTheLoadOnly)
{
    LocalSettings& local = VokDatabase::Get()->localSettings;
    const DynArray<int32_t> localBefore = local.localIds;
    bool ticked[LocalSettings::SettingCount] = {};
    ticked[1] = ticked[3] = ticked[7] = true;
    local.SetLocalIds(ticked);
    const int32_t ids[3] = {7, 3, 1};
    int32_t before[3];
    int32_t original[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, LoadSetting(ids[i]));
        original[i] = *LoadSetting(ids[i]);
        before[i] = *LoadSetting(ids[i]) = 5 + i;
    }
    for (bool loads : {true, false}) {
        g_spec.loads = loads;
        CacheItem item;
        item.path = ItemFile(u"rect.itm");
        item.RefreshFromFile(true, nullptr, 0);
        EXPECT_EQ(1, g_loadSettings[0]);
        EXPECT_EQ(0, g_loadSettings[1]);
        EXPECT_EQ(0, g_loadSettings[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(before[i], *LoadSetting(ids[i])) << ids[i];
    }
    for (int i = 0; i < 3; ++i)
        *LoadSetting(ids[i]) = original[i];
    local.localIds = localBefore;
}

TEST_F(ItemCacheTest, RefreshSummarisesPatternEndsAndFlags)
{
    CacheItem item;
    item.path = ItemFile(u"sqr.itm");
    item.productGroupId = 5;
    g_spec.pattern = 450;  // square to round
    g_spec.secondShape = true;
    g_spec.image = images + u"/00000009.png";
    g_spec.picture = 9;
    g_spec.group = 77;
    ASSERT_EQ(0, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_EQ(450, item.patternNumber);
    EXPECT_EQ(4, item.GetKind());
    EXPECT_EQ(4, item.GetShape());
    EXPECT_TRUE(item.GetSecondShapeFlag());
    EXPECT_FALSE(item.HasSizes());
    EXPECT_EQ(9, item.imageNumber);
    EXPECT_EQ(Narrow(g_spec.image), Narrow(item.iconPath));
    EXPECT_EQ(5, item.productGroupId);  // the button's group stays

    // Two rectangular ends, sizes unknown without the catalogue flag.
    const int32_t kinds[] = {1, 5, 2, 6};
    const int32_t ends[] = {0, 0, 1, 1};
    ASSERT_EQ(4, item.GetDimCount());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kinds[i], item.dims.Items()[i]->kind) << i;
        EXPECT_EQ(ends[i], item.dims.Items()[i]->end) << i;
        EXPECT_EQ(-1.0, item.GetDimValue(i)) << i;
    }
    EXPECT_EQ(0, item.startDimIndex);
    EXPECT_EQ(1, item.startDepthIndex);

    // A pattern in no family takes the shape of the item's end.
    g_spec.pattern = 48;
    g_spec.endShape = 5;
    g_spec.catalogue = true;
    g_spec.depthDim[1] = 2;  // round finish
    ASSERT_EQ(0, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_EQ(0, item.GetKind());
    EXPECT_EQ(5, item.GetShape());
    ASSERT_EQ(3, item.GetDimCount());
    EXPECT_EQ(100, item.GetStartWidth());
    EXPECT_EQ(50, item.GetStartDepth());
    EXPECT_EQ(DimInfo::DiameterFinish, item.dims.Items()[2]->kind);
    EXPECT_EQ(80, item.GetDimValue(2));
    EXPECT_EQ(-1.0, item.GetDimValue(3));
}

TEST_F(ItemCacheTest, BendAngleAndTolerance)
{
    // A round bend: one end, its single size a diameter; angle dimension 2.
    g_spec.pattern = 61;
    g_spec.widthDim[0] = 0;
    g_spec.depthDim[0] = 0;
    g_spec.angleDim = 2;
    g_spec.values[2] = 90;
    g_spec.angleStep = 5;
    const struct
    {
        bool catalogue, unclamped, locked, input;
        double angle;
    } cases[] = {
        {false, false, false, true, -1.0},
        {true, false, false, true, 90},
        {false, true, false, true, 90},
        {false, false, true, true, 90},
        {false, false, false, false, 90},
    };
    for (const auto& c : cases) {
        g_spec.catalogue = c.catalogue;
        g_spec.unclamped = c.unclamped;
        g_spec.locked[2] = c.locked;
        g_spec.input[2] = c.input;
        CacheItem item;
        item.path = ItemFile(u"bend.itm");
        ASSERT_EQ(0, item.RefreshFromFile(false, nullptr, 0));
        EXPECT_TRUE(item.IsBendKind());
        EXPECT_EQ(c.angle, item.bendAngle) << c.catalogue << c.unclamped << c.locked << c.input;
        EXPECT_EQ(5, item.angleTolerance);
        ASSERT_EQ(1, item.GetDimCount());
        EXPECT_EQ(DimInfo::DiameterStart, item.dims.Items()[0]->kind);
    }

    CacheItem item;
    item.path = ItemFile(u"bend.itm");
    g_spec.serviceKind = 1;
    ASSERT_EQ(0, item.RefreshFromFile(false, nullptr, 0));
    EXPECT_EQ(0.1, item.angleTolerance);
}

TEST_F(ItemCacheTest, ProductListGivesOneEntryPerProduct)
{
    CacheItem item;
    item.path = ItemFile(u"cat.itm");
    item.productGroupId = 4;
    g_spec.pattern = 838;
    g_spec.products = {u"A", u"B", u"C"};
    g_spec.productValues = {{10, 11, 12, 13, 0, 0}, {20, 21, 22, 23, 0, 0}, {30, 31, 32, 33, 0, 0}};
    g_spec.connector = true;
    g_spec.connectorFirst = 2;
    g_spec.connectorThird = 7;
    ASSERT_EQ(0, item.RefreshFromFile(true, nullptr, 0));
    EXPECT_EQ(0, item.GetDimCount());
    ASSERT_EQ(3, item.GetProductCount());
    EXPECT_EQ(-1.0, item.GetStartWidth());
    for (int i = 0; i < 3; ++i) {
        CacheItem* p = item.GetProduct(i);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(1, p->isProductEntry);
        EXPECT_EQ(std::string(1, char('A' + i)), Narrow(p->name));
        EXPECT_EQ(4, p->productGroupId);
        EXPECT_EQ(5, p->bendAngle);  // support value
        ASSERT_EQ(4, p->GetDimCount());
        EXPECT_EQ(10.0 * (i + 1), p->GetStartWidth());
        EXPECT_EQ(10.0 * (i + 1) + 1, p->GetStartDepth());
        EXPECT_EQ(10.0 * (i + 1) + 3, p->GetDimValue(3));
        EXPECT_EQ(DimInfo::DepthFinish, p->dims.Items()[3]->kind);
    }

    // Copies are deep, and the button link is not copied.
    item.sourceButton = reinterpret_cast<ScriptCmds*>(&item);
    CacheItem* copy = item.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(nullptr, copy->sourceButton);
    ASSERT_EQ(3, copy->GetProductCount());
    EXPECT_NE(item.GetProduct(0), copy->GetProduct(0));
    EXPECT_EQ(Narrow(item.path), Narrow(copy->path));
    EXPECT_EQ(item.fileTime.Get(), copy->fileTime.Get());
    delete copy;

    // The entry's group is looked up in the template by id.
    SystemDef owner;
    ProductGroupSpec* group = owner.AddGroup(u"band");
    ASSERT_NE(nullptr, group);
    item.SetProductGroup(group->groupId);
    EXPECT_EQ(group, item.FindProductGroup(&owner));
    EXPECT_EQ(group->groupId, item.GetProduct(2)->productGroupId);
    item.SetProductGroup(group->groupId + 1);
    EXPECT_EQ(nullptr, item.FindProductGroup(&owner));
    EXPECT_EQ(nullptr, item.FindProductGroup(nullptr));

    item.ClearProducts();
    EXPECT_EQ(0, item.GetProductCount());
    EXPECT_FALSE(item.IsLoaded());
}

TEST_F(ItemCacheTest, DamagedCountsAreBounded)
{
    CacheItem item;
    item.path = items + u"/ducts/a.itm";
    item.fileTime.Set(132000000000000000ull);
    item.dims.InsertAt(new DimInfo(0, 0, 100, 1), -1);
    item.dims.InsertAt(new DimInfo(1, 0, 50, 5), -1);
    CacheItem* p = new CacheItem();
    p->isProductEntry = 1;
    item.products.InsertAt(p, -1);
    const std::string bytes = WriteBytes(&item);

    // The dims count is followed by the first dim's class id.
    std::string marker("\x02\x00\x00\x00", 4);
    const uint32_t dimClass = DimInfo::ClassIdValue;
    marker.append(reinterpret_cast<const char*>(&dimClass), 4);
    const size_t countAt = bytes.find(marker);
    ASSERT_NE(std::string::npos, countAt);
    for (int32_t count : {0x7FFFFFFF, 1000000, -3}) {
        std::string damaged = bytes;
        memcpy(&damaged[countAt], &count, 4);
        bool wasDamaged = false;
        Storable* made = ReadBytes(damaged, &wasDamaged);
        CacheItem* back = dynamic_cast<CacheItem*>(made);
        EXPECT_TRUE(wasDamaged) << count;
        if (back) {
            EXPECT_EQ(0, back->GetDimCount()) << count;
        }
        delete made;
    }

    // Cut short anywhere: no crash and never more than was written.
    for (size_t n = 0; n < bytes.size(); ++n) {
        StoreArchive in(StoreArchive::Reading, kVersion, 0xFFFFFFFFu, nullptr, 0);
        CacheItem back;
        in.ReadIntoObjectFromMemory(&back, bytes.data(), n);
        EXPECT_LE(back.GetDimCount(), 2) << n;
        EXPECT_LE(back.GetProductCount(), 1) << n;
        EXPECT_EQ(-1.0, back.GetDimValue(5));
    }

    // A product list that holds an item entry is damage, not a nesting.
    CacheItem outer;
    outer.path = items + u"/a.itm";
    CacheItem* inner = new CacheItem();
    inner->path = items + u"/b.itm";
    outer.products.InsertAt(inner, -1);
    bool nestedDamaged = false;
    Storable* made = ReadBytes(WriteBytes(&outer), &nestedDamaged);
    EXPECT_TRUE(nestedDamaged);
    delete made;
}

TEST_F(ItemCacheTest, IconIsThePictureOrAnEmptySquare)
{
    const VokText picture = images + u"/00000003.bmp";
    {
        SIZE size = {5, 7};
        wBitmap source(size, 24, 1);
        ASSERT_TRUE(source.SaveAs(picture.CStr(), 0));
    }
    // Without an icon path the entry asks its item file first.
    CacheItem item;
    item.path = ItemFile(u"rect.itm");
    g_spec.image = picture;
    wBitmap* icon = item.LoadIcon();
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(1, g_loads);
    EXPECT_EQ(Narrow(picture), Narrow(item.iconPath));
    EXPECT_EQ(5, icon->GetSize().cx);
    EXPECT_EQ(7, icon->GetSize().cy);
    delete icon;

    item.iconPath = images + u"/gone.bmp";
    icon = item.LoadIcon();
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(1, g_loads);
    EXPECT_EQ(64, icon->GetSize().cx);
    EXPECT_EQ(64, icon->GetSize().cy);
    delete icon;
}
