#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/DatabaseConverter.h"
#include "database/SpecInfo.h"
#include "database/ancillaries/SplitterDatabase.h"
#include "database/tests/AncillaryUseFixture.h"
#include "persist/StoreArchive.h"

namespace {

// Answers every request at once without showing anything, so code that raises a message during a
// test does not wait for a user.
int32_t QuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// One line of a break-point table. The limit is the largest size the row serves, and positions are
// percentages of the size or plain lengths depending on the entry's positionMode. The count is
// held apart from the list so that a row can claim more splitters than it lists.
struct Row
{
    double limit;
    double count;
    std::vector<double> positions;
};

// A kind 1 table of the rows, in their order.
SpecInfo* Table(std::initializer_list<Row> rows)
{
    // The pointer is handed over raw. The tests store it in an entry's breakpoints field, and no
    // test deletes it after that except where the field is cleared as well.
    SpecInfo* table = new SpecInfo(SpecInfo::KindSplitter);
    for (const Row& row : rows) {
        SpecCauseEffect* rule = table->AddRule(-1);
        rule->GetCondition(SplitterInfo::FieldSizeLimit)->value = row.limit;
        rule->GetResult(SplitterInfo::FieldCount)->number = row.count;
        // Positions go into consecutive field numbers: {33.3, 66.6} fills FieldFirstPosition and
        // FieldFirstPosition + 1. A zero or negative position is stored like the others, so
        // skipping it is left to the lookup.
        for (size_t i = 0; i < row.positions.size(); ++i)
            rule->AddNumberResult(SplitterInfo::FieldFirstPosition + int32_t(i), row.positions[i], -1);
    }
    return table;
}

// Copies the result into a vector and checks on the way that the returned count agrees with the
// length of the filled array. Every position test therefore covers both outputs.
std::vector<double> Positions(const SplitterInfo& splitter, double size)
{
    DynArray<double> out;
    const int32_t n = splitter.SplitterPositions(size, out);
    std::vector<double> list;
    for (int32_t i = 0; i < out.Count(); ++i)
        list.push_back(out.At(i));
    EXPECT_EQ(int32_t(list.size()), n);
    return list;
}

void ExpectPositions(const std::vector<double>& want, const std::vector<double>& got,
                     const std::string& what)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next case. It
    // has to come before the loop, which would otherwise index past the end of a shorter result.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], 1e-9) << what << " #" << i;
}

// An entry with every field away from its default.
SplitterInfo* Filled(const char16_t* name)
{
    // A field forgotten in copying, writing or reading falls back to its default and so shows up
    // as a difference. A new field of SplitterInfo needs a value here and a line in
    // ExpectSameFields to be covered. The caller owns the entry until a section takes it.
    SplitterInfo* s = new SplitterInfo();
    s->name = name;
    s->group = u"second";
    s->source = u"TAG";
    s->locker = DbLocker(3);
    s->extraText = u"extra";
    s->breakpoints = Table({{500, 1, {50}}, {1000, 2, {33.3, 66.6}}});
    s->positionMode = 0;
    s->colour = 7;
    s->width1 = 11.5;
    s->width2 = 12.5;
    s->splitterOffset = 3.25;
    s->holePitch = 150;
    s->holeSize = 8.5;
    s->minAngle = 60;
    s->developSplitter = 1;
    s->minRatio = 0.75;
    s->endDistance = 25;
    s->optionA = 1;
    s->optionB = 1;
    s->optionC = 1;
    s->valueA = 4.5;
    s->valueB = 30;
    s->valueC = 6.5;
    s->valueD = 123456;
    s->fixingAncillary = 2;
    s->fixingSpacing = 250;
    s->fabTimeEach = 1.5;
    s->fabTimePerLength = 0.25;
    s->fabLabourRate = 1;
    s->installLabourRate = 2;
    return s;
}

