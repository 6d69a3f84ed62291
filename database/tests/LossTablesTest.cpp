/*
 * Tests the duct fitting loss tables at three levels. The lowest is a set of two-way breakpoint
 * tables, found by fitting code, each with its own nested set of variants. Above it are the file
 * and stream functions, which must refuse damaged input without losing the tables in memory. On
 * top are functions that turn a fitting's geometry into a code and two lookup values. Table values
 * are built from a base, a row and a column, so an expected number tells which cell of which table
 * was read.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include <windows.h>

#include "core/ByteBuffer.h"
#include "database/AirturnInfo.h"
#include "database/BreakpointTable.h"
#include "database/SpecInfo.h"
#include "database/SplitterInfo.h"
#include "database/losses/LossCoefficients.h"
#include "database/losses/ResistanceInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "persist/StoreArchive.h"

namespace {

// Fills a table; the value of row i, column j is base + 10 i + j.
void Fill(BreakpointTable& table, std::vector<double> rows, std::vector<double> columns,
          double base)
{
    // Rows and columns must exist before a value can be stored. Index -1 appends, so the
    // breakpoints keep the given order. With base 10, row 2 and column 1 hold 10 + 20 + 1 = 31.
    for (double r : rows)
        table.InsertRow(-1, r);
    for (double c : columns)
        table.InsertColumn(-1, c);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < columns.size(); ++j)
            table.Value(int32_t(i), int32_t(j), 0) = base + 10.0 * i + j;
}

int32_t AddFilled(ResistanceInfo& set, const char16_t* name, std::vector<double> rows,
                  std::vector<double> columns, double base, const char16_t* variant = u"")
{
    // The column caption comes before the row caption. The last three numbers are the category,
    // the value kind and the status.
    const int32_t i = set.AddTable(name, u"cols", u"rows", variant, 4869, 0, 1);
    Fill(*set.GetTable(i), rows, columns, base);
    return i;
}

// The code's "Angle Factor" variant: 0.5 at 45 degrees, 1 at 90.
void AddAngleFactor(ResistanceInfo& set, int32_t table)
{
    // Every table carries a nested set of the same class for its variants, so the factor table is
    // added exactly like a main table.
    ResistanceInfo* variants = set.GetVariants(table);
    const int32_t i = variants->AddTable(u"factor", u"angle", u"", u"Angle Factor", 4869, 0, 1);
    BreakpointTable& t = *variants->GetTable(i);
    // A single row leaves the angle, used as the column, to decide the result.
    t.InsertRow(-1, 0);
    t.InsertColumn(-1, 45);
    t.InsertColumn(-1, 90);
    t.Value(0, 0, 0) = 0.5;
    t.Value(0, 1, 0) = 1.0;
}

// Writes the set to memory. Equal strings mean equal sets including captions, variants and the
// current index, with no need to compare each list.
std::string Bytes(ResistanceInfo& set)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, ResistanceInfo::FileVersion, 0, nullptr,
                     StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&set, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), block.Size());
}

// A stream of the set's class written field by field, to forge short or
// oversized lists.
class ForgedSet : public Storable
{
public:
    // Uses the real set's id, so that a ResistanceInfo can be read from the forged bytes.
    uint32_t ClassId() const override { return ResistanceInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t current = -1, none = 0;
        archive.Transfer(current);
        archive.Transfer(none);                       // tables
        // Written independently of the number of names that follow, which is how a stream can
        // promise more than it holds.
        archive.Transfer(nameCount);
        for (int32_t i = 0; i < int32_t(names.size()); ++i) {
            VokText name(names[i].c_str());
            archive.TransferText(name);
        }
        for (int32_t k = 0; k < 7; ++k)               // captions ... statuses
            archive.Transfer(none);
        archive.EndObject();
    }
    int32_t nameCount = 0;
    std::vector<std::u16string> names;
};

bool ReadForged(ForgedSet& forged, ResistanceInfo& into)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, ResistanceInfo::FileVersion, 0, nullptr,
                     StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&forged, block));
    StoreArchive in(StoreArchive::Reading, ResistanceInfo::FileVersion, 0xFFFFFFFFu, nullptr,
                    StoreArchive::TextModeUnicode);
    // Both parts are needed: the object must be read, and the archive must have no error recorded.
    return in.ReadIntoObjectFromBuffer(&into, block) && in.ErrorBits() == 0;
}

struct FileSandbox
{
    FileSandbox() : right(true)
    {
        // Runs after the members are built. The classes are registered, the target folder is
        // created and the archived mark is cleared, because SaveResistanceFile refuses an archived
        // database.
        RegisterDatabaseClasses();
        SettingsSandbox::MakeFolder(SettingsSandbox::Folder(9));
        installed.Database().SetArchived(false);
    }
    VokText Path() const { return SettingsSandbox::Folder(9) + u"RESISTANCE.VOK"; }
    SettingsSandbox box;
    DatabaseRight right;
    InstalledDatabase installed;
};

} // namespace

TEST(LossTablesTest, TableIsFoundByItsWholeCodeOnly)
{
    InstalledDatabase installed;
    ResistanceInfo& set = installed.Database().resistance;
    // The longer codes stand before the plain CR3-1, so a search that accepted any name starting
    // with the code would stop at index 0.
    AddFilled(set, u"CR3-10 Elbow, mitred", {1}, {1}, 100);
    AddFilled(set, u"CR3-1A Elbow, other", {1}, {1}, 200);
    AddFilled(set, u"CR3-1.5 Elbow, half", {1}, {1}, 300);
    AddFilled(set, u"CR3-1 Elbow, smooth radius", {1}, {1}, 400);
    AddFilled(set, u"SD5-9", {1}, {1}, 500);

    // A code matches only if the name ends there or goes on with something that can't belong to a
    // code. That rules out 0, A, "." and, for "CR3", the hyphen. Letter case counts here, unlike
    // in the variant names.
    const struct { const char16_t* code; int32_t index; } cases[] = {
        {u"CR3-1", 3}, {u"CR3-10", 0}, {u"CR3-1A", 1}, {u"CR3-1.5", 2}, {u"SD5-9", 4},
        {u"cr3-1", -1}, {u"CR3", -1}, {u"CR3-", -1}, {u"", -1}, {nullptr, -1},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(set.FindTable(cases[i].code), cases[i].index) << "case " << i;

    VokText code;
    // With one row and one column every lookup gives the base, so 400 identifies the fourth table.
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"CR3-1", nullptr, 1, 1), 400);
    EXPECT_EQ(Text(code), u"CR3-1");
    EXPECT_EQ(GetLossValueKind(u"CR3-1"), 0);
    // The arguments are the value first and the table index second.
    set.SetValueKind(1, 3);
    EXPECT_EQ(GetLossValueKind(u"CR3-1"), 1);
    EXPECT_EQ(GetLossValueKind(u"CR3-10"), 0);

    // A missing table still reports its code.
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"CR3-2", nullptr, 1, 1), 0);
    EXPECT_EQ(Text(code), u"CR3-2");
    code = u"kept";
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, nullptr, nullptr, 1, 1), 0);
    EXPECT_EQ(Text(code), u"kept");
}

TEST(LossTablesTest, LookupTakesTheNearestBreakpoints)
{
    InstalledDatabase installed;   // metric: tolerance 0.001
    ResistanceInfo& set = installed.Database().resistance;
    // The first key selects the row and the second the column, so T1 holds 0 and 1, then 10 and
    // 11, then 20 and 21. Nothing is interpolated; each result is one of these six.
    AddFilled(set, u"T1", {1, 2, 4}, {10, 20}, 0);
    AddFilled(set, u"T2", {1, 2}, {}, 0);

    const struct { double x, y, value; } cases[] = {
        {1, 10, 0},        // at breakpoints
        {4, 20, 21},
        {2, 20, 11},
        {1.4, 10, 0},      // between: nearer the lower
        {1.6, 14, 10},     // nearer the upper row, lower column
        {1.5, 15, 0},      // halfway goes to the lower breakpoint
        {3, 16, 11},
        {1.9995, 10, 10},  // within the tolerance of a breakpoint
        {0.2, 5, 0},       // below the first
        {9, 99, 21},       // beyond the last
        {-1e9, 1e9, 1},
    };
    VokText code;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"T1", nullptr, c.x, c.y), c.value)
            << c.x << ", " << c.y;
    // Rows without columns give nothing.
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"T2", nullptr, 1, 0), 0);
}

TEST(LossTablesTest, VariantsByNameAndByNearestNumber)
{
    InstalledDatabase installed;
    ResistanceInfo& set = installed.Database().resistance;
    // The table itself is the variant "Cs". The others sit in its nested set, and their base
    // values differ so that the one chosen can be recognised.
    const int32_t tee = AddFilled(set, u"SD5-9 Tee", {1}, {1}, 1, u"Cs");
    ResistanceInfo& variants = *set.GetVariants(tee);
    AddFilled(variants, u"v", {1}, {1}, 30, u"Cs Qb=30");
    AddFilled(variants, u"v", {1}, {1}, 60, u"Cs Qb=60");
    AddFilled(variants, u"v", {1}, {1}, 2, u"Cb");
    AddFilled(variants, u"v", {1}, {1}, 15, u"Qv=1.5");
    AddFilled(variants, u"v", {1}, {1}, 20, u"Qv=2");
    AddFilled(variants, u"v", {1}, {1}, 99, u"Cs Qb 70");

    VokText code;
    // The table's own variant name, case ignored: the table itself.
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"SD5-9", u"cs", 1, 1), 1);
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"SD5-9", u"Cb", 1, 1), 2);
    EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"SD5-9", u"Cx", 1, 1), 0);

    // The text must match the start of a variant name, and the number read from the rest is
    // compared with the key. For 44 the distances are 14 and 16, so Qb=30 wins; at 45 both are 15
    // and the first one stays.
    const struct { const char16_t* text; double key, value; } nearest[] = {
        {u"Cs Qb=", 44, 30}, {u"Cs Qb=", 45, 30}, {u"Cs Qb=", 46, 60}, {u"Cs Qb=", 1000, 60},
        {u"Qv=", 1.6, 15}, {u"Qv=", 1.8, 20},   // numbers read with '.'
        {u"Cs Qb", 70, 30},                       // "=30", "=60", " 70" all read as 0
        {u"Zz", 1, 0},
    };
    for (const auto& n : nearest)
        EXPECT_DOUBLE_EQ(LookupFittingLoss(code, u"SD5-9", n.text, 1, 1, n.key), n.value)
            << n.key;
    // Reading stops at the first character that doesn't fit a number and gives 0 if there is none.
    // A leading blank is not skipped, which is why "Cs Qb 70" counts as 0 above.
    EXPECT_DOUBLE_EQ(ResistanceInfo::LeadingNumber(u"-2.25 x"), -2.25);
    EXPECT_DOUBLE_EQ(ResistanceInfo::LeadingNumber(u"x2"), 0);
    EXPECT_DOUBLE_EQ(ResistanceInfo::LeadingNumber(u" 70"), 0);
}

TEST(LossTablesTest, EditingKeepsTheListsTogether)
{
    ResistanceInfo set;
    // A and C are in category 4869, B and D in 4451. The mixed order lets the replacement below
    // show that the other category stays in place.
    AddFilled(set, u"A", {1}, {1}, 1);
    set.AddTable(u"B", u"", u"", u"", 4451, 1, 1);
    AddFilled(set, u"C", {1}, {1}, 3);
    set.AddTable(u"D", u"", u"", u"", 4451, 0, 1);
    AddAngleFactor(set, 0);

    // Deep copies: editing the copy leaves the source alone.
    ResistanceInfo copy;
    copy.CopyFrom(set);
    ASSERT_EQ(copy.GetTableCount(), 4);
    copy.GetVariants(0)->GetTable(0)->Value(0, 0, 0) = 7;
    copy.GetTable(0)->Value(0, 0, 0) = 8;
    EXPECT_DOUBLE_EQ(set.GetVariants(0)->GetTable(0)->Value(0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(set.GetTable(0)->Value(0, 0, 0), 1);

    // The replaced category ends up last, in the source's order.
    ResistanceInfo edited;
    // Takes only B and D, in that order, so index 0 of the edited set is B.
    edited.CopyCategory(set, 4451);
    ASSERT_EQ(edited.GetTableCount(), 2);
    edited.SetName(u"B2", 0);
    // B and D are removed from the copy and the edited pair is added behind A and C.
    copy.ReplaceCategory(edited, 4451);
    const char16_t* order[] = {u"A", u"C", u"B2", u"D"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Text(copy.GetName(i)), order[i]);
    // B2 still has the kind 1 of the original B, so the parallel lists moved along with the name.
    EXPECT_EQ(copy.GetValueKind(2), 1);

    // Removing the current table moves the current index onto the next.
    ASSERT_TRUE(copy.SelectTable(1));
    EXPECT_TRUE(copy.RemoveTable(1));
    EXPECT_EQ(Text(copy.GetName(1)), u"B2");
    EXPECT_EQ(copy.GetTable(-1), copy.GetTable(1));
    // Three tables are left, so index 3 is one too high. Bad indexes are answered with false, null
    // or 0.
    EXPECT_FALSE(copy.RemoveTable(3));
    EXPECT_FALSE(copy.SetName(u"x", -1));
    EXPECT_EQ(copy.GetVariants(7), nullptr);
    EXPECT_EQ(copy.GetValueKind(7), 0);
}

TEST(LossTablesTest, FileRoundTrip)
{
    FileSandbox sandbox;
    ResistanceInfo& saved = sandbox.installed.Database().resistance;
    const int32_t elbow = AddFilled(saved, u"CR3-1 Elbow", {0.5, 1, 2}, {0.25, 4}, 10);
    AddAngleFactor(saved, elbow);
    saved.AddTable(u"SD5-9 Tee", u"Qb/Qc", u"Ab/Ac", u"Cs", 4451, 1, 1);
    // Makes the current index differ from that of the first table, so the file has to carry it.
    saved.SelectTable(1);
    ASSERT_TRUE(SaveResistanceFile(saved));
    EXPECT_TRUE(SettingsSandbox::Exists(sandbox.Path()));

    ResistanceInfo loaded;
    ASSERT_TRUE(LoadResistanceFile(loaded, false));
    EXPECT_EQ(Bytes(loaded), Bytes(saved));
    EXPECT_EQ(loaded.GetCurrentIndex(), 1);
    EXPECT_EQ(Text(loaded.GetColumnCaption(1)), u"Qb/Qc");
    EXPECT_EQ(loaded.GetCategory(1), 4451);
    EXPECT_TRUE(loaded.GetTable(0)->Equals(*saved.GetTable(0)));
    EXPECT_DOUBLE_EQ(loaded.GetTable(0)->Value(2, 1, 0), 31);
    EXPECT_DOUBLE_EQ(loaded.GetVariants(0)->GetTable(0)->Value(0, 1, 0), 1.0);

    // Refused for an archived database and without the right.
    sandbox.installed.Database().SetArchived(true);
    EXPECT_FALSE(SaveResistanceFile(saved));
    sandbox.installed.Database().SetArchived(false);
    // Withdraws the right while this object exists, with the archived mark already cleared, so the
    // refusal can only come from the right.
    DatabaseRight none(false);
    EXPECT_FALSE(SaveResistanceFile(saved));
}

TEST(LossTablesTest, TruncatedFileIsMarkedFailedAndNeverSavedOver)
{
    FileSandbox sandbox;
    ResistanceInfo& saved = sandbox.installed.Database().resistance;
    AddFilled(saved, u"CR3-1 Elbow", {0.5, 1, 2}, {0.25, 4}, 10);
    AddFilled(saved, u"CR3-2 Elbow", {1, 2}, {1}, 50);
    ASSERT_TRUE(SaveResistanceFile(saved));

    // Cut the file short.
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(sandbox.Path().CStr()),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const DWORD size = GetFileSize(file, nullptr);
    SetFilePointer(file, LONG(size / 2), nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);

    ResistanceInfo loaded;
    // Put there to survive: a failed load must leave the earlier contents as they were.
    AddFilled(loaded, u"Old", {1}, {1}, 5);
    EXPECT_FALSE(LoadResistanceFile(loaded, false));
    EXPECT_TRUE(loaded.LoadFailed());
    ASSERT_EQ(loaded.GetTableCount(), 1);   // nothing half read
    EXPECT_EQ(Text(loaded.GetName(0)), u"Old");
    // The failed load marks the set, and the save refuses a marked set, so the damaged file is not
    // overwritten by the older tables.
    EXPECT_FALSE(SaveResistanceFile(loaded));

    // The database keeps the damaged file too.
    VokDatabase& db = sandbox.installed.Database();
    // Loading into the database's own set also marks the section as damaged, which blocks
    // SaveSection as well.
    EXPECT_FALSE(LoadResistanceFile(db.resistance, false));
    EXPECT_TRUE(db.SectionFileDamaged(VokDatabase::SectionResistance));
    EXPECT_FALSE(db.SaveSection(VokDatabase::SectionResistance));
    ResistanceInfo again;
    EXPECT_FALSE(LoadResistanceFile(again, false));   // still the cut bytes

    // A missing file is no damage.
    DeleteFileW(reinterpret_cast<LPCWSTR>(sandbox.Path().CStr()));
    ResistanceInfo fresh;
    EXPECT_FALSE(LoadResistanceFile(fresh, false));
    // Load returns false in this case too, so callers need LoadFailed to tell an absent file from
    // a damaged one.
    EXPECT_FALSE(fresh.LoadFailed());
}

TEST(LossTablesTest, StreamCountsAreBoundedAndShortListsMended)
{
    RegisterDatabaseClasses();
    ForgedSet huge;
    // Claims 50 million names and writes none. The read has to fail, and the set must stay empty.
    huge.nameCount = 50000000;
    ResistanceInfo set;
    EXPECT_FALSE(ReadForged(huge, set));
    EXPECT_EQ(set.GetTableCount(), 0);

    ForgedSet negative;
    negative.nameCount = -3;
    EXPECT_FALSE(ReadForged(negative, set));

    // Names without the other lists: the others take a new table's defaults.
    ForgedSet shortLists;
    shortLists.nameCount = 2;
    shortLists.names = {u"CR3-1 A", u"CR3-2 B"};
    // The same set was used for the two refused reads, so this also shows that they left nothing
    // behind.
    ASSERT_TRUE(ReadForged(shortLists, set));
    ASSERT_EQ(set.GetTableCount(), 2);
    EXPECT_EQ(set.GetCategory(1), 4869);
    EXPECT_EQ(set.GetValueKind(1), 0);
    EXPECT_EQ(set.GetStatus(1), 1);
    // The missing lists are filled up to two entries. The variants get a set, but the table itself
    // stays null, so GetTable can return null for a valid index.
    EXPECT_NE(set.GetVariants(1), nullptr);
    EXPECT_EQ(set.GetTable(1), nullptr);
    // A table added later lines up with its own name.
    const int32_t added = set.AddTable(u"X", u"", u"", u"", 4451, 1, 1);
    // If one list had stayed shorter, the new entry would land at different indexes in different
    // lists and X would get another table's data.
    EXPECT_EQ(added, 2);
    EXPECT_NE(set.GetTable(2), nullptr);
    EXPECT_EQ(set.GetCategory(2), 4451);
}

// ---- coefficients by geometry -----------------------------------------------

namespace {

// Tables of the codes the coefficient functions read, each with its own base.
struct LossTables
{
    // The flag selects an imperial database, which changes how round diameters are looked up. The
    // tables are the same in both cases.
    explicit LossTables(bool imperial = false) : installed(imperial)
    {
        ResistanceInfo& set = installed.Database().resistance;
        // Only CR3-1 and CR3-3 get an angle factor table; AddFilled returns the index that
        // AddAngleFactor needs.
        AddAngleFactor(set, AddFilled(set, u"CR3-1", {0.5, 1, 2}, {0.5, 1}, 100));
        AddFilled(set, u"CR3-2", {0.2, 0.4}, {0.5, 1}, 200);
        AddAngleFactor(set, AddFilled(set, u"CR3-3", {1}, {1}, 300));
        AddFilled(set, u"CR3-6", {45, 90}, {0.5, 1}, 600);
        // These five share a base, so the loss alone can't tell them apart and the tests have to
        // check the returned code.
        for (const char16_t* code : {u"CR3-9", u"CR3-12", u"CR3-14", u"CR3-15", u"CR3-16"})
            AddFilled(set, code, {0.5, 1}, {45, 90}, 900);
        AddFilled(set, u"SR3-1", {1, 1.25}, {0.5, 0.75}, 1000);
        AddFilled(set, u"ER3-1", {1, 1.25}, {0.5, 0.75}, 1100);
        AddFilled(set, u"CD3-1", {0}, {10, 20, 30}, 1200);
        AddFilled(set, u"CD3-2", {0}, {10, 20, 30}, 1300);
        AddFilled(set, u"CD3-9", {0}, {10, 20, 30}, 1400);
        AddFilled(set, u"CD3-12", {0}, {0.5, 1, 2}, 1500);
        AddFilled(set, u"CD3-15", {0}, {20}, 1600);
        AddFilled(set, u"CD3-21", {0}, {10, 20, 30}, 1700);
        AddFilled(set, u"SR4-1", {0.5, 2}, {30, 60}, 1800);
        AddFilled(set, u"SD4-1", {0.5, 2}, {30, 60}, 1900);
        AddFilled(set, u"ED4-1", {0.5, 2}, {30, 60}, 2000);
        // The tee's own values don't matter. The loss functions read its variants, Cs for the
        // straight run and Cb for the branch.
        const int32_t tee = AddFilled(set, u"SD5-9", {0}, {0}, 0, u"");
        AddFilled(*set.GetVariants(tee), u"s", {0.5, 1}, {0.25, 0.75}, 2100, u"Cs");
        AddFilled(*set.GetVariants(tee), u"b", {0.5, 1}, {0.25, 0.75}, 2200, u"Cb");
    }
    InstalledDatabase installed;
};

// A splitter entry with one row: up to size 10000, the given percentages.
void SetPositions(SplitterInfo& splitter, std::vector<double> percents)
{
    // Builds the rule that a splitter lookup evaluates: one size condition, then the number of
    // splitters, then one position each. For {20, 40} the results are the count 2 followed by 20
    // and 40 in consecutive fields.
    splitter.breakpoints = new SpecInfo(1);
    SpecCauseEffect* rule = new SpecCauseEffect();
    rule->conditions.InsertAt(new SpecCause(SplitterInfo::FieldSizeLimit, 1, 10000), -1);
    SpecEffect* count = new SpecEffect(SplitterInfo::FieldCount);
    count->number = double(percents.size());
    rule->results.InsertAt(count, -1);
    for (size_t i = 0; i < percents.size(); ++i) {
        SpecEffect* at = new SpecEffect(SplitterInfo::FieldFirstPosition + int32_t(i));
        at->number = percents[i];
        rule->results.InsertAt(at, -1);
    }
    splitter.breakpoints->rules.InsertAt(rule, -1);
}

} // namespace

TEST(LossTablesTest, RectangularElbows)
{
    LossTables tables;
    VokText code;
    // R = W / 2 is still a radius elbow with the angle factor.
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 200, 45, nullptr), 101 * 0.5);
    EXPECT_EQ(Text(code), u"CR3-1");
    // Just below half the width the code changes to CR3-2, where the row for 0.4 is nearest: 200 +
    // 10 + 1. This table has no factor variant, yet 45 degrees still halves the value.
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 199.9, 45, nullptr), 211 * 0.5);
    EXPECT_EQ(Text(code), u"CR3-2");

    SplitterInfo splitter;
    SetPositions(splitter, {50});
    splitter.minAngle = 60;
    // The 45 degree turn is below the splitter's minimum of 60, so the elbow is rated as if it had
    // none: row 1, column 1 of CR3-1.
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 400, 45, &splitter), 111 * 0.5);
    EXPECT_EQ(Text(code), u"CR3-1");
    splitter.minAngle = 45;
    // Now the minimum angle is met and one splitter leads to CR3-3; at 90 degrees its factor is 1.
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 400, 90, &splitter), 300);
    EXPECT_EQ(Text(code), u"CR3-3");
    splitter.minRatio = 2;   // 400 / 200 does not exceed it
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 400, 90, &splitter), 111);

    SplitterInfo four;
    SetPositions(four, {20, 40, 60, 80});
    code = u"before";
    // No table code exists for four splitters. NoLossValue is returned and the caller's code is
    // not touched, unlike a known code without a table, which gives 0 and sets the code.
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 400, 400, 400, 90, &four), NoLossValue);
    EXPECT_EQ(Text(code), u"before");
    EXPECT_DOUBLE_EQ(GetRectRadiusElbowLoss(code, 0, 400, 400, 90, nullptr), NoLossValue);

    // Square elbows: unequal widths by supply or extract, times angle / 90.
    EXPECT_DOUBLE_EQ(GetRectSquareElbowLoss(code, 400, 500, 300, 45, nullptr, 1), 1011 * 0.5);
    EXPECT_EQ(Text(code), u"SR3-1");
    EXPECT_DOUBLE_EQ(GetRectSquareElbowLoss(code, 400, 500, 300, 90, nullptr, 2), 1111);
    EXPECT_EQ(Text(code), u"ER3-1");
    // Equal widths use CR3-6, where the angle is the row and the side ratio the column.
    EXPECT_DOUBLE_EQ(GetRectSquareElbowLoss(code, 400, 400, 400, 90, nullptr, 1), 611);
    EXPECT_EQ(Text(code), u"CR3-6");

    AirturnInfo vanes;
    // The limits belong to the upper range. With continuous vanes 50 and 70 start CR3-15 and
    // CR3-16; without them 60 starts CR3-12.
    const struct { int32_t kind; double length; const char16_t* code; } cases[] = {
        {1, 49.9, u"CR3-14"}, {1, 50, u"CR3-15"}, {1, 69.9, u"CR3-15"}, {1, 70, u"CR3-16"},
        {0, 59.9, u"CR3-9"}, {0, 60, u"CR3-12"},
    };
    for (const auto& c : cases) {
        vanes.continuousVanes = c.kind;
        vanes.vanePitch = c.length;
        // Row 0 for 200 / 400 and column 1 for 90 degrees. In the vane tables the angle is the
        // column.
        EXPECT_DOUBLE_EQ(GetRectSquareElbowLoss(code, 400, 400, 200, 90, &vanes, 1), 901);
        EXPECT_EQ(Text(code), c.code) << c.length;
    }
}

TEST(LossTablesTest, RoundElbowsAndBends)
{
    LossTables tables;
    VokText code;
    // Metric diameters are looked up in 25s.
    EXPECT_DOUBLE_EQ(GetRoundElbowLoss(code, 500, 750, 90), 1201);
    EXPECT_EQ(Text(code), u"CD3-1");
    EXPECT_DOUBLE_EQ(GetRoundElbowLoss(code, 500, 600, 90), 1301);
    EXPECT_EQ(Text(code), u"CD3-2");
    EXPECT_DOUBLE_EQ(GetRoundElbowLoss(code, 500, 600, 45), 1301 * 0.5);
    EXPECT_DOUBLE_EQ(GetRoundElbowLoss(code, 0, 600, 45), NoLossValue);

    // The segment count, the angle and the ratio R / D choose the code. CD3-12 is then read by
    // that ratio, CD3-9 and CD3-21 by the diameter in 25s: 750 becomes 30, the third column.
    // CD3-10 and CD3-18 are not in the fixture, so they give 0 with the code set.
    const struct { int32_t segments; double d, r, angle, value; const char16_t* code; } bends[] = {
        {3, 500, 600, 90, 1501, u"CD3-12"},    // by R / D = 1.2, whatever the size
        {3, 250, 500, 90, 1502, u"CD3-12"},
        {2, 500, 600, 90, 1501, u"CD3-12"},    // after the mitre's CD3-15
        {5, 500, 500, 90, 1701, u"CD3-21"},
        {5, 500, 750, 90, 1401, u"CD3-9"},
        {5, 500, 500, 60, 1401, u"CD3-9"},
        {5, 250, 600, 90, 1400, u"CD3-9"},
        {7, 500, 1250, 90, 0, u"CD3-10"},      // no table: 0
        {2, 500, 600, 30, 0, u"CD3-18"},
        {4, 750, 900, 90, 1402, u"CD3-9"},
    };
    for (const auto& b : bends) {
        EXPECT_DOUBLE_EQ(GetRoundBendLoss(code, b.segments, b.d, b.r, b.angle), b.value)
            << b.segments << " " << b.r;
        EXPECT_EQ(Text(code), b.code) << b.segments << " " << b.r;
    }
    EXPECT_DOUBLE_EQ(GetRoundBendLoss(code, 3, 0, 600, 90), NoLossValue);
}

TEST(LossTablesTest, ImperialDiametersAreLookedUpAsTheyAre)
{
    LossTables tables(true);
    VokText code;
    // The 20 is used as it stands. Divided by 25 it would fall to the first column and give 1200.
    EXPECT_DOUBLE_EQ(GetRoundElbowLoss(code, 20, 30, 90), 1201);
    EXPECT_DOUBLE_EQ(GetRoundBendLoss(code, 6, 30, 45, 90), 1402);
}

TEST(LossTablesTest, TransitionsAndTees)
{
    LossTables tables;
    VokText code = u"before";
    EXPECT_DOUBLE_EQ(GetRectTransitionLoss(code, 0, 2, 30, 0, 1), NoLossValue);
    EXPECT_EQ(Text(code), u"before");
    // 4 / 2 = 2 is row 1 and 60 degrees is column 1.
    EXPECT_DOUBLE_EQ(GetRectTransitionLoss(code, 4, 2, 60, 0, 1), 1811);
    EXPECT_EQ(Text(code), u"SR4-1");
    // The last two arguments select ER4-2, for which there is no table, so the loss is 0 and the
    // code is still reported.
    EXPECT_DOUBLE_EQ(GetRectTransitionLoss(code, 4, 2, 60, 1, 2), 0);
    EXPECT_EQ(Text(code), u"ER4-2");

    // The last argument also turns the area ratio round: 1 gives 2 / 4 = 0.5, row 0, and 2 gives 4
    // / 2 = 2, row 1.
    EXPECT_DOUBLE_EQ(GetRoundTransitionLoss(code, 4, 2, 30, 1), 1900);   // x = 2 / 4
    EXPECT_EQ(Text(code), u"SD4-1");
    EXPECT_DOUBLE_EQ(GetRoundTransitionLoss(code, 4, 2, 30, 2), 2010);   // x = 4 / 2
    EXPECT_EQ(Text(code), u"ED4-1");

    code = u"before";
    EXPECT_DOUBLE_EQ(GetTeeStraightLoss(code, 1, 1, 0, 0, 1), 0);
    // The flows add up to 0.0003, which counts as no flow. The result is 0 before any division,
    // and the code stays unset.
    EXPECT_DOUBLE_EQ(GetTeeBranchLoss(code, 1, 1, 1, 0.0004, -0.0001, 1), 0);
    EXPECT_EQ(Text(code), u"before");
    // Straight through: x = a / b, y = q1 / (q1 + q2).
    EXPECT_DOUBLE_EQ(GetTeeStraightLoss(code, 1, 2, 3, 1, 1), 2101);
    EXPECT_EQ(Text(code), u"SD5-9");
    // Branch: x = b / c, y = q2 / (q1 + q2).
    EXPECT_DOUBLE_EQ(GetTeeBranchLoss(code, 4, 2, 2, 3, 1, 1), 2210);
    // The third size is the divisor of the row value, so zero there means the tee can't be rated.
    EXPECT_DOUBLE_EQ(GetTeeBranchLoss(code, 4, 2, 0, 3, 1, 1), NoLossValue);
    EXPECT_DOUBLE_EQ(GetTeeBranchLoss(code, 4, 2, 2, 3, 1, 2), 0);
    EXPECT_EQ(Text(code), u"ED5-3");
}
