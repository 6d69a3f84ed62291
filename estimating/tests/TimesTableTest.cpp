/*
 * Checks how times tables give minutes for a product code or a pair of sizes, and how their
 * database numbers, finds and stores them. ProductTable and SizeTable build the two kinds with
 * small known values, so that an expected time can be worked out by hand. A product time is the
 * sum over the columns of a line; a size time is one cell, reached by rounding up to the next
 * breakpoint. The storage tests cover the current layout, the older one written by OldTimesTable,
 * and damaged files. Both layouts turn certain old condition numbers into custom conditions while
 * reading.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "database/tests/DatabaseTestSupport.h"
#include "estimating/ProductEntry.h"
#include "estimating/TimesTableDatabase.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

namespace {

// The unit used for the tables and databases here, except where a test needs a different one to
// see it relabelled.
constexpr int32_t kMinutes = TimesTableDatabase::DefaultTimeUnit;

// The caller takes over the new table: it goes into a database or is held by a unique_ptr.
TimesTable* NamedTable(const char16_t* name, const char16_t* group = u"")
{
    TimesTable* table = new TimesTable(UnitCode(kMinutes));
    table->name = name;
    table->group = group;
    return table;
}

// A product table of two columns: "K1" 3 + 4 minutes, "K2" 5 + 6 (per length).
TimesTable* ProductTable()
{
    TimesTable* table = NamedTable(u"Fixings");
    table->kind = TimesTable::KindProduct;
    // A new table has one column already, so this makes two.
    table->AddColumn(-1);
    // The 2 is the number of records, one for each column of the table; record n holds the time
    // for column n.
    ProductEntry* k1 = new ProductEntry(u"K1", 2);
    k1->GetPrice(0) = 3;
    k1->GetPrice(1) = 4;
    ProductEntry* k2 = new ProductEntry(u"K2", 2);
    k2->GetPrice(0) = 5;
    k2->GetPrice(1) = 6;
    // Only one of the two records is per length, which is enough for the whole line to be reported
    // as per length.
    k2->GetPerLength(1) = 1;
    table->products.InsertAt(k1, -1);
    table->products.InsertAt(k2, -1);
    return table;
}

// A size table: widths 100/200 by depths 50/80, one page; cell = row*10 + column.
TimesTable* SizeTable()
{
    TimesTable* table = NamedTable(u"Ducts");
    // Both kinds must differ from 0 for the sizes to count; an axis of kind 0 ignores the size
    // passed in.
    table->axis1Kind = 2;
    table->axis2Kind = 3;
    table->axis1Unit = UnitCode(0);
    table->axis2Unit = UnitCode(0);
    BreakpointTable& grid = table->breakpoints;
    // Makes room for the breakpoints and cells that are written below.
    grid.Resize(2, 2, false);
    grid.RowValue(0) = 100;
    grid.RowValue(1) = 200;
    grid.ColumnValue(0) = 50;
    grid.ColumnValue(1) = 80;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            grid.Value(r, c, 0) = 10.0 * (r + 1) + (c + 1);
    return table;
}

// Each test starts with a fresh installed database. Fabrication returns the section inside it, so
// tables added there can find its discounts when a time is asked for.
class TimesTableTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterDatabaseClasses(); }
    TimesTableDatabase& Fabrication() { return *m_db.Database().fabricationTimes; }

    InstalledDatabase m_db;
};

TEST_F(TimesTableTest, TimeForRowSumsColumnsThroughTheDatabaseDiscount)
{
    TimesTable* table = ProductTable();
    // The database takes over the table, and the test goes on using the pointer to change the
    // table in place.
    Fabrication().Add(table);

    int32_t perLength = 0;
    // The two columns add up to 3 + 4 = 7, and the code is found in spite of its case. K2 below
    // gives 5 + 6 = 11 and sets the flag.
    EXPECT_EQ(7, table->TimeForRow(u"k1", &perLength, 1));
    EXPECT_EQ(0, perLength);
    EXPECT_EQ(11, table->TimeForRow(u"K2", &perLength, 1));
    EXPECT_EQ(1, perLength);
    // An unknown code gives 0, and the flag pointer may be null.
    EXPECT_EQ(0, table->TimeForRow(u"K3", nullptr, 1));

    // The fabrication database's factor applies; the installation one has no entry.
    Fabrication().discounts.FindOrAdd(u"slow", 2, u"");
    table->discountCode = u"SLOW";
    // The last argument chooses whose discounts apply. With 1 the factor 2 makes 14 of the 7
    // minutes; with 0 the code is not listed, and an unlisted code leaves the time alone.
    EXPECT_EQ(14, table->TimeForRow(u"K1", nullptr, 1));
    EXPECT_EQ(7, table->TimeForRow(u"K1", nullptr, 0));
}

TEST_F(TimesTableTest, TimeForValuesRoundsUpToTheNextBreakpoint)
{
    // This table joins no database, so the test owns it.
    std::unique_ptr<TimesTable> table(SizeTable());
    // Each size is rounded up on its own axis: 150 takes width 200 and 60 takes depth 80, which
    // gives cell 22. Above the last breakpoint the time is 0, whereas NoValue for the width takes
    // the last row and gives 21.
    struct Case { double width, depth, expected; } cases[] = {
        {100, 50, 11},
        {100.0005, 50, 11},       // within the tolerance
        {101, 50, 21},
        {150, 60, 22},
        {201, 50, 0},             // beyond the largest breakpoint
        {TimesTable::NoValue, 50, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, table->TimeForValues(c.width, c.depth, 1)) << c.width << "x" << c.depth;
    // A second axis that is not used takes the last column.
    table->axis2Kind = 0;
    // Depth 50 would pick the first column and give 11; with the axis unused the last column gives
    // 12.
    EXPECT_EQ(12, table->TimeForValues(100, 50, 1));
}

TEST_F(TimesTableTest, LookupsByNameGroupAndNumber)
{
    TimesTableDatabase& db = Fabrication();
    db.Add(NamedTable(u"Cut", u"Shop"));
    db.Add(NamedTable(u"cut", u"Site"));
    db.Add(NamedTable(u"CUT", u"Yard"));
    db.Add(NamedTable(u"Weld"));

    // The first matches a group in another case, the second matches none of the three tables
    // called "cut".
    const VokText site(u"SITE"), none(u"Office");
    EXPECT_EQ(1, db.FindByName(u"cut", nullptr));
    // The group narrows a name that occurs more than once; without a group, as in the line above,
    // the first table of that name wins.
    EXPECT_EQ(2, db.FindByName(u"Cut", &site));
    EXPECT_EQ(3, db.FindByName(u"Cut", &none));   // no group matches: the last of the name
    EXPECT_EQ(0, db.FindByName(u"Bend", nullptr));
    EXPECT_EQ(0, db.FindByName(u"", nullptr));

    EXPECT_EQ(u"Site: cut", Text(db.DisplayName(2)));
    EXPECT_EQ(u"Weld", Text(db.DisplayName(4)));
    EXPECT_EQ(IdText(38) + u"*", Text(db.DisplayName(9)));
    EXPECT_EQ(IdText(38), Text(db.DisplayName(0)));
    EXPECT_EQ(nullptr, db.Get(9, true));
    // With false a missing number gives a fallback table, whose name has a star unless the number
    // was 0. It can be used like a real table and gives a time of 0.
    EXPECT_EQ(IdText(38) + u"*", Text(db.Get(9, false)->name));
    EXPECT_EQ(IdText(38), Text(db.Get(0, false)->name));
    EXPECT_EQ(0, db.Get(9, false)->TimeForValues(100, 100, 1));

    // Removing the last table drops the gaps before it; the lowest free number is reused.
    EXPECT_EQ(1, db.Remove(3));
    // Slot 3 was already empty, so it goes together with slot 4 and two slots remain.
    EXPECT_EQ(1, db.Remove(4));
    EXPECT_EQ(2, db.Slots());
    EXPECT_EQ(0, db.Remove(4));
    EXPECT_EQ(1, db.Remove(1));
    // Slot 1 is empty now but still counted, as table 2 behind it keeps its number.
    EXPECT_EQ(2, db.FirstUsedNumber());
    EXPECT_EQ(1, db.Add(NamedTable(u"Bend")));
    // Bend filled the gap at 1 and 2 is in use, so this table goes to the end.
    EXPECT_EQ(3, db.Add(NamedTable(u"Fold")));

    db.Get(1, true)->useCount = 3;
    db.ResetUseCounts();
    EXPECT_EQ(0, db.Get(1, true)->useCount);
}

TEST_F(TimesTableTest, FileKeepsTablesAndConvertsOldConditions)
{
    DatabaseFolder folder(u"times");
    // Needed before Save, since an archived database is not written.
    m_db.Database().SetArchived(false);
    TimesTableDatabase& db = Fabrication();
    TimesTable* products = ProductTable();
    // Old condition numbers: reading replaces each with a custom condition text and a quantity
    // option. 6 and 9 give different texts and options, so a mix-up of the columns would show.
    products->conditions.At(0) = 6;
    products->conditions.At(1) = 9;
    products->columnNames.At(1)->AssignStr(u"Weld");
    db.Add(products);
    db.Add(NamedTable(u"Gone"));
    TimesTable* sizes = SizeTable();
    sizes->description = u"by size";
    // Together with perLength below this makes a combination that reading resolves in favour of
    // the unit of the column.
    sizes->perUnits.At(0) = 0x10100;
    sizes->perLength = 1;
    db.Add(sizes);
    // Removes the table between the other two, so the file has to keep a gap and the size table
    // has to stay number 3.
    db.Remove(2);
    db.discounts.FindOrAdd(u"F", 1.5, u"factor");
    db.productColumns.InsertAt(4, -1);
    ASSERT_TRUE(db.Save());

    TimesTableDatabase loaded(u"", UnitCode(kMinutes));
    // The section was made without a file name, so it has to be given the one written above before
    // it can load.
    loaded.fileName = TimesTableDatabase::FabricationFile;
    ASSERT_TRUE(loaded.Load(true));
    ASSERT_EQ(3, loaded.Slots());
    EXPECT_EQ(nullptr, loaded.Get(2, true));
    TimesTable* back = loaded.Get(1, true);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2, back->columnCount);
    EXPECT_EQ(TimesTable::ConditionCustom, back->conditions.At(0));
    EXPECT_EQ(u"#5 = #1 & #3 = #1", Text(*back->customConditions.At(0)));
    EXPECT_EQ(3, back->quantityOptions.At(0));
    EXPECT_EQ(u"#5 = #1 & #4 = #1", Text(*back->customConditions.At(1)));
    EXPECT_EQ(2, back->quantityOptions.At(1));
    EXPECT_EQ(u"Weld", Text(*back->columnNames.At(1)));
    // The column values and the sum of 11 are unaffected by the conversion of the conditions.
    EXPECT_EQ(11, back->TimeForRow(u"K2", nullptr, 1));
    TimesTable* backSizes = loaded.Get(3, true);
    ASSERT_NE(nullptr, backSizes);
    EXPECT_EQ(u"by size", Text(backSizes->description));
    EXPECT_EQ(0, backSizes->perLength);   // a column with a 'per' unit clears it
    EXPECT_EQ(22, backSizes->TimeForValues(150, 60, 1));
    EXPECT_EQ(1.5, loaded.discounts.GetValue(u"f"));
    ASSERT_EQ(1, loaded.productColumns.Count());

    // Tables of another time unit are relabelled, their values kept.
    TimesTableDatabase hours(u"", UnitCode(0x20200));
    hours.Add(SizeTable());
    TimesTableDatabase relabelled(u"", UnitCode(kMinutes));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 4, 0, nullptr, StoreArchive::TextModeUnicode);
    // SizeTable builds in minutes, so the table and its column are switched by hand to the other
    // unit before writing.
    hours.Get(1, true)->timeUnit = UnitCode(0x20200);
    hours.Get(1, true)->columnUnits.At(0) = 0x20200;
    ASSERT_TRUE(out.WriteObjectToBuffer(&hours, block));
    StoreArchive in(StoreArchive::Reading, 4, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromBuffer(&relabelled, block);
    // Asserted first, because the lines below use table 1 without a null check.
    ASSERT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(kMinutes, relabelled.Get(1, true)->timeUnit.Get());
    EXPECT_EQ(kMinutes, relabelled.Get(1, true)->columnUnits.At(0));
    // Still cell 22: only the unit labels change and the number is not converted.
    EXPECT_EQ(22, relabelled.Get(1, true)->TimeForValues(150, 60, 1));
}

// A product table in the layout of data versions 1 to 3.
class OldTimesTable : public Storable
{
public:
    // Uses the class id of TimesTable so that the reader accepts the object as one.
    uint32_t ClassId() const override { return TimesTable::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The order of the transfers below is the old layout itself. It must stay as it is even
        // when TimesTable changes, since it stands for data already written.
        VokText name(u"Old"), dropped(u"x"), description(u"d"), group(u"G");
        int32_t axisKind = 0, none = UnitCode::None, minutes = kMinutes, rate = 2, rates = 2,
                second = 5, perLength = 1, tablePer = UnitCode::None, kind = 1, columns = 2,
                lines = 1;
        // The old layout holds four entries whatever the number of columns. The last two lie
        // beyond the two columns used here and must be gone after reading.
        int32_t conditions[4] = {6, 9, 3, 3};
        archive.TransferText(name);
        archive.TransferText(dropped);
        archive.Transfer(axisKind);
        archive.Transfer(axisKind);
        archive.Transfer(none);
        archive.Transfer(none);
        archive.Transfer(none);       // no table-wide column unit
        archive.Transfer(minutes);
        archive.TransferText(description);
        archive.Transfer(rate);
        archive.Transfer(rates);
        archive.Transfer(second);
        archive.Transfer(perLength);
        for (int32_t& condition : conditions)
            archive.Transfer(condition);
        archive.Transfer(tablePer);
        // Again four entries, a pair of units for each possible column.
        for (int i = 0; i < 4; ++i) {
            archive.Transfer(minutes);
            archive.Transfer(none);
        }
        archive.TransferText(group);
        archive.Transfer(kind);
        archive.NextSection();
        BreakpointTable grid;
        archive.TransferObject(&grid);
        // The number of columns in use comes only here, after the column data above, so the reader
        // can cut the columns down only once it gets this far.
        archive.Transfer(columns);
        archive.Transfer(lines);
        // One record for each of the two columns, 1.5 and 2, which is the 3.5 minutes expected
        // after reading.
        ProductEntry line(u"K", 2);
        line.GetPrice(0) = 1.5;
        line.GetPrice(1) = 2;
        archive.WriteObject(&line);
        archive.EndObject();
    }
};

TEST_F(TimesTableTest, OldLayoutReadsWithColumnsCutToTheCount)
{
    OldTimesTable old;
    ByteBuffer block;
    // Version 3 is given to both the writer and the reader, so that the table is read by the rules
    // for old data.
    StoreArchive out(StoreArchive::Writing, 3, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&old, block));
    TimesTable table{UnitCode(kMinutes)};
    // The data versions the reader is to accept, passed without a count and with -1 as the last
    // entry.
    const int32_t accepted[] = {1, 2, 3, -1};
    StoreArchive in(StoreArchive::Reading, 3, 0xFFFFFFFFu, accepted, 0);
    in.ReadIntoObjectFromBuffer(&table, block);
    ASSERT_EQ(0u, in.ErrorBits());

    EXPECT_EQ(u"Old", Text(table.name));
    EXPECT_EQ(u"G", Text(table.group));
    EXPECT_EQ(TimesTable::KindProduct, table.kind);
    // Asserted before the columns are indexed. The lists belonging to the columns must shrink with
    // the count, from the four stored entries to two.
    ASSERT_EQ(2, table.columnCount);
    EXPECT_EQ(2, table.conditions.Count());
    EXPECT_EQ(2, table.customConditions.Count());
    // The rate of the second column is stored apart from the first one and has to end up at index
    // 1.
    EXPECT_EQ(5, table.labourRates.At(1));
    // The same text and option that the current layout gives for condition 6, so both ways of
    // reading convert alike.
    EXPECT_EQ(u"#5 = #1 & #3 = #1", Text(*table.customConditions.At(0)));
    EXPECT_EQ(3, table.quantityOptions.At(0));
    EXPECT_EQ(u"#5 = #1 & #4 = #1", Text(*table.customConditions.At(1)));
    EXPECT_EQ(2, table.quantityOptions.At(1));
    EXPECT_EQ(3.5, table.TimeForRow(u"k", nullptr, 1));
}

TEST_F(TimesTableTest, DamagedFileKeepsTheTablesAndIsNeverSavedOver)
{
    DatabaseFolder folder(u"times");
    m_db.Database().SetArchived(false);
    TimesTableDatabase& db = Fabrication();
    db.Add(ProductTable());
    db.Add(SizeTable());
    ASSERT_TRUE(db.Save());
    const std::string good = folder.Read(TimesTableDatabase::FabricationFile);

    // Cuts the file in the middle of its data, so that the load starts on good bytes and then runs
    // out.
    const std::string cut = good.substr(0, good.size() / 2);
    folder.Write(TimesTableDatabase::FabricationFile, cut);
    EXPECT_FALSE(db.Load(false));
    EXPECT_TRUE(db.LoadFailed());
    ASSERT_EQ(2, db.Slots());
    // Both tables are still there and usable: K1 gives 3 + 4 = 7 as before the failed load.
    EXPECT_EQ(7, db.Get(1, true)->TimeForRow(u"K1", nullptr, 1));
    // The failed load also blocks saving, which keeps the damaged file from being replaced by what
    // is in memory.
    EXPECT_FALSE(db.Save());
    EXPECT_EQ(cut, folder.Read(TimesTableDatabase::FabricationFile));

    // Every cut and every damaged length word, through a section of its own.
    VokCheckStoredKind({"times tables",
                        [&good, &folder](const std::u16string&) {
                            folder.Write(TimesTableDatabase::FabricationFile, good);
                            return true;
                        },
                        [](const std::u16string&) {
                            TimesTableDatabase read;
                            // The default constructor does not settle which file is meant here, so
                            // the name is set before the load.
                            read.fileName = TimesTableDatabase::FabricationFile;
                            const bool ok = read.Load(false);
                            // Saving straight after the load, even a failed one, is the step that
                            // could overwrite a damaged file.
                            read.Save();
                            return ok;
                        }},
                       folder.Path(TimesTableDatabase::FabricationFile));
    folder.Write(TimesTableDatabase::FabricationFile, good);
    // The whole file is back in place, and a good load makes saving possible again.
    EXPECT_TRUE(db.Load(false));
    EXPECT_TRUE(db.Save());
}

} // namespace
