#include "database/ConversionTable.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"
#include "core/ByteBuffer.h"
#include "testing/VokTest.h"

namespace {

// A stored table with three from values and two to values.
class UnevenTable : public Storable
{
public:
    uint32_t ClassId() const override { return ConversionTable::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The order written here is the stored layout: both units, then a count ahead of its
        // values for each side. The third from value has no partner.
        int32_t from = 0x20000000, to = 0x40000000, three = 3, two = 2;
        double a = 25, b = 50, c = 75, x = 1, y = 2;
        archive.Transfer(from);
        archive.Transfer(to);
        archive.Transfer(three);
        archive.TransferDouble(a);
        archive.TransferDouble(b);
        archive.TransferDouble(c);
        archive.Transfer(two);
        archive.TransferDouble(x);
        archive.TransferDouble(y);
        archive.EndObject();
    }
};

bool ReadTable(Storable& writer, ConversionTable& table)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    if (!out.WriteObjectToBuffer(&writer, block))
        return false;
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);   // no message boxes
    in.ReadIntoObjectFromBuffer(&table, block);
    // Errors met while reading show up in the archive's bits, so they decide the result, not the
    // table's contents.
    return in.ErrorBits() == 0;
}

} // namespace

TEST(ConversionTableTest, LooksUpPairsInBothDirections)
{
    InstalledDatabase db;
    UnevenTable stored;
    ConversionTable table;
    table.fromValues.InsertAt(99, -1);   // emptied by the read
    ASSERT_TRUE(ReadTable(stored, table));
    ASSERT_EQ(3, table.fromValues.Count());
    ASSERT_EQ(2, table.toValues.Count());

    // 25.0005 lies within 0.001 of 25, the first from value, so the first to value replaces it.
    double v = 25.0005;
    EXPECT_EQ(1, table.Lookup(v, 0x20000000, 0x40000000, 0.001));
    EXPECT_DOUBLE_EQ(1, v);
    v = 25.0005;
    EXPECT_EQ(1, table.Lookup(v, 0x20000000, 0x40000100, 0.001));   // answered in feet
    EXPECT_DOUBLE_EQ(1.0 / 12, v);
    // The partner of 2 is 50, which is 0.05 once turned into metres.
    v = 2;
    EXPECT_EQ(1, table.Lookup(v, 0x40000000, 0x20000100, 0.001));   // reverse, into metres
    EXPECT_DOUBLE_EQ(0.05, v);
    v = 75;
    EXPECT_EQ(1, table.Lookup(v, 0x20000000, 0x40000000, 0.001));   // missing partner
    EXPECT_EQ(0, v);
    // A tolerance of 0 finds nothing, not even an exact value, and v stays as it was.
    v = 25;
    EXPECT_EQ(0, table.Lookup(v, 0x20000000, 0x40000000, 0));
    EXPECT_EQ(25, v);
    v = 30;
    EXPECT_EQ(0, table.Lookup(v, 0x20000000, 0x40000000, 0.001));
    EXPECT_EQ(0, table.Lookup(v, 0x20010000, 0x40010000, 0.001));   // other quantity
    EXPECT_EQ(30, v);

    // The setup's conversion consults a table it is given.
    EXPECT_DOUBLE_EQ(1, db.Setup().ConvertUnits(25, 0x20000000, 0x40000000, &table));
    // 30 is not in the table, so the plain factor of 25.4 applies.
    EXPECT_DOUBLE_EQ(30 / 25.4, db.Setup().ConvertUnits(30, 0x20000000, 0x40000000, &table));

    ConversionTable copy;
    copy.Assign(table);
    EXPECT_EQ(0x40000000, copy.GetToUnit());
    EXPECT_EQ(3, copy.fromValues.Count());
    // Clearing empties the values but leaves the units.
    copy.Clear();
    EXPECT_EQ(0, copy.fromValues.Count());
    EXPECT_EQ(0x20000000, copy.GetFromUnit());
}

TEST(ConversionTableTest, AHugeCountIsRefused)
{
    class Lying : public Storable
    {
    public:
        uint32_t ClassId() const override { return ConversionTable::ClassIdValue; }
        void Serialise(StoreArchive& archive) override
        {
            // The count promises far more values than the single one that follows, so the read
            // must fail and leave the table empty.
            int32_t unit = 0, count = 0x7fffffff;
            double one = 1;
            archive.Transfer(unit);
            archive.Transfer(unit);
            archive.Transfer(count);
            archive.TransferDouble(one);
            archive.EndObject();
        }
    } lying;
    ConversionTable table;
    EXPECT_FALSE(ReadTable(lying, table));
    EXPECT_EQ(0, table.fromValues.Count());
}