void ExpectSameFields(const SplitterInfo& a, const SplitterInfo& b)
{
    EXPECT_EQ(Text(a.name), Text(b.name));
    EXPECT_EQ(Text(a.group), Text(b.group));
    EXPECT_EQ(Text(a.source), Text(b.source));
    EXPECT_EQ(a.locker.GetOwner(), b.locker.GetOwner());
    EXPECT_EQ(Text(a.extraText), Text(b.extraText));
    // Both tables must exist before they are used below. The pointers must differ while the
    // contents agree, which tells a real copy from two entries sharing one table.
    ASSERT_TRUE(a.breakpoints && b.breakpoints);
    EXPECT_NE(a.breakpoints, b.breakpoints);
    EXPECT_TRUE(a.breakpoints->Equals(b.breakpoints));
    EXPECT_EQ(a.positionMode, b.positionMode);
    EXPECT_EQ(a.colour, b.colour);
    // Compared exactly, without a tolerance: copying and storing must give back the same double.
    // The index in the message is the place of the pair in this array.
    const double doubles[][2] = {
        {a.width1, b.width1}, {a.width2, b.width2}, {a.splitterOffset, b.splitterOffset},
        {a.holePitch, b.holePitch}, {a.holeSize, b.holeSize}, {a.minAngle, b.minAngle},
        {a.minRatio, b.minRatio}, {a.endDistance, b.endDistance}, {a.valueA, b.valueA},
        {a.valueB, b.valueB}, {a.valueC, b.valueC}, {a.fixingSpacing, b.fixingSpacing},
        {a.fabTimeEach, b.fabTimeEach}, {a.fabTimePerLength, b.fabTimePerLength}};
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
        EXPECT_EQ(doubles[i][0], doubles[i][1]) << "double #" << i;
    const int32_t ints[][2] = {
        {a.developSplitter, b.developSplitter}, {a.optionA, b.optionA}, {a.optionB, b.optionB},
        {a.optionC, b.optionC}, {a.valueD, b.valueD}, {a.fixingAncillary, b.fixingAncillary},
        {a.fabLabourRate, b.fabLabourRate}, {a.installLabourRate, b.installLabourRate}};
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); ++i)
        EXPECT_EQ(ints[i][0], ints[i][1]) << "int #" << i;
}

// Writes a splitter entry as an older program did: the first section whole,
// the second one ending before the values A and B, no table.
class ShortSplitter : public Storable
{
public:
    // Writes under the id of the real entry class, so reading the stream back creates a
    // SplitterInfo and not this class.
    uint32_t ClassId() const override { return SplitterInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The transfers take variables because the same calls serve reading and writing. Their
        // order and types are the format itself: moving one would shift every later value into the
        // wrong field.
        VokText name(u"old");
        double zero = 0, hundred = 100, angle = 45;
        int32_t none = 0;
        archive.TransferText(name);
        archive.TransferDouble(zero);      // width1
        archive.TransferDouble(zero);      // width2
        archive.TransferDouble(zero);      // offset
        archive.TransferDouble(hundred);   // hole pitch
        // A stored 0 does not stay 0. The test that reads this stream expects a hole size of
        // -1002, the default of a new entry.
        archive.TransferDouble(zero);      // hole size stored as 0
        archive.Transfer(none);
        archive.TransferDouble(angle);
        for (int i = 0; i < 3; ++i)
            archive.TransferDouble(zero);
        archive.Transfer(none);
        archive.TransferDouble(hundred);
        archive.Transfer(none);
        archive.TransferDouble(zero);
        for (int i = 0; i < 3; ++i)
            archive.Transfer(none);
        archive.TransferObject(&locker);
        archive.Transfer(none);
        // The values up to here form the first section. The second one stops after its last text,
        // and that early end is what makes the reader fall back to defaults for the values that
        // would follow.
        archive.NextSection();
        int32_t mode = 1, colour = 2;
        VokText empty;
        archive.Transfer(none);            // no table
        archive.Transfer(mode);
        archive.TransferText(empty);
        archive.Transfer(colour);
        archive.TransferText(empty);
        archive.EndObject();
    }
    DbLocker locker;
};

// A splitter section file whose slot count is the one given.
class BadCountSection : public Storable
{
public:
    explicit BadCountSection(int32_t n) : count(n) {}
    // With the section's own id in the stream, the slot count is what the reader has to refuse,
    // not the kind of object.
    uint32_t ClassId() const override { return SplitterDatabase::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // No slot data follows the count, so a large count promises far more than the file holds.
        int32_t present = 0;
        archive.Transfer(count);
        archive.Transfer(present);
        archive.EndObject();
    }
    int32_t count;
};

