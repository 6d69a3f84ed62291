/*
 * Checks how items share catalogue tables through the ProductRegistry, which keeps one entry for
 * equal tables and counts their uses. SetProduct puts a table into the pool or releases it, and
 * copying or reading an item adds a use of the same pointer. The stream tests write through a
 * StoreArchive into a ByteBuffer, read it back and compare pointers, counts and bytes. The
 * registry is shared by the tests, so those that check its size compare it with the count they
 * found at their start. The last two tests match table rows against the dims of a probe pattern or
 * the working size.
 */
#include "testing/VokTest.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "core/ByteBuffer.h"
#include "database/LocalSettings.h"
#include "database/VokDatabase.h"
#include "database/cad/CatLibList.h"
#include "design/ProductRegistry.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// Two items in one stream.
class ItemPair : public Storable
{
public:
    // SetUp registers Create under this same number; the two must stay equal.
    uint32_t ClassId() const override { return 77001; }
    // One method serves both directions, as the archive's mode decides whether an item is written
    // or read. The order of the calls is therefore the stream format. Both items go through one
    // archive, which is what lets a table they share be written once.
    void Serialise(StoreArchive& archive) override
    {
        archive.TransferObject(&first);
        archive.TransferObject(&second);
        archive.EndObject();
    }
    ItemStruct first;
    ItemStruct second;
    static Storable* Create() { return new ItemPair(); }
};

class ItemProductTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        RegisterItemClasses();
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry outlives the fixture and SetUp runs before each test, so the class is
        // registered only the first time.
        if (!registry->HasClass(77001))
            RegisterStorableClass(registry, &ItemPair::Create, 77001, u"ItemPair");
    }
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
};

// Builds a new table that is not pooled yet. Tables from here differ only in their revision, so
// the same text gives equal tables and another text gives a separate pool entry.
CatLibList* ProductTable(const char16_t* revision)
{
    CatLibList* list = new CatLibList();
    list->revision = revision;
    list->hasArea = 1;
    // Template and entries hold one value per column, in the order of dimDefs; a column added
    // there needs a value in each of them.
    list->templateEntry.dimValues.InsertAt(0.0, -1);
    list->dimDefs.InsertAt(new DimOptDef(4, 1), -1);
    for (double width : {200.0, 300.0}) {
        CatItemEntry* entry = new CatItemEntry();
        entry->name.Format(u"Grille %i", int32_t(width));
        entry->dimValues.InsertAt(width, -1);
        entry->area = width / 1000;
        list->entries.InsertAt(entry, -1);
    }
    return list;
}

ByteBuffer ProductWrite(Storable& object)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
    return block;
}

// Fills an existing object in place and returns the archive's error bits; 0 means that the read
// succeeded.
uint32_t ProductReadInto(Storable& object, const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&object, block);
    return in.ErrorBits();
}

std::string ProductBytes(const ByteBuffer& block)
{
    // The size is passed because the block may hold zero bytes, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

} // namespace

TEST_F(ItemProductTest, ItemWithAProductStreamsAndReadsBackEqual)
{
    ProductRegistry& registry = ProductRegistry::Instance();
    ItemStruct source;
    source.description = u"Grille";
    source.catalogue = 1;
    source.catalogueFlag = 1;
    source.serviceType = 0;   // as reading derives it
    source.SetProduct(ProductTable(u"A"), false);
    ASSERT_NE(source.product, nullptr);
    const ByteBuffer block = ProductWrite(source);
    {
        // The inner scope ends the life of the read item, which gives back its use: the count goes
        // from 2 to 1 after the block.
        ItemStruct read;
        ASSERT_EQ(0u, ProductReadInto(read, block));
        ASSERT_NE(read.product, nullptr);
        EXPECT_TRUE(read.product->Equals(*source.product));
        // An equal table is the pooled one, used twice now.
        EXPECT_EQ(read.product, source.product);
        EXPECT_EQ(2, registry.UseCount(source.product));
        const std::string again = ProductBytes(ProductWrite(read));
        const std::string first = ProductBytes(block);
        // Walks to the first differing byte so that a failure names its position. Reaching the end
        // of the first stream, with equal sizes, means that the streams are identical.
        size_t at = 0;
        while (at < again.size() && at < first.size() && again[at] == first[at])
            ++at;
        EXPECT_EQ(first.size(), again.size());
        EXPECT_EQ(first.size(), at) << "the streams part at byte " << at;
        EXPECT_EQ(0, read.cost.values[ItemCost::TotalWeight].locked);
    }
    EXPECT_EQ(1, registry.UseCount(source.product));

    // A copy shares the table and counts its use.
    ItemStruct copy;
    copy = source;
    EXPECT_EQ(copy.product, source.product);
    EXPECT_EQ(2, registry.UseCount(source.product));
}

