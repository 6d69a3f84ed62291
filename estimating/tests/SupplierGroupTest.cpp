/*
 * Checks how supplier groups and their price lists are numbered, found, copied and stored. Numbers
 * start at 1 and belong to a slot, so an entry keeps its number when another is removed and a gap
 * may remain between entries; much of the file checks that gaps survive copying and storing.
 * NamedList and NamedGroup build the objects, which are then handed to a group or to the section.
 * FillSample and ExpectSample describe the same content from both sides and must be changed
 * together. The file tests open a folder and clear the archived state before they save, since an
 * archived database refuses to write.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/BreakpointTable.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/ProductEntry.h"
#include "estimating/SupplierGroupDatabase.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

namespace {

// The caller takes over the new list: the tests either add it to a group or hold it in a
// unique_ptr.
PriceList* NamedList(const char16_t* name, const char16_t* reference = u"")
{
    PriceList* list = new PriceList();
    list->name = name;
    list->reference = reference;
    return list;
}

// The lists are added in the order given to an empty group, so the first name gets number 1, the
// second number 2 and so on.
SupplierGroup* NamedGroup(const char16_t* name, std::initializer_list<const char16_t*> lists)
{
    SupplierGroup* group = new SupplierGroup();
    group->name = name;
    for (const char16_t* list : lists)
        group->AddPriceList(NamedList(list));
    return group;
}

// Gives each test an installed database of its own, with the classes registered before the test
// body runs. The section returned by Suppliers belongs to that database, so references to it end
// with the fixture.
class SupplierGroupTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterDatabaseClasses(); }
    InstalledDatabase m_db;
    SupplierGroupDatabase& Suppliers() { return *m_db.Database().suppliers; }
};

TEST_F(SupplierGroupTest, NumbersStayWhenSlotsEmptyAndTrailingGapsGo)
{
    SupplierGroup group;
    EXPECT_EQ(1, group.AddPriceList(NamedList(u"A")));
    EXPECT_EQ(2, group.AddPriceList(NamedList(u"B")));
    EXPECT_EQ(3, group.AddPriceList(NamedList(u"C")));
    // Number 2 lies between two lists, so its slot is emptied and C stays number 3.
    EXPECT_TRUE(group.RemovePriceList(2));
    EXPECT_EQ(u"C", Text(group.GetPriceList(3, true)->name));
    EXPECT_EQ(nullptr, group.GetPriceList(2, true));
    // With the last list gone, the empty slot 2 before it goes as well. One slot is left, and the
    // next list added gets 2 again.
    EXPECT_TRUE(group.RemovePriceList(3));
    EXPECT_EQ(1, group.PriceListSlots());
    EXPECT_EQ(2, group.AddPriceList(NamedList(u"D")));
    EXPECT_FALSE(group.RemovePriceList(7));

    // An empty first slot is filled first.
    EXPECT_TRUE(group.RemovePriceList(1));
    // Slot 1 is empty but still counted, so the first number in use is that of D.
    EXPECT_EQ(2, group.FirstPriceListNumber());
    EXPECT_EQ(1, group.AddPriceList(NamedList(u"E")));

    SupplierGroupDatabase& db = Suppliers();
    EXPECT_EQ(1, db.AddGroup(NamedGroup(u"G1", {})));
    EXPECT_EQ(2, db.AddGroup(NamedGroup(u"G2", {})));
    EXPECT_TRUE(db.RemoveGroup(1));
    EXPECT_EQ(2, db.FirstGroupNumber());
    EXPECT_EQ(1, db.AddGroup(NamedGroup(u"G3", {})));
    // G3 took over slot 1, so removing the last group drops a single slot here.
    EXPECT_TRUE(db.RemoveGroup(2));
    EXPECT_EQ(1, db.GroupSlots());
}

TEST_F(SupplierGroupTest, MissingNumbersGiveNullOrTheNamedFallback)
{
    SupplierGroupDatabase& db = Suppliers();
    for (const char16_t* name : {u"Ducts", u"Fixings", u"Pipes"})
        db.AddGroup(NamedGroup(name, {u"Main", u"Spare"}));

    // The flag chooses the answer for a missing number: true gives null, false gives a fallback
    // object that can be used without a null check. Its name carries a star when a number was
    // asked for and none when the number was 0.
    EXPECT_EQ(nullptr, db.GetGroup(5, true));
    EXPECT_EQ(IdText(38) + u"*", Text(db.GetGroup(5, false)->name));
    EXPECT_EQ(IdText(38), Text(db.GetGroup(0, false)->name));
    EXPECT_EQ(nullptr, db.GetPriceList(1, 3, true));
    EXPECT_EQ(nullptr, db.GetPriceList(9, 1, true));
    // Through the database a missing list of an existing group gives the fallback without the
    // star, whereas asking the group itself, as in the next line, gives it with the star.
    EXPECT_EQ(IdText(38), Text(db.GetPriceList(1, 3, false)->name));
    EXPECT_EQ(IdText(38) + u"*", Text(db.GetGroup(2, false)->GetPriceList(4, false)->name));
    EXPECT_EQ(u"Spare", Text(db.GetPriceList(2, 2, true)->name));

    EXPECT_EQ(IdText(38), Text(db.Describe(0, 0)));
    EXPECT_EQ(IdText(38) + u"*", Text(db.Describe(5, 0)));
    EXPECT_EQ(u"Fixings: Main", Text(db.Describe(2, 1)));
    // A list number that is not there falls away and the group name stands alone.
    EXPECT_EQ(u"Fixings", Text(db.Describe(2, 9)));
}

TEST_F(SupplierGroupTest, FindByNamesIgnoresCaseAndAGivenGroupDecides)
{
    SupplierGroupDatabase& db = Suppliers();
    db.AddGroup(NamedGroup(u"Alpha", {u"Steel", u"Copper"}));
    db.AddGroup(NamedGroup(u"Beta", {u"Plastic"}));
    db.AddGroup(NamedGroup(u"Gamma", {u"Plastic", u"Steel"}));

    // An empty name means "not given", which differs from a name that is not found. "Delta" is
    // unknown and gives 0 and 0 although other groups hold a list called Steel; with no group
    // named, "steel" is found in Alpha before Gamma is reached.
    struct Case { const char16_t* group; const char16_t* list; int32_t g, l; } cases[] = {
        {u"beta", u"PLASTIC", 2, 1},
        {u"Beta", u"Copper", 2, 0},     // the group named decides, found list or not
        {u"", u"plastic", 2, 1},        // only a list: the first group holding it
        {u"", u"steel", 1, 1},
        {u"Gamma", u"", 3, 0},
        {u"Delta", u"Steel", 0, 0},
        {u"", u"", 0, 0},
    };
    for (const Case& c : cases) {
        // Neither number can be a result, so the test shows that Find writes both outputs even
        // when nothing is found.
        int32_t g = -5, l = -5;
        db.Find(c.group, c.list, g, l);
        EXPECT_EQ(c.g, g) << VokTestNarrow(c.group) << "/" << VokTestNarrow(c.list);
        EXPECT_EQ(c.l, l) << VokTestNarrow(c.group) << "/" << VokTestNarrow(c.list);
    }
    EXPECT_EQ(3, db.FindGroup(u"GAMMA"));
    EXPECT_EQ(0, db.FindGroup(u""));
    EXPECT_EQ(2, db.GetGroup(1, true)->FindPriceList(u"copper"));
}

TEST_F(SupplierGroupTest, MatchingListByReferenceIgnoresCaseByNameKeepsIt)
{
    SupplierGroup group;
    group.AddPriceList(NamedList(u"Spring", u"REF-10"));
    group.AddPriceList(NamedList(u"Summer", u""));

    // These lists only serve as patterns to compare with and never join a group, so the test owns
    // them.
    std::unique_ptr<PriceList> byReference(NamedList(u"Other", u"ref-10"));
    std::unique_ptr<PriceList> byName(NamedList(u"Summer"));
    std::unique_ptr<PriceList> wrongCase(NamedList(u"summer"));
    EXPECT_EQ(1, group.FindMatchingPriceList(*byReference));
    // The reference is empty here, so the name decides. Two empty references do not count as a
    // match, or the pattern "summer" below would find list 2 as well.
    EXPECT_EQ(2, group.FindMatchingPriceList(*byName));
    EXPECT_EQ(0, group.FindMatchingPriceList(*wrongCase));
}

TEST_F(SupplierGroupTest, AssignCopiesDeepKeepingGapsAndUseCountsReset)
{
    SupplierGroupDatabase& db = Suppliers();
    db.AddGroup(NamedGroup(u"A", {u"L1", u"L2", u"L3"}));
    db.AddGroup(NamedGroup(u"B", {u"L1"}));
    db.AddGroup(NamedGroup(u"C", {}));
    // List 2 and group 2 are chosen because something follows them; removing the last entry would
    // leave no gap to copy.
    db.GetGroup(1, true)->RemovePriceList(2);
    db.RemoveGroup(2);
    db.GetGroup(1, true)->useCount = 4;
    db.GetPriceList(1, 3, true)->useCount = 2;

    SupplierGroupDatabase copy;
    copy.Assign(db);
    ASSERT_EQ(3, copy.GroupSlots());
    EXPECT_EQ(nullptr, copy.GetGroup(2, true));
    EXPECT_EQ(nullptr, copy.GetPriceList(1, 2, true));
    EXPECT_EQ(u"L3", Text(copy.GetPriceList(1, 3, true)->name));
    // Different addresses show that the copy has lists of its own.
    EXPECT_NE(db.GetPriceList(1, 3, true), copy.GetPriceList(1, 3, true));
    EXPECT_EQ(4, copy.GetGroup(1, true)->useCount);

    // The reset has to pass over the empty slots of the group and of the section, and it reaches
    // the lists as well as the groups.
    db.ResetUseCounts();
    EXPECT_EQ(0, db.GetGroup(1, true)->useCount);
    EXPECT_EQ(0, db.GetPriceList(1, 3, true)->useCount);
}

// A section with gaps, lists of both kinds and discounts, as the file holds it.
void FillSample(SupplierGroupDatabase& db)
{
    // "Gone" only holds slot 2 until it is removed below, which leaves the gap between lists 1 and
    // 3.
    SupplierGroup* group = NamedGroup(u"Acme", {u"Products", u"Gone", u"Sizes"});
    group->overhead = 12.5;
    group->uplift = 3;
    group->discounts.mode = DiscountList::PercentOn;
    group->discounts.FindOrAdd(u"D1", 10, u"ten");
    group->RemovePriceList(2);
    PriceList* products = group->GetPriceList(1, true);
    products->kind = PriceList::KindProducts;
    products->notes = u"note";
    products->SetProductPrice(u"P-1", 1, 4.5);
    products->products.At(0)->GetDiscountCode(0) = u"D1";
    // A second record on the same line, so that the stored form has to keep more than one price
    // for a code.
    products->products.At(0)->AddRecord();
    products->products.At(0)->GetPrice(1) = 7;
    PriceList* sizes = group->GetPriceList(3, true);
    sizes->axis1Kind = 1;
    sizes->perLength = 1;
    sizes->Table(0)->Resize(2, 1, false);
    sizes->Table(0)->RowValue(0) = 100;
    sizes->Table(0)->RowValue(1) = 200;
    sizes->Table(0)->Value(1, 0, 0) = 9.25;
    // Added after the cells are filled because the new table is a copy of table 0: both are
    // expected to hold 9.25 later.
    sizes->AddTable(u"Copper", 5, 0);
    // This group takes number 1 and is removed once Acme has number 2, which leaves an empty first
    // slot. The section must be empty beforehand for these numbers to hold.
    db.AddGroup(NamedGroup(u"Empty", {}));
    db.AddGroup(group);
    db.RemoveGroup(1);
    db.productColumns.InsertAt(17, -1);
}

// An ASSERT that fails leaves only this function, and the calling test goes on. The asserts stand
// before the lines that use a pointer or index which would otherwise be invalid.
void ExpectSample(SupplierGroupDatabase& db)
{
    ASSERT_EQ(2, db.GroupSlots());
    EXPECT_EQ(nullptr, db.GetGroup(1, true));
    SupplierGroup* group = db.GetGroup(2, true);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(12.5, group->overhead);
    EXPECT_EQ(3, group->uplift);
    EXPECT_EQ(DiscountList::PercentOn, group->discounts.mode);
    EXPECT_EQ(10, group->discounts.GetValue(u"d1"));
    EXPECT_EQ(u"ten", Text(group->discounts.GetDescription(u"D1")));
    ASSERT_EQ(3, group->PriceListSlots());
    EXPECT_EQ(nullptr, group->GetPriceList(2, true));
    PriceList* products = group->GetPriceList(1, true);
    ASSERT_NE(nullptr, products);
    EXPECT_EQ(PriceList::KindProducts, products->kind);
    EXPECT_EQ(u"note", Text(products->notes));
    ASSERT_EQ(1, products->products.Count());
    ProductEntry* line = products->products.At(0);
    EXPECT_EQ(u"P-1", Text(line->code));
    EXPECT_EQ(4.5, line->GetPrice(0));
    EXPECT_EQ(1, line->GetPerLength(0));
    // FillSample sets no status: a line created by SetProductPrice starts as on application.
    EXPECT_EQ(ProductEntryInfo::StatusOnApplication, line->GetStatus(0));
    EXPECT_EQ(u"D1", Text(line->GetDiscountCode(0)));
    ASSERT_EQ(2, line->GetRecordCount());
    EXPECT_EQ(7, line->GetPrice(1));
    PriceList* sizes = group->GetPriceList(3, true);
    ASSERT_NE(nullptr, sizes);
    EXPECT_EQ(PriceList::KindSizeTables, sizes->kind);
    EXPECT_EQ(1, sizes->axis1Kind);
    EXPECT_EQ(1, sizes->perLength);
    ASSERT_EQ(2, sizes->TableCount());
    EXPECT_EQ(9.25, sizes->Table(0)->Value(1, 0, 0));
    EXPECT_EQ(9.25, sizes->Table(1)->Value(1, 0, 0));
    EXPECT_EQ(5, sizes->tableDiscounts.At(1));
    EXPECT_EQ(u"Copper", Text(*sizes->tableNames.At(1)));
    ASSERT_EQ(1, db.productColumns.Count());
    EXPECT_EQ(17, db.productColumns.At(0));
}

TEST_F(SupplierGroupTest, FileKeepsGroupsListsAndGaps)
{
    DatabaseFolder folder(u"suppliers");
    // Has to come before Save, which returns false for an archived database.
    m_db.Database().SetArchived(false);
    FillSample(Suppliers());
    ASSERT_TRUE(Suppliers().Save());

    // A section outside any installed database, so what it holds can only have come from the file.
    SupplierGroupDatabase loaded;
    ASSERT_TRUE(loaded.Load(true));
    ExpectSample(loaded);

    // The same through the whole-database stream.
    InstalledDatabase streamed;
    EXPECT_EQ(0u, StoreRoundTrip(m_db.Database(), streamed.Database()));
    ExpectSample(*streamed.Database().suppliers);
}

TEST_F(SupplierGroupTest, ArchivedDatabaseOrMissingRightSavesNothing)
{
    DatabaseFolder folder(u"suppliers");
    FillSample(Suppliers());
    // The section has content to write, so the refusal comes from the archived state and not from
    // an empty section.
    m_db.Database().SetArchived(true);
    EXPECT_FALSE(Suppliers().Save());
    EXPECT_EQ("<missing>", folder.Read(SupplierGroupDatabase::FileName));
}

TEST_F(SupplierGroupTest, DamagedFileKeepsTheSectionAndIsNeverSavedOver)
{
    DatabaseFolder folder(u"suppliers");
    m_db.Database().SetArchived(false);
    FillSample(Suppliers());
    ASSERT_TRUE(Suppliers().Save());
    const std::string good = folder.Read(SupplierGroupDatabase::FileName);

    SupplierGroupDatabase& db = Suppliers();
    // Half of the file keeps its beginning intact, so the reader gets some way in before the data
    // ends.
    const std::string cut = good.substr(0, good.size() / 2);
    folder.Write(SupplierGroupDatabase::FileName, cut);
    EXPECT_FALSE(db.Load(false));
    EXPECT_TRUE(db.LoadFailed());
    // The failed load must leave the earlier content whole, with nothing half read mixed into it.
    ExpectSample(db);
    // After a failed load the section refuses to save, so the damaged file stays as it was and
    // could still be recovered.
    EXPECT_FALSE(db.Save());
    EXPECT_EQ(cut, folder.Read(SupplierGroupDatabase::FileName));

    // Every cut and every damaged length word, through a section of its own.
    VokCheckStoredKind({"supplier groups",
                        [&good, &folder](const std::u16string&) {
                            // Writes the whole file again, so that each damage starts from the
                            // same good bytes.
                            folder.Write(SupplierGroupDatabase::FileName, good);
                            return true;
                        },
                        [](const std::u16string&) {
                            SupplierGroupDatabase read;
                            const bool ok = read.Load(false);
                            // The save follows at once, whatever the load gave, because this is
                            // the step that would replace a damaged file. Only the result of the
                            // load is reported.
                            read.Save();
                            return ok;
                        }},
                       folder.Path(SupplierGroupDatabase::FileName));
    folder.Write(SupplierGroupDatabase::FileName, good);
    // A load that succeeds clears the failed state, and with it the bar on saving.
    EXPECT_TRUE(db.Load(false));
    EXPECT_FALSE(db.LoadFailed());
    EXPECT_TRUE(db.Save());
}

} // namespace