// Keeps one database per test and puts the earlier message handler back afterwards, so nothing set
// here carries over to other tests through that handler.
class SplitterDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reading an object from a stream creates it by class id, so the classes are registered
        // before any test body runs. This happens once per test, so registering again has to be
        // harmless.
        RegisterDatabaseClasses();
        m_previousHandler = SetUiMessageHandler(QuietBox);
    }
    void TearDown() override { SetUiMessageHandler(m_previousHandler); }

    VokDatabase& Db() { return m_use.installed.Database(); }
    SplitterDatabase& Splitters() { return Db().splitters; }

    // "name,-,name": the slots, '-' for a gap.
    std::string Slots(SplitterDatabase& section)
    {
        // Numbers start at 1. Passing true makes the count include gaps and makes a gap come back
        // as null instead of as the placeholder, so after removing 2 of 3 the result reads
        // "a,-,c".
        std::string out;
        for (int32_t n = 1; n <= section.CountEntries(true); ++n) {
            if (n > 1)
                out += ",";
            SplitterInfo* s = section.GetSplitter(n, true);
            out += s ? VokTestNarrow(s->name.CStr()) : "-";
        }
        return out;
    }

    AncillaryUse m_use;
    UiMessageHandler m_previousHandler = nullptr;
};

TEST_F(SplitterDatabaseTest, PositionsFollowTheRowForTheSize)
{
    // Percent is the default mode, so only the length entry sets positionMode. The row used is the
    // first whose limit is not below the size: 800 passes over the 500 row and takes 33.3 % and
    // 66.6 % of 800, giving 266.4 and 532.8.
    SplitterInfo percent;
    percent.breakpoints = Table({{500, 1, {50}}, {1000, 2, {33.3, 66.6}}});
    SplitterInfo length;
    length.positionMode = 0;
    // At size 900 the position 300 is used as it stands, and 1200 is dropped because it lies
    // beyond the size.
    length.breakpoints = Table({{1000, 2, {300, 1200}}});
    SplitterInfo sameLimit;
    sameLimit.breakpoints = Table({{800, 1, {25}}, {800, 1, {75}}});
    SplitterInfo shortRow;   // more splitters than positions; zero and negative skipped
    // At size 500, 10 % and 20 % give 50 and 100. The count of 5 neither adds positions for the
    // missing ones nor counts the skipped ones.
    shortRow.breakpoints = Table({{1000, 5, {10, 0, -5, 20}}});
    SplitterInfo huge;       // a damaged count ends with the listed positions
    // 1e12 does not fit an int32_t, so the count must be limited before it is used as one or as a
    // loop bound.
    huge.breakpoints = Table({{1000, 1e12, {50}}});
    SplitterInfo atSize;     // 100 % is not below the size
    atSize.breakpoints = Table({{1000, 2, {100, 150}}});

    struct Case
    {
        const char* what;
        const SplitterInfo* splitter;
        double size;
        std::vector<double> want;
    };
    // In the tolerance case 500.0005 still takes the 500 row, but the percentage applies to the
    // size itself: half of it is 250.00025, not 250. A size above the last limit gives no
    // positions; the last row is not stretched to cover it.
    const Case cases[] = {
        {"first row", &percent, 400, {200}},
        {"limit included", &percent, 500, {250}},
        {"within tolerance", &percent, 500.0005, {250.00025}},
        {"second row", &percent, 800, {266.4, 532.8}},
        {"above every limit", &percent, 1200, {}},
        {"length mode", &length, 900, {300}},
        {"same limit: first row", &sameLimit, 400, {100}},
        {"missing positions", &shortRow, 500, {50, 100}},
        {"huge count", &huge, 500, {250}},
        {"position at the size", &atSize, 500, {}},
    };
    for (const Case& c : cases)
        ExpectPositions(c.want, Positions(*c.splitter, c.size), c.what);

    // Without a table, and the placeholder, there are none.
    EXPECT_TRUE(Positions(SplitterInfo(), 400).empty());
    // The section is empty, so number 5 yields the placeholder entry and not null.
    EXPECT_TRUE(Positions(*Splitters().GetSplitter(5), 400).empty());
}