TEST_F(ItemProductTest, ItemsSharingAProductWriteItOnceAndReadOneEntry)
{
    ProductRegistry& registry = ProductRegistry::Instance();
    const int32_t pooled = registry.Count();
    ItemPair pair;
    pair.first.SetProduct(ProductTable(u"shared"), false);
    pair.second = pair.first;
    const ByteBuffer block = ProductWrite(pair);
    // Both uses are released before reading, so the table leaves the pool. The read must then
    // build it from the stream and cannot pick up the earlier entry.
    pair.first.SetProduct(nullptr, false);
    pair.second.SetProduct(nullptr, false);
    EXPECT_EQ(pooled, registry.Count());

    ItemPair read;
    ASSERT_EQ(0u, ProductReadInto(read, block));
    ASSERT_NE(read.first.product, nullptr);
    EXPECT_EQ(read.first.product, read.second.product);
    // Two uses of a single new entry: the second item found the table that the first one brought
    // in.
    EXPECT_EQ(2, registry.UseCount(read.first.product));
    EXPECT_EQ(pooled + 1, registry.Count());
}

TEST_F(ItemProductTest, SettingAProductReleasesTheOldOne)
{
    ProductRegistry& registry = ProductRegistry::Instance();
    const int32_t pooled = registry.Count();
    ItemStruct item;
    item.SetProduct(ProductTable(u"one"), false);
    CatLibList* first = item.product;
    EXPECT_EQ(1, registry.UseCount(first));
    // The same table again changes nothing.
    item.SetProduct(first, false);
    EXPECT_EQ(1, registry.UseCount(first));
    item.SetProduct(ProductTable(u"two"), false);
    // The first table left the pool with its last use. The pointer serves only as a key for the
    // lookup from here on and is not dereferenced.
    EXPECT_EQ(0, registry.UseCount(first));
    EXPECT_EQ(pooled + 1, registry.Count());

    // Adopting a pooled table counts one more use of it.
    ItemStruct other;
    other.SetProduct(item.product, true);
    EXPECT_EQ(2, registry.UseCount(item.product));
    other.SetProduct(nullptr, false);
    item.SetProduct(nullptr, false);
    EXPECT_EQ(pooled, registry.Count());
}

namespace {

// A table of width and depth columns over the probe's first two dims.
CatLibList* SizeTable(ProbeStraight* probe, bool widthEntered,
                      std::initializer_list<std::pair<const char16_t*, std::pair<double, double>>> rows)
{
    CatLibList* list = new CatLibList();
    list->templateEntry.dimValues.InsertAt(0.0, -1);
    list->templateEntry.dimValues.InsertAt(0.0, -1);
    // The column ids come from the probe, so the table matches its dims whatever their numbers
    // are. The second argument marks the width as an entered column (1) or not (0).
    list->dimDefs.InsertAt(new DimOptDef(probe->GetDim(0)->id, widthEntered ? 1 : 0), -1);
    list->dimDefs.InsertAt(new DimOptDef(probe->GetDim(1)->id, 0), -1);
    for (const auto& row : rows) {
        CatItemEntry* entry = new CatItemEntry();
        entry->name = row.first;
        entry->dimValues.InsertAt(row.second.first, -1);
        entry->dimValues.InsertAt(row.second.second, -1);
        list->entries.InsertAt(entry, -1);
    }
    return list;
}

} // namespace

