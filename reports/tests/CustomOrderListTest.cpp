/*
 * Tests a stored list of report columns and the columns in it: filling from a default table,
 * editing, saving, loading, formatting, filtering and calculating. Two helpers write an object to
 * a memory buffer and read it back through a StoreArchive, and two hand-made Storable classes use
 * the writer to produce bodies that the real classes must refuse or convert. The fixture installs
 * the application and the sample fields first, because the tests refer to fields by their
 * SampleField ids. The default table and its kind belong to the list object and not to the stream,
 * so a test that depends on them sets them before it resets, adds or loads.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "core/VokLocale.h"
#include "persist/StoreArchive.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/ReportProperties.h"
#include "reports/tests/ReportTestFields.h"
#include "testing/VokStreamCuts.h"
#include "testing/VokTestFolder.h"

namespace {

// GoogleTest builds a fresh fixture for each test and calls SetUp before the body, so the tests
// share no application object. Lists and columns that are local to a body are destroyed before
// TearDown deletes the application.
class CustomOrderListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        CustomOrderList::RegisterStoredClass();
        SampleField::Install();
    }
    void TearDown() override { delete m_app; }
    Application* m_app = nullptr;
};

bool WriteToBuffer(Storable& object, ByteBuffer& bytes)
{
    // The archive gets no file name here, unlike the file test further down. Its output goes to
    // the buffer handed to WriteObjectToBuffer.
    StoreArchive writer(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    return writer.WriteObjectToBuffer(&object, bytes);
}

bool ReadFromBuffer(Storable& into, const ByteBuffer& bytes)
{
    StoreArchive reader(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    // A read counts as good only when the call succeeds and no error bit is left, so an error
    // noted on the way fails the test even if the call itself returns true.
    return reader.ReadIntoObjectFromBuffer(&into, bytes) && reader.ErrorBits() == 0;
}

// Kind 1: two groups of (id, width in hundredths, alignment, on flag).
const int32_t kViewTable[] = {239, SampleField::Name, 120, -1, 1, SampleField::Length, 80, 1, 1,
                              SampleField::Count, 50, 0, 0, -1,
                              768, SampleField::Price, 90, 1, 1, -1, -1};

// A list body whose count is the given one, with no columns after it.
class ForgedList : public Storable
{
public:
    explicit ForgedList(int32_t count) : m_count(count) {}
    // Borrowing the list's class id lets the reader take this body for a CustomOrderList, so the
    // refusal has to come from the count and not from a wrong class.
    uint32_t ClassId() const override { return CustomOrderList::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(m_count);
        archive.EndObject();
    }

private:
    int32_t m_count;
};

// A column body of the older layout: legacy alignment, old filter and old
// calculation list, no properties object.
class LegacyColumn : public Storable
{
public:
    LegacyColumn(int32_t field, const char16_t* filter, const char16_t* calc)
        : m_field(field), m_filter(filter), m_calc(calc)
    {
    }
    // The body passes as a ReportColumn, so the reader makes that class and has to recognise the
    // older layout by itself.
    uint32_t ClassId() const override { return ReportColumn::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The order of the transfers is the layout, so values must not be swapped or left out.
        // 1234 is the width in hundredths, which the conversion test reads back as 12.34.
        int32_t head[7] = {0, m_field, 0, 1, 1234, 0, 0};
        for (int32_t& v : head)
            archive.Transfer(v);
        archive.TransferText(m_filter);
        archive.TransferText(m_calc);
        int32_t headingUnit = 1;
        archive.Transfer(headingUnit);
        VokText heading(u"Old");
        archive.TransferText(heading);
        // The 2 and 3 are the decimals that the converted column must show as its minimum and
        // maximum.
        int32_t rest[10] = {0xF0000, 1, 2, 3, 1, 0, 0, 0, -1, 0};
        for (int32_t& v : rest)
            archive.Transfer(v);
        VokText none;
        archive.TransferText(none);   // title
        archive.TransferText(none);   // calculation text
        // -1 stands for a level that was not set. The reader puts the filter mode in its place, so
        // the test finds 0.
        int32_t level = -1;
        archive.Transfer(level);
        archive.NextSection();
        // Zero says that no properties object follows, so the reader has to build one from the
        // heading and the print values written above.
        int32_t present = 0;
        archive.Transfer(present);
        archive.EndObject();
    }

private:
    int32_t m_field;
    VokText m_filter;
    VokText m_calc;
};

} // namespace

TEST_F(CustomOrderListTest, ColumnsSurviveTheStreamAndTableAndKindDoNot)
{
    CustomOrderList list;
    list.SetDefaultTable(kViewTable, 1);
    // Only records with the on flag set become columns: Name, Length and Price have 1 and Count
    // has 0, which gives 3.
    ASSERT_EQ(3, list.ResetToDefaults());
    ReportColumn* first = list.At(0);
    first->title = u"Product";
    first->filterText = u"#901 = \"A B\"";
    first->filterMode = ReportColumn::FilterBlank;
    first->sortPriority = 2;
    // This has more decimals than the stream keeps; it reads back as 12.34 below.
    first->width = 12.345;
    list.At(1)->calculationText = u"#2 * 1.5";
    list.At(1)->showZeros = 0;
    list.At(1)->total = 1;
    ReportProperties* props = list.At(2)->GetReportProperties();
    ASSERT_NE(nullptr, props);
    props->captionText = u"Each";
    props->minimumDecimals = 1;
    props->maximumDecimals = 3;
    props->displayUnit = 0x40100;
    ReportColumn* tags = new ReportColumn(SampleField::Tags, 7.5, 0, ReportColumn::RoleGroup, 0, 0);
    tags->SetEntryIndex(1);
    // Inserting at 0 shifts the others by one: Name is now at 1, Length at 2 and Price at 3, which
    // are the indexes used after the read. The list keeps the pointer, and the test does not
    // delete it.
    list.columns.InsertAt(tags, 0);

    // An unset level reads back as the filter mode; these are set.
    for (int32_t i = 0; i < list.Count(); ++i)
        list.At(i)->summaryLevel = i % 3;

    ByteBuffer bytes;
    ASSERT_TRUE(WriteToBuffer(list, bytes));
    CustomOrderList read;
    ASSERT_TRUE(ReadFromBuffer(read, bytes));
    EXPECT_TRUE(read.SameColumns(list));
    // Neither the table nor the kind is in the stream, so a list that was only read has no table
    // and the kind -1.
    EXPECT_EQ(nullptr, read.DefaultTable());
    EXPECT_EQ(-1, read.Kind());
    EXPECT_EQ(1, read.At(0)->GetEntryIndex());
    EXPECT_DOUBLE_EQ(12.34, read.At(1)->width);
    EXPECT_EQ("#2 * 1.5", VokTestNarrow(read.At(2)->calculationText.CStr()));
    EXPECT_EQ("Each", VokTestNarrow(read.At(3)->GetReportProperties()->captionText.CStr()));
    EXPECT_EQ(3, read.At(3)->GetReportProperties()->maximumDecimals);

    // Written again it gives the same bytes.
    ByteBuffer again;
    ASSERT_TRUE(WriteToBuffer(read, again));
    // The sizes are asserted first because memcmp reads bytes.Size() bytes from both buffers.
    ASSERT_EQ(bytes.Size(), again.Size());

    EXPECT_EQ(0, memcmp(bytes.Data(), again.Data(), size_t(bytes.Size())));
}

TEST_F(CustomOrderListTest, BadCountsAreRefused)
{
    // The counts are a negative one, one far above what the body holds, and the largest int32_t.
    for (int32_t count : {-1, 1000000, 0x7FFFFFFF}) {
        ForgedList forged(count);
        ByteBuffer bytes;
        ASSERT_TRUE(WriteToBuffer(forged, bytes));
        CustomOrderList list;
        list.SetDefaultTable(kViewTable, 1);
        // The list starts with three columns, so the count of 0 after the read shows that a
        // refused body empties the list instead of leaving the old columns in it.
        list.ResetToDefaults();
        EXPECT_FALSE(ReadFromBuffer(list, bytes)) << count;
        EXPECT_EQ(0, list.Count()) << count;
    }
}

// Order list files are only read here: every cut or damaged copy fails and
// leaves the defaults.
TEST_F(CustomOrderListTest, EveryCutOrDamagedFileFailsToLoad)
{
    VokTestFolder folder("OrderLists");
    ASSERT_TRUE(folder.Made());
    VokCheckStoredKind({"order list",
                        [](const std::u16string& path) {
                            CustomOrderList list;
                            list.SetDefaultTable(kViewTable, 1);
                            list.ResetToDefaults();
                            // The title and the calculation give the file some text besides its
                            // numbers, so damage can fall into strings too.
                            list.At(0)->title = u"Product";
                            list.At(1)->calculationText = u"#2 * 1.5";
                            StoreArchive archive(path.c_str(), StoreArchive::Writing, 0, 0, nullptr,
                                                 false, StoreArchive::TextModeUnicode);
                            archive.TransferObject(&list);
                            // The file is closed before the error bits are looked at, so an error
                            // raised while closing counts as well.
                            return archive.CloseFile() && archive.ErrorBits() == 0;
                        },
                        [](const std::u16string& path) {
                            CustomOrderList list;
                            list.SetDefaultTable(kViewTable, 1);
                            // ResetToDefaults is not called here, so the three columns expected
                            // after a failure have to be there without the caller's help. This
                            // differs from reading a buffer into a list, where a refused body
                            // leaves it empty.
                            const bool read = list.LoadFile(path.c_str(), true);
                            if (!read)
                                EXPECT_EQ(3, list.Count());
                            return read;
                        }},
                       folder.Path(u"cuts.ORD"));
}

TEST_F(CustomOrderListTest, PropertyListsDropTheExcludedFieldOnRead)
{
    CustomOrderList list;
    // Position -1 appends. This list has no table, and both columns reach the stream, so a column
    // missing later was dropped by the read.
    list.columns.InsertAt(new ReportColumn(SampleField::Name, 10, 1, 0, 0, 0), -1);
    list.columns.InsertAt(new ReportColumn(CustomOrderList::DroppedFromPropertyLists, 10, 1, 0, 0, 0),
                          -1);
    ByteBuffer bytes;
    ASSERT_TRUE(WriteToBuffer(list, bytes));
    const struct
    {
        int32_t kind;
        int32_t count;
    } cases[] = {{0, 1}, {1, 2}, {-1, 2}};
    for (const auto& c : cases) {
        CustomOrderList read;
        // The kind must be set before the read, since it decides what the read keeps. Kind 0 drops
        // the excluded field and leaves one column; kinds 1 and -1 keep both.
        read.SetDefaultTable(kViewTable, c.kind);
        ASSERT_TRUE(ReadFromBuffer(read, bytes));
        EXPECT_EQ(c.count, read.Count()) << c.kind;
    }
}

TEST_F(CustomOrderListTest, AddFieldTakesTheTableRecordAndPosition)
{
    // Without a table there are no defaults and no record to build a column from, so both calls
    // return 0.
    CustomOrderList none;
    EXPECT_EQ(0, none.ResetToDefaults());
    EXPECT_EQ(0, none.AddField(SampleField::Name, -1, -1));

    CustomOrderList list;
    list.SetDefaultTable(kViewTable, 1);
    ASSERT_EQ(3, list.ResetToDefaults());
    // Off by default, still offered with its width and alignment.
    ASSERT_EQ(1, list.AddField(SampleField::Count, 0, -1));
    EXPECT_EQ(SampleField::Count, list.At(0)->FieldId());
    EXPECT_DOUBLE_EQ(0.5, list.At(0)->width);
    EXPECT_EQ(0, list.At(0)->GetAlignment());
    // A position past the end appends: with four columns in the list, 99 ends up as index 4. Kind
    // 1 also accepts a second column of a field that is already there.
    EXPECT_EQ(1, list.AddField(SampleField::Name, 99, -1));
    EXPECT_EQ(SampleField::Name, list.At(4)->FieldId());
    // Not in the table, or not known at all.
    EXPECT_EQ(0, list.AddField(SampleField::Tags, -1, -1));
    EXPECT_EQ(0, list.AddField(77777, -1, -1));
    EXPECT_EQ(5, list.Count());

    // Target -1 means the end, so Count goes from 0 to 4 and the order is Name, Length, Price,
    // Name, Count. Source 5 is one past the last column and is refused.
    EXPECT_EQ(1, list.MoveColumn(0, -1));
    EXPECT_EQ(SampleField::Count, list.At(4)->FieldId());
    EXPECT_EQ(0, list.MoveColumn(5, 1));
    // Both Name columns go, five down to three, yet the result is 1, so it tells success and not
    // the number removed.
    EXPECT_EQ(1, list.RemoveField(SampleField::Name));
    EXPECT_EQ(3, list.Count());
    EXPECT_EQ(0, list.Contains(SampleField::Name));
}

TEST_F(CustomOrderListTest, ColumnFormatsItsValueByKind)
{
    SampleRecord record;
    record.name = u"  Bend  ";
    record.length = 2.5;
    record.count = 3;
    record.price = 1234.5;
    record.tags[1] = u"second";
    // 0.9999 of an hour is 59.994 minutes, which rounds to 60. The rounding must carry into the
    // hours and give 2:00, not 1:60.
    record.hours = 1.9999;   // never 60 minutes
    ReportContext context;
    context.SetObject(&record, 0);

    const struct
    {
        int32_t field;
        int32_t entry;
        int32_t showZeros;
        const char* text;
    } cases[] = {
        {SampleField::Name, -1, 1, "Bend"},
        {SampleField::Length, -1, 1, "2.50"},
        {SampleField::Count, -1, 1, "3"},
        {SampleField::Price, -1, 1, "1,234.50"},
        {SampleField::Tags, 1, 1, "second"},
        {SampleField::Hours, -1, 1, "2:00"},
    };
    for (const auto& c : cases) {
        ReportColumn column(c.field, 10, 1, 0, 0, 0);
        // Rows with entry -1 keep what the constructor set. Only Tags chooses a value: index 1 is
        // the second one.
        if (c.entry >= 0)
            column.SetEntryIndex(c.entry);
        column.SetContext(&context);
        column.showZeros = c.showZeros;
        EXPECT_TRUE(column.Evaluate(column.GetEntryIndex(), nullptr, false, false, nullptr));
        VokText shown(column.currentText);
        // Hours are joined with the locale's time separator, so it is turned into a colon before
        // the text is compared.
        if (c.field == SampleField::Hours)
            shown.ReplaceChar(VokLocale::Time(), u':');
        EXPECT_EQ(c.text, VokTestNarrow(shown.CStr())) << c.field;
    }

    // A zero that is not shown is an empty cell; a text column keeps its text.
    record.count = 0;
    record.name = u"";
    ReportColumn count(SampleField::Count, 10, 1, 0, 0, 0);
    count.showZeros = 0;
    count.SetContext(&context);
    count.Evaluate(0, nullptr, false, false, nullptr);
    EXPECT_EQ("", VokTestNarrow(count.currentText.CStr()));
    // Only the flag changes, but Evaluate has to run again because currentText holds the result of
    // the last call.
    count.showZeros = 1;
    count.Evaluate(0, nullptr, false, false, nullptr);
    EXPECT_EQ("0", VokTestNarrow(count.currentText.CStr()));

    // Without a known field the column drops every row.
    ReportColumn unknown(77777, 10, 1, 0, 0, 0);
    EXPECT_FALSE(unknown.Evaluate(0, nullptr, false, true, nullptr));
    EXPECT_FALSE(unknown.IsNumeric());
}

TEST_F(CustomOrderListTest, FilterModesAndCalculation)
{
    SampleRecord record;
    record.name = u"Bend";
    record.length = 4;
    record.count = 2;
    ReportContext context;
    context.SetObject(&record, 0);
    DynPtrArray<ReportColumn> row(true);
    row.InsertAt(new ReportColumn(SampleField::Name, 10, 1, 0, 0, 0), -1);
    row.InsertAt(new ReportColumn(SampleField::Length, 10, 1, 0, 0, 0), -1);
    row.InsertAt(new ReportColumn(SampleField::Count, 10, 1, 0, 0, 0), -1);
    for (int32_t i = 0; i < row.Count(); ++i)
        row.At(i)->SetContext(&context);
    ReportColumn* length = row.At(1);
    ReportColumn* count = row.At(2);

    // A filter names a field by its id: #902 is the length, here 4, so 4 > 5 is false. The mode is
    // still the one the column was made with, which drops the row, so Evaluate returns false.
    length->filterText = u"#902 > 5";
    EXPECT_FALSE(length->Evaluate(0, &row, false, true, nullptr));
    length->filterMode = ReportColumn::FilterBlank;   // keeps the row, blanks the cell
    EXPECT_TRUE(length->Evaluate(0, &row, false, true, nullptr));
    EXPECT_EQ("", VokTestNarrow(length->currentText.CStr()));
    EXPECT_EQ(0.0, length->currentValue);
    length->filterMode = ReportColumn::FilterDrop;
    length->filterText = u"#902 < 5";
    EXPECT_TRUE(length->Evaluate(0, &row, false, true, nullptr));
    EXPECT_EQ(4.0, length->currentValue);

    // A calculation names columns by their place in the row, counted from 1, and not by field id.
    // #2 is the length 4 and #3 is this column's own count 2, which gives 8. The row is passed to
    // Evaluate so that these places can be looked up.
    count->calculationText = u"#2 * #3";
    VokText messages;
    count->Evaluate(0, &row, true, false, &messages);
    EXPECT_EQ(8.0, count->currentValue);
    EXPECT_EQ("8", VokTestNarrow(count->currentText.CStr()));
    EXPECT_EQ(0, count->calculationError);
    // A reference to a text column fails and is reported.
    count->calculationText = u"#1 + 1";
    count->Evaluate(0, &row, true, false, &messages);
    EXPECT_EQ(1, count->calculationError);
    // Find gives -1 when the text is absent, so this asks that the report names the failing
    // column.
    EXPECT_NE(-1, messages.Find(u"Count"));
}

TEST_F(CustomOrderListTest, RenumberingFollowsDeletedAndMovedColumns)
{
    ReportColumn column(SampleField::Count, 10, 1, 0, 0, 0);
    column.calculationText = u"#1 + #3 + #5";
    // The arguments are a zero-based index and a shift: 2 and -2 stand for deleting #3 and #4. #1
    // lies before them and stays, #3 is gone and becomes a bracketed text, and #5 slides down to
    // #3.
    EXPECT_EQ(1, column.RenumberCalc(2, -2, false, nullptr));
    VokText expected;
    expected.Format(u"#1 + [%s] + #3", UiText(2019));
    EXPECT_EQ(VokTestNarrow(expected.CStr()), VokTestNarrow(column.calculationText.CStr()));
    column.calculationText = u"#1 + #2";
    // With true the call describes a move: the column at index 1 goes up one place, so #2 becomes
    // #1 and the column it passes becomes #2.
    EXPECT_EQ(1, column.RenumberCalc(1, -1, true, nullptr));
    EXPECT_EQ("#2 + #1", VokTestNarrow(column.calculationText.CStr()));
    // A shift of zero leaves nothing to renumber and still returns 1.
    EXPECT_EQ(1, column.RenumberCalc(0, 0, false, nullptr));
}

TEST_F(CustomOrderListTest, OlderColumnsAreConvertedOnRead)
{
    const struct
    {
        int32_t field;
        const char16_t* filter;
        const char16_t* calc;
        const char* newFilter;
        const char* newCalc;
    } cases[] = {
        {7, u"=A B,>5", u"", "#7 = \"A B\" & #7 > 5", ""},
        {5, u"", u"+#1,*2", "", "(#0 + #2) * 2"},
    };
    for (const auto& c : cases) {
        // In the old filter a comma joins conditions on the column's own field, so both parts get
        // #7 in front and are joined by &. The old calculation runs its steps from left to right,
        // hence the brackets around the sum. Its unwritten starting value becomes #0, and the old
        // #1 becomes #2.
        LegacyColumn legacy(c.field, c.filter, c.calc);
        ByteBuffer bytes;
        ASSERT_TRUE(WriteToBuffer(legacy, bytes));
        StoreArchive reader(StoreArchive::Reading, 0, 0, nullptr, 0);
        // The reader creates the object from the stored class id and the test owns it, so the
        // unique_ptr deletes it. The cast checks that the id led to a ReportColumn.
        std::unique_ptr<Storable> made(reader.ReadObjectFromBuffer(bytes));
        ReportColumn* column = dynamic_cast<ReportColumn*>(made.get());
        ASSERT_NE(nullptr, column);
        EXPECT_EQ(c.newFilter, VokTestNarrow(column->filterText.CStr()));
        EXPECT_EQ(c.newCalc, VokTestNarrow(column->calculationText.CStr()));
        EXPECT_DOUBLE_EQ(12.34, column->width);
        // The legacy print values became the column's properties.
        ReportProperties* props = column->GetReportProperties();
        ASSERT_NE(nullptr, props);
        EXPECT_EQ("Old", VokTestNarrow(props->captionText.CStr()));
        EXPECT_EQ(1, column->GetAlignment());
        EXPECT_EQ(2, props->minimumDecimals);
        EXPECT_EQ(3, props->maximumDecimals);
        EXPECT_EQ(0, column->summaryLevel);   // took the filter mode
    }
}

namespace {

// The shape of an item's stored take-off column.
struct SampleTakeOff
{
    // ReadTakeOffInfo and WriteTakeOffInfo are given arrays of this local type, so they reach the
    // values through these member names; renaming one here breaks the build.
    int32_t columnId = 0;
    VokText caption;
    int32_t width = -1;   // the entry index
};

} // namespace

TEST_F(CustomOrderListTest, TakeOffValuesMakeColumnsAndUnknownIdsAreSkipped)
{
    DynArray<SampleTakeOff> values;
    const struct
    {
        int32_t id;
        const char16_t* caption;
        int32_t entry;
    } rows[] = {{SampleField::Tags, u"Second tag", 1}, {77777, u"gone", -1},
                {SampleField::Name, u"", -1}};
    for (const auto& r : rows) {
        SampleTakeOff v;
        v.columnId = r.id;
        v.caption = r.caption;
        v.width = r.entry;
        values.InsertAt(v, -1);
    }
    CustomOrderList list;   // no table is needed
    // This column is there to be replaced: after the read the list holds only the two columns made
    // from the values.
    list.columns.InsertAt(new ReportColumn(SampleField::Count, 10, 1, 0, 0, 0), -1);
    // Three values give two columns, as 77777 is no known field. The result counts the columns
    // made, not the values given.
    ASSERT_EQ(2, list.ReadTakeOffInfo(values));
    ASSERT_EQ(2, list.Count());
    EXPECT_EQ(SampleField::Tags, list.At(0)->FieldId());
    EXPECT_EQ(1, list.At(0)->GetEntryIndex());
    EXPECT_EQ("Second tag", VokTestNarrow(list.At(0)->GetReportProperties()->captionText.CStr()));

    DynArray<SampleTakeOff> written;
    ASSERT_EQ(2, list.WriteTakeOffInfo(written));
    ASSERT_EQ(2, written.Count());
    EXPECT_EQ(SampleField::Tags, written.At(0).columnId);
    EXPECT_EQ("Second tag", VokTestNarrow(written.At(0).caption.CStr()));
    EXPECT_EQ(1, written.At(0).width);
    EXPECT_EQ(SampleField::Name, written.At(1).columnId);
    EXPECT_EQ(-1, written.At(1).width);
}