TEST_F(SplitterDatabaseTest, ImperialToleranceIsTighter)
{
    // The entry below belongs to no database and the lookup takes no unit argument, so the
    // imperial setting has to come from this object, which must stay alive through both calls.
    AncillaryUse imperial(true);
    SplitterInfo percent;
    percent.breakpoints = Table({{500, 1, {50}}, {1000, 2, {25, 75}}});
    // 500.0005 is 0.0005 past the first limit, which the metric case above accepts. Here it moves
    // on to the second row: 25 % and 75 % give 125.000125 and 375.000375. 500.00004 is close
    // enough to stay in the first row.
    ExpectPositions({125.000125, 375.000375}, Positions(percent, 500.0005), "beyond 0.00005");
    ExpectPositions({250.00002}, Positions(percent, 500.00004), "within 0.00005");
}

TEST_F(SplitterDatabaseTest, DefaultsAndCopies)
{
    SplitterInfo fresh;
    EXPECT_EQ(nullptr, fresh.breakpoints);
    EXPECT_EQ(1, fresh.positionMode);
    EXPECT_EQ(2, fresh.colour);
    EXPECT_EQ(100, fresh.holePitch);
    EXPECT_EQ(-1002, fresh.holeSize);
    EXPECT_EQ(45, fresh.minAngle);
    EXPECT_EQ(100, fresh.fixingSpacing);
    EXPECT_EQ(0, fresh.fixingAncillary);

    std::unique_ptr<SplitterInfo> original(Filled(u"s1"));
    std::unique_ptr<DbEntry> clone(original->Clone());
    // Clone returns the base type; the cast proves that the copy is a full SplitterInfo and not
    // just its base part.
    SplitterInfo* copy = dynamic_cast<SplitterInfo*>(clone.get());
    ASSERT_TRUE(copy);
    ExpectSameFields(*original, *copy);
    // The table is the copy's own.
    original->breakpoints->DeleteRules();
    EXPECT_EQ(2, copy->breakpoints->rules.Count());
    // Assigning an entry without a table drops the own one.
    copy->Assign(fresh);
    EXPECT_EQ(nullptr, copy->breakpoints);

    // The section copy keeps numbers, gaps and the defaults.
    Splitters().AddEntry(Filled(u"a"));
    Splitters().AddEntry(Filled(u"b"));
    Splitters().AddEntry(Filled(u"c"));
    // Leaves a gap in the middle. A copy that packed the entries would move "c" to number 2 and
    // break whatever refers to it by number.
    Splitters().RemoveEntry(2);
    Splitters().defaultValueA = 7;
    Splitters().defaultValueB = 8;
    SplitterDatabase other;
    other.CopyFrom(Splitters());
    EXPECT_EQ("a,-,c", Slots(other));
    EXPECT_EQ(7, other.defaultValueA);
    EXPECT_EQ(8, other.defaultValueB);
    ExpectSameFields(*Splitters().GetSplitter(3), *other.GetSplitter(3));
}

TEST_F(SplitterDatabaseTest, NumbersNamesAndPlaceholder)
{
    SplitterDatabase& section = Splitters();
    // The section takes over the entry and returns its number. Equal names are accepted, as the
    // two "Wide" entries show.
    EXPECT_EQ(1, section.AddEntry(Filled(u"Narrow")));
    EXPECT_EQ(2, section.AddEntry(Filled(u"Wide")));
    EXPECT_EQ(3, section.AddEntry(Filled(u"Wide")));
    EXPECT_TRUE(section.RemoveEntry(2));
    // A gap keeps the numbers after it; a new entry fills it.
    EXPECT_EQ("Narrow,-,Wide", Slots(section));
    // The search ignores case and passes over gaps, so "wide" finds number 3 now that 2 is gone. 0
    // means not found, which no real entry can have as its number.
    EXPECT_EQ(3, section.FindByName(VokText(u"wide"), nullptr));
    EXPECT_EQ(0, section.FindByName(VokText(u"none"), nullptr));
    EXPECT_EQ(2, section.AddEntry(Filled(u"Middle")));
    // Removing the last drops it; numbers never move otherwise.
    EXPECT_TRUE(section.RemoveEntry(3));
    EXPECT_EQ("Narrow,Middle", Slots(section));

    struct Case
    {
        int32_t number;
        const char16_t* label;
    };
    // Number 0 means none chosen and gives the plain label, while a number without an entry gives
    // the label with a star. All of these return the same placeholder object, so the lookup itself
    // sets the mark, and the label must be read before the next lookup.
    const Case cases[] = {{0, u"#38"}, {2, u"Middle"}, {3, u"#38*"}, {-4, u"#38*"}};
    for (const Case& c : cases) {
        SplitterInfo* s = section.GetSplitter(c.number);
        ASSERT_TRUE(s);
        EXPECT_EQ(c.label, Text(s->MarkedName())) << c.number;
        EXPECT_EQ(c.number != 2, s == &section.defaultEntry) << c.number;
        // With true there is no placeholder. Since number 2 exists, 9 is asked for in its place.
        EXPECT_EQ(nullptr, section.GetSplitter(c.number == 2 ? 9 : c.number, true));
    }
    EXPECT_EQ(&section.defaultEntry, section.GetEntry(7));
}