TEST_F(ItemProductTest, CatalogueEntryMatchesThePatternsKeys)
{
    ItemStruct item;
    ProbeStraight* probe = new ProbeStraight(1);
    // The link is made both ways: the probe knows its item, and the item reaches the dims through
    // its pattern.
    probe->SetItem(&item);
    item.pattern = probe;
    probe->GetDim(0)->value = 500;
    probe->GetDim(1)->value = 250;
    DynArray<int32_t> skipDepth;
    // Columns are left out by dim id, not by their position in the table.
    skipDepth.InsertAt(probe->GetDim(1)->id, -1);
    struct Case
    {
        bool widthEntered;
        const DynArray<int32_t>* skip;
        int32_t expected;
    };
    // The pattern is 500 x 250. With width as the only key, B at index 1 is the first row with
    // 500, and its depth of 300 does not matter. With both columns only C at index 2 fits. Leaving
    // out the depth brings back B.
    const Case cases[] = {
        // Entered columns are the only keys.
        {true, nullptr, 1},
        // Without entered columns every column counts, unless left out.
        {false, nullptr, 2},
        {false, &skipDepth, 1},
    };
    for (const Case& c : cases) {
        item.SetProduct(SizeTable(probe, c.widthEntered,
                                  {{u"A", {400, 200}}, {u"B", {500, 300}}, {u"C", {500, 250}}}),
                        false);
        EXPECT_EQ(c.expected, item.FindCatalogueEntry(c.skip, nullptr));
    }
    // No row is 600 wide, which gives -1, the same answer as for an item without a table.
    probe->GetDim(0)->value = 600;
    EXPECT_EQ(-1, item.FindCatalogueEntry(nullptr, nullptr));
    item.SetProduct(nullptr, false);
    EXPECT_EQ(-1, item.FindCatalogueEntry(nullptr, nullptr));
}

TEST_F(ItemProductTest, MatchingProductsGiveTheirSharedBeginning)
{
    bool ticked[LocalSettings::SettingCount] = {};
    ticked[7] = true;
    m_database.localSettings.SetLocalIds(ticked);
    *m_database.localSettings.GetValuePtr(7, 0) = 1;
    m_database.workingWidth = 500;
    // A depth of 0 sets no condition: both rows of width 500 match, although their depths are 200
    // and 300.
    m_database.workingDepth = 0;

    ItemStruct item;
    ProbeStraight* probe = new ProbeStraight(1);
    probe->SetItem(&item);
    item.pattern = probe;
    item.catalogue = 1;
    item.productLinked = 1;
    item.SetProduct(SizeTable(probe, false, {{u"Grille 500 A", {500, 200}},
                                             {u"Grille 400", {400, 200}},
                                             {u"Grille 500 B", {500, 300}}}),
                    false);
    DynArray<int32_t> found;
    EXPECT_EQ(2, item.FindProductEntriesForCurrentSize(found));

    // The two matches, "Grille 500 A" and "Grille 500 B", agree up to and including the last
    // blank. The dims take 500 x 200, the sizes of the first match.
    item.ApplyMatchingProduct(false);
    EXPECT_TRUE(item.description.EqualsExact(VokText(u"Grille 500 ")));
    EXPECT_EQ(500, probe->GetDim(0)->value);
    EXPECT_EQ(200, probe->GetDim(1)->value);

    // No row is 450 wide, so the description is emptied and the earlier text does not linger.
    m_database.workingWidth = 450;
    item.ApplyMatchingProduct(false);
    EXPECT_TRUE(item.description.IsEmpty());
    item.SetProduct(nullptr, false);
}