TEST_F(SplitterDatabaseTest, ValuesEqualComparesTheGeometryOnly)
{
    struct Case
    {
        const char* what;
        void (*change)(SplitterInfo&);
        bool equal;
    };
    // Name and owner count along with the geometry, while end distance, colour, times, fixing, tag
    // and group do not. The name is compared with its case, unlike in FindByName. Lengths and
    // angles have separate tolerances: a width may differ by 0.0009 but not by 0.002, whereas an
    // angle may still differ by 0.005 but not by 0.02.
    const Case cases[] = {
        {"end distance", [](SplitterInfo& s) { s.endDistance = 99; }, true},
        {"colour", [](SplitterInfo& s) { s.colour = 0; }, true},
        {"fab time each", [](SplitterInfo& s) { s.fabTimeEach = 9; }, true},
        {"fixing ancillary", [](SplitterInfo& s) { s.fixingAncillary = 5; }, true},
        {"tag and group", [](SplitterInfo& s) { s.source = u"x"; s.group = u"y"; }, true},
        {"width within tolerance", [](SplitterInfo& s) { s.width1 += 0.0009; }, true},
        {"min angle by 0.005", [](SplitterInfo& s) { s.minAngle += 0.005; }, true},
        {"min angle by 0.02", [](SplitterInfo& s) { s.minAngle += 0.02; }, false},
        {"value B by 0.02", [](SplitterInfo& s) { s.valueB += 0.02; }, false},
        {"width beyond tolerance", [](SplitterInfo& s) { s.width2 += 0.002; }, false},
        {"hole size", [](SplitterInfo& s) { s.holeSize = -1001; }, false},
        {"name case", [](SplitterInfo& s) { s.name = u"S1"; }, false},
        {"owner", [](SplitterInfo& s) { s.locker = DbLocker(4); }, false},
        {"develop", [](SplitterInfo& s) { s.developSplitter = 0; }, false},
        {"option B", [](SplitterInfo& s) { s.optionB = 0; }, false},
        {"value D", [](SplitterInfo& s) { s.valueD = 1; }, false},
        {"position mode", [](SplitterInfo& s) { s.positionMode = 1; }, false},
        {"no table", [](SplitterInfo& s) { delete s.breakpoints; s.breakpoints = nullptr; }, false},
        {"table row", [](SplitterInfo& s) { s.breakpoints->RuleAt(0)->ValueOf(4010) = 51; }, false},
    };
    std::unique_ptr<SplitterInfo> base(Filled(u"s1"));
    for (const Case& c : cases) {
        // Built anew for each case, so one change cannot hide or add to another.
        std::unique_ptr<SplitterInfo> other(Filled(u"s1"));
        c.change(*other);
        EXPECT_EQ(c.equal, base->SameDetails(&Db(), other.get(), 255)) << c.what;
        EXPECT_EQ(c.equal, base->Equals(&Db(), other.get(), 255)) << c.what;
    }
    EXPECT_FALSE(base->SameDetails(&Db(), nullptr, 255));
}

TEST_F(SplitterDatabaseTest, FileRoundTripKeepsEveryFieldAndNumber)
{
    DatabaseFolder folder(u"splitters");
    // Without this the section has no file name, and neither saving nor loading could work, as the
    // end of this test shows.
    Db().SetArchived(false);
    Splitters().AddEntry(Filled(u"first"));
    Splitters().AddEntry(Filled(u"gone"));
    // Differs from the others in two ways: percent mode, which the position check after loading
    // relies on, and a negative hole size, which must come back unchanged and not be replaced as a
    // stored 0 is.
    SplitterInfo* third = Filled(u"third");
    third->positionMode = 1;
    third->holeSize = -1000;
    Splitters().AddEntry(third);
    Splitters().AddEntry(Filled(u"trailing"));
    Splitters().RemoveEntry(2);
    Splitters().defaultValueA = 1.25;
    Splitters().defaultValueB = 2.5;
    ASSERT_TRUE(Db().SaveSection(VokDatabase::SectionSplitters));
    EXPECT_NE("<missing>", folder.Read(SplitterDatabase::OwnFile));

    SplitterDatabase loaded;
    ASSERT_TRUE(loaded.Load(nullptr, true));
    EXPECT_EQ("first,-,third,trailing", Slots(loaded));
    EXPECT_EQ(1.25, loaded.defaultValueA);
    EXPECT_EQ(2.5, loaded.defaultValueB);
    // Number 2 is the gap and has no fields to compare.
    for (int32_t n : {1, 3, 4})
        ExpectSameFields(*Splitters().GetSplitter(n), *loaded.GetSplitter(n));
    ExpectPositions({266.4, 532.8}, Positions(*loaded.GetSplitter(3), 800), "read table");

    // The whole-database stream carries the section as well.
    {
        // The block ends the second installed database before the fixture's own one is saved again
        // below.
        ByteBuffer block;
        StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(out.WriteObjectToBuffer(&Db(), block));
        InstalledDatabase streamed;
        StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
        in.ReadIntoObjectFromBuffer(&streamed.Database(), block);
        EXPECT_EQ(0u, in.ErrorBits());
        SplitterDatabase& copy = streamed.Database().splitters;
        EXPECT_EQ("first,-,third,trailing", Slots(copy));
        EXPECT_EQ(2.5, copy.defaultValueB);
        ExpectSameFields(*Splitters().GetSplitter(3), *copy.GetSplitter(3));
    }
    // Trailing gaps are not written.
    Splitters().RemoveEntry(4);
    Splitters().RemoveEntry(3);
    ASSERT_TRUE(Db().SaveSection(VokDatabase::SectionSplitters));
    ASSERT_TRUE(loaded.Load(nullptr, true));
    EXPECT_EQ("first", Slots(loaded));

    // An archived database has no file for the section.
    Db().SetArchived(true);
    EXPECT_TRUE(Splitters().FileName().IsEmpty());
    // This load fails without touching the entries. A database that should have a file but lacks
    // it behaves differently: there the section is emptied.
    EXPECT_FALSE(Splitters().Load(nullptr, true));
    EXPECT_EQ("first", Slots(Splitters()));
}

TEST_F(SplitterDatabaseTest, OlderEntriesTakeTheDatabaseDefaults)
{
    // Set before reading, since the entry takes these values while it is being read. The archive
    // is given no section, so they come from the database in use.
    Splitters().defaultValueA = 3.5;
    Splitters().defaultValueB = 40;
    ShortSplitter old;
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&old, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(block));
    EXPECT_EQ(0u, in.ErrorBits());
    SplitterInfo* read = dynamic_cast<SplitterInfo*>(made.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(u"old", Text(read->name));
    EXPECT_EQ(3.5, read->valueA);
    EXPECT_EQ(40, read->valueB);
    EXPECT_EQ(-1002, read->holeSize);
    // A stream without a table gives an empty one of the splitter kind.
    ASSERT_TRUE(read->breakpoints);
    EXPECT_EQ(SpecInfo::KindSplitter, read->breakpoints->kind);
    EXPECT_EQ(0, read->breakpoints->rules.Count());
    // An empty table has no row to choose, so size 0 and very large sizes both give no positions.
    for (double size : {0.0, 100.0, 1e6})
        EXPECT_TRUE(Positions(*read, size).empty());
}

TEST_F(SplitterDatabaseTest, DamagedFileKeepsTheEntriesAndIsNeverSavedOver)
{
    DatabaseFolder folder(u"splitters");
    Db().SetArchived(false);
    Splitters().AddEntry(Filled(u"a"));
    Splitters().AddEntry(Filled(u"b"));
    Splitters().defaultValueA = 5;
    ASSERT_TRUE(Db().SaveSection(VokDatabase::SectionSplitters));
    // The whole file is kept to cut pieces from it and to restore it at the end. The length check
    // keeps good.size() - 20 from wrapping around and leaves each cut with some content.
    const std::string good = folder.Read(SplitterDatabase::OwnFile);
    ASSERT_GT(good.size(), 40u);

    // (An empty file is waited on as one still being written: left out.)
    std::vector<size_t> cuts = {4, 17, good.size() / 3, good.size() / 2, good.size() - 20,
                                good.size() - 1};
    // A failed load must change nothing in memory: both entries and the default of 5 stay. The
    // damage mark then blocks saving, so the bytes on disk remain exactly as they were found.
    for (size_t n : cuts) {
        const std::string cut = good.substr(0, n);
        folder.Write(SplitterDatabase::OwnFile, cut);
        EXPECT_FALSE(Splitters().Load(nullptr, true)) << "cut at " << n;
        EXPECT_TRUE(Db().SectionFileDamaged(VokDatabase::SectionSplitters)) << n;
        EXPECT_EQ("a,b", Slots(Splitters())) << "cut at " << n;
        EXPECT_EQ(5, Splitters().defaultValueA) << n;
        // Gives the section a change worth saving, so the refusal cannot come from having nothing
        // to write. The entry is removed again at the end of the turn, so the next cut starts from
        // "a,b".
        Splitters().AddEntry(Filled(u"new"));
        EXPECT_FALSE(Db().SaveSection(VokDatabase::SectionSplitters)) << n;
        EXPECT_EQ(cut, folder.Read(SplitterDatabase::OwnFile)) << "cut at " << n;
        Splitters().RemoveEntry(3);
    }

    // Slot counts that the file cannot hold are refused, not allocated.
    for (int32_t count : {2000000000, -5}) {
        {
            // The block ends the archive before the file is loaded.
            BadCountSection bad(count);
            StoreArchive out(folder.Path(SplitterDatabase::OwnFile).c_str(),
                             StoreArchive::Writing, 1, 0, nullptr, false,
                             StoreArchive::TextModeDefault);
            // BeginObject is called by hand because Serialise is called directly. The matching
            // EndObject is the last step of Serialise itself, so none follows here.
            out.BeginObject(&bad);
            bad.Serialise(out);
            ASSERT_TRUE(out.CloseFile());
        }
        EXPECT_FALSE(Splitters().Load(nullptr, true)) << count;
        EXPECT_TRUE(Db().SectionFileDamaged(VokDatabase::SectionSplitters)) << count;
        EXPECT_EQ("a,b", Slots(Splitters())) << count;
    }

    // Read whole again, it may be saved once more.
    folder.Write(SplitterDatabase::OwnFile, good);
    // Only a complete read lifts the damage mark, and with it the block on saving.
    EXPECT_TRUE(Splitters().Load(nullptr, true));
    EXPECT_FALSE(Db().SectionFileDamaged(VokDatabase::SectionSplitters));
    EXPECT_TRUE(Db().SaveSection(VokDatabase::SectionSplitters));
    // A missing file empties the section without marking it damaged.
    DeleteFileW(reinterpret_cast<const WCHAR*>(folder.Path(SplitterDatabase::OwnFile).c_str()));
    // Load returns false here just as it does for a damaged file, so callers must look at the
    // damage mark to tell the two apart. Here the entries are dropped and the mark stays off.
    EXPECT_FALSE(Splitters().Load(nullptr, true));
    EXPECT_EQ("", Slots(Splitters()));
    EXPECT_FALSE(Db().SectionFileDamaged(VokDatabase::SectionSplitters));
}

TEST_F(SplitterDatabaseTest, UsesCountTheFixingAncillaryAndRatesOfOwnedEntries)
{
    int32_t fixing = 0;
    AncillaryPart* part = m_use.Add(1, u"rivet", &fixing);
    // Two fabrication rates, so that counting the wrong one would show: the entry names rate 1,
    // and rate 0 must stay at 0.
    m_use.estimating.fabricationRates.InsertAt(new LabourRateInfo(0, u"fab"), -1);
    m_use.estimating.fabricationRates.InsertAt(new LabourRateInfo(1, u"fab2"), -1);
    m_use.estimating.installationRates.InsertAt(new LabourRateInfo(0, u"inst"), -1);

    SplitterInfo owned;
    owned.locker = DbLocker(2);
    owned.fixingAncillary = fixing;
    owned.fabLabourRate = 1;
    // A rate number without an entry is passed over. It does not fall back to the first
    // installation rate, whose count stays 0.
    owned.installLabourRate = 5;   // no such rate
    owned.MarkUsed(&Db(), true);
    EXPECT_EQ(1, owned.useCount);
    EXPECT_EQ(1, part->useCount);
    EXPECT_EQ(0, m_use.estimating.fabricationRates.At(0)->usageCount);
    EXPECT_EQ(1, m_use.estimating.fabricationRates.At(1)->usageCount);
    EXPECT_EQ(0, m_use.estimating.installationRates.At(0)->usageCount);
    EXPECT_EQ(part, owned.GetFixingAncillary());

    // Keeps the default locker, so neither the entry nor its ancillary is counted, and the rivet
    // stays at the 1 that came from the owned entry.
    SplitterInfo unowned;
    unowned.fixingAncillary = fixing;
    unowned.MarkUsed(&Db(), false);
    EXPECT_EQ(0, unowned.useCount);
    EXPECT_EQ(1, part->useCount);
    // A missing number names the ancillary placeholder.
    unowned.fixingAncillary = 40;
    ASSERT_TRUE(unowned.GetFixingAncillary());
    EXPECT_EQ(&m_use.parts.placeholder, unowned.GetFixingAncillary());

    // Fixings per splitter: the spacing's whole count, at least 3.
    struct Case
    {
        double spacing;
        double length;
        int32_t want;
    };
    // 1050 / 100 is 10.5 and gives 10, while 250 / 100 gives 2 and is raised to 3. A zero or
    // negative spacing gives the minimum of 3 directly. In the last case the quotient is too large
    // even for a double, so the result is held at the largest int32_t.
    for (const Case& c : {Case{100, 1050, 10}, Case{100, 250, 3}, Case{0, 5000, 3},
                          Case{-10, 500, 3}, Case{1e-300, 1e300, 2147483647}}) {
        owned.fixingSpacing = c.spacing;
        EXPECT_EQ(c.want, owned.FixingsFor(c.length)) << c.spacing << " " << c.length;
    }
}

TEST_F(SplitterDatabaseTest, ConvertingBringsTheFixingAncillaryAlong)
{
    AncillaryUse source;
    int32_t a = 0;
    // Both calls write to the same variable, so it ends up holding the number of the rivet.
    source.Add(1, u"skip", &a);
    source.Add(1, u"rivet", &a);
    SplitterInfo* splitter = Filled(u"guide");
    splitter->fixingAncillary = a;
    int32_t number = source.installed.Database().splitters.AddEntry(splitter);

    // The target is the database in use of this fixture; it has no rivet yet.
    m_use.Add(1, u"other");
    DatabaseConverter converter(&source.installed.Database(), &Db(),
                                DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    ASSERT_EQ(1, converter.ConvertSplitter(number));
    // The target section was empty, so the entry gets the same first number there as it has in the
    // source.
    SplitterInfo* brought = Splitters().GetSplitter(number, true);
    ASSERT_TRUE(brought);
    // The ancillary is looked up by the number in the brought entry, not by the source number: the
    // rivet may be numbered differently in the target, and the entry has to follow it. Comparing
    // the name then shows that the link leads to the right part and not to "other".
    AncillaryPart* fixing = m_use.parts.GetAncillary(brought->fixingAncillary, true);
    ASSERT_TRUE(fixing);
    EXPECT_EQ(u"rivet", Text(fixing->name));
}

} // namespace
