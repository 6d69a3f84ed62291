/*
 * Checks the table that ties class ids and fitting numbers to pattern classes, and the factory
 * that makes a pattern from its number. The table is first tested for agreement within itself and
 * with the registry of stored classes. Then a fixture binds a small probe class to a few table
 * rows, so that the tests can see which creator ran, with which number, and whether the set-up was
 * called. Table, registry and log folder are shared by the whole process, so the fixture saves
 * each binding it changes and restores it afterwards.
 */
#include "testing/VokTest.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include "app/Application.h"
#include "database/ProfileManager.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/PocketControl.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/profile/oversize/AutoSplitBreak.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"
#include "geometry/profile/text/DefAnnotation.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "manufacture/machines/MachineGroup.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternClassTable.h"
#include "patterns/model/PatternFactory.h"
#include "persist/DebugLog.h"
#include "persist/StorableRegistry.h"
#include "persist/VokFile.h"
#include "reports/print/ReportFont.h"

namespace {

// A fitting that records the number it was made with and its set-ups.
class ProbeFitting : public Pattern
{
public:
    explicit ProbeFitting(int32_t patternNumber) : madeWith(patternNumber) {}
    // Only counts the calls, so that a test can tell whether CreatePattern ran the set-up.
    void SetUpParameters() override { ++setUps; }

    // Holds the fitting number for an object made by number, and 0 for an empty one made for the
    // stream.
    int32_t madeWith;
    int32_t setUps = 0;
};

// Parses twice: the first pass has no buffer and only counts, the second fills a buffer of that
// size. For "3,4,410-412" the count is 5 and the result 3, 4, 410, 411, 412. At least one element
// is allocated so that data() can be passed even for a row without numbers; the resize then
// removes it again.
std::vector<int32_t> NumbersOf(const PatternClassRow& row)
{
    int32_t n = 0;
    PatternClassTable::ParseNumbers(row.numbers, nullptr, 0, n);
    std::vector<int32_t> numbers(size_t(n > 0 ? n : 1));
    PatternClassTable::ParseNumbers(row.numbers, numbers.data(), n, n);
    numbers.resize(size_t(n));
    return numbers;
}

// Every class registration reachable from the pattern libraries.
void RegisterEveryLinkedClass()
{
    Application::RegisterClasses();
    RegisterDatabaseClasses();
    VokDatabase::RegisterStoredClasses();
    SetupInfo::RegisterStoredClasses();
    ProfileManager::RegisterStoredClasses();
    Def::RegisterStoredClasses();
    DrawAttrib::RegisterStoredClass();
    BendingInfo::RegisterStoredClasses();
    Island::RegisterStoredClass();
    Part::RegisterStoredClass();
    PocketControl::RegisterStoredClass();
    Section::RegisterStoredClass();
    StitchCutInfo::RegisterStoredClasses();
    StoredPart::RegisterStoredClass();
    Matrix3D::RegisterStoredClass();
    AutoSplitBreak::RegisterStoredClasses();
    AutoSplitInfo::RegisterStoredClass();
    DefAnnotation::RegisterStoredClass();
    LeadsInfo::RegisterStoredClass();
    DuctBoardWorker::RegisterStoredClasses();
    MachineGroupInfo::RegisterStoredClasses();
    ReportFont::RegisterStoredClass();
    RegisterPatternModelClasses();
    RegisterPatternClasses();
}

} // namespace

// Walks through every row once and checks that ids, names and numbers are unique and that looking
// up an id or a number leads back to the same row.
TEST(PatternClassTable, RowsIdsAndNumbersAreConsistent)
{
    PatternClassTable& table = PatternClassTable::Instance();
    // Comes first because NumbersOf does not look at the parser's answer; the number checks below
    // mean something only if every row can be read.
    EXPECT_EQ(0, table.MalformedRows());
    int32_t fittings = 0, models = 0;
    std::set<uint32_t> ids;
    std::set<std::string> names;
    std::map<int32_t, int32_t> rowOfNumber;
    for (int32_t i = 0; i < table.Count(); ++i) {
        const PatternClassRow& row = table.Row(i);
        SCOPED_TRACE(VokTestNarrow(row.name));
        // The second member of insert's result is false when the value was there already, which is
        // how a duplicate shows up.
        EXPECT_TRUE(ids.insert(row.classId).second) << "class id used twice";
        EXPECT_TRUE(names.insert(VokTestNarrow(row.name)).second) << "class name used twice";
        EXPECT_EQ(i, table.FindById(row.classId));
        (table.IsModelClass(i) ? models : fittings) += 1;
        std::vector<int32_t> numbers = NumbersOf(row);
        if (table.IsModelClass(i)) {
            EXPECT_TRUE(numbers.empty());
        }
        for (int32_t n : numbers) {
            EXPECT_TRUE(rowOfNumber.emplace(n, i).second) << "number " << n << " in two rows";
            // Numbers 600 to 699 belong to no row, and 4522 is the highest that may occur; the
            // factory test below uses 650 and 4523 as unknown numbers for this reason.
            EXPECT_FALSE(n >= 600 && n <= 699) << n;
            EXPECT_TRUE(n >= 1 && n <= 4522) << n;
            EXPECT_EQ(i, table.FindByNumber(n)) << n;
        }
    }
    // The totals are fixed on purpose: a row or number that is added or lost fails here, and these
    // figures must be changed along with the table. 293 fittings and 31 models make 324 rows.
    EXPECT_EQ(293, fittings);
    EXPECT_EQ(31, models);
    EXPECT_EQ(647, int32_t(rowOfNumber.size()));
    EXPECT_EQ(647, table.NumberCount());
    // Numbers belong to their own rows: none is derived from another.
    EXPECT_EQ(VokTestNarrow(u"OvalJunction"), VokTestNarrow(table.Row(table.FindByNumber(2821)).name));
    EXPECT_EQ(VokTestNarrow(u"OvalTapOnOffReducer"),
              VokTestNarrow(table.Row(table.FindByNumber(888)).name));
    EXPECT_EQ(VokTestNarrow(u"CircBend"), VokTestNarrow(table.Row(table.FindByNumber(2097)).name));
    // These two are fittings without a number, so they can be found only by comparing names. The
    // found mark keeps a missing row from passing unnoticed.
    for (const char16_t* noNumber : {u"PudsPattern", u"RoofPad1"}) {
        bool found = false;
        for (int32_t i = 0; i < table.Count(); ++i) {
            if (VokText(table.Row(i).name).EqualsExact(VokText(noNumber))) {
                found = true;
                EXPECT_FALSE(table.IsModelClass(i));
                EXPECT_TRUE(NumbersOf(table.Row(i)).empty());
            }
        }
        EXPECT_TRUE(found) << VokTestNarrow(noNumber);
    }
}

TEST(PatternClassTable, NumberTextsAreReadStrictly)
{
    struct Case { const char* text; bool ok; int32_t count; };
    // A single "-" is the valid way to say "no numbers", whereas an empty text is an error.
    // "3,4,410-412" counts 1 + 1 + 3 = 5, as a range includes both its ends. A trailing comma, a
    // backward range, zero, another separator and a number that is too large each refuse the whole
    // text.
    const Case cases[] = {
        {"-", true, 0},       {"3", true, 1},      {"3,4,410-412", true, 5},
        {"", false, 0},       {"3,", false, 0},    {"412-410", false, 0},
        {"0", false, 0},      {"3;4", false, 0},   {"99999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t n = -1;
        EXPECT_EQ(c.ok, PatternClassTable::ParseNumbers(c.text, nullptr, 0, n));
        // The count is compared only after a successful parse; nothing is expected of it when the
        // text is refused.
        if (c.ok) {
            EXPECT_EQ(c.count, n);
        }
    }
    int32_t out[2];
    int32_t n = 0;
    // Three numbers do not fit into two places, and the parser refuses the text instead of
    // returning a shortened list.
    EXPECT_FALSE(PatternClassTable::ParseNumbers("1-3", out, 2, n)) << "past the capacity";
}

// Compares the table with the registry of all stored classes: one id may stand for one class name
// only, and a table class found there must carry the table's name.
TEST(PatternClassTable, ClassIdsAreUniqueProgramWide)
{
    RegisterEveryLinkedClass();
    // Called a second time on purpose: registering again must not add another entry, which the
    // count of 1 below confirms for the table's classes.
    RegisterEveryLinkedClass();
    PatternClassTable& table = PatternClassTable::Instance();
    std::map<uint32_t, std::string> nameOfId;
    std::map<uint32_t, int32_t> registrations;
    for (StorableClassEntry* e = StorableRegistry::Instance()->First(); e; e = e->next) {
        std::string name = VokTestNarrow(e->name.CStr());
        // emplace keeps the first name stored for an id, so a second class under the same id shows
        // up as a different name here.
        auto known = nameOfId.emplace(e->classId, name);
        EXPECT_EQ(known.first->second, name) << "class id " << e->classId << " has two classes";
        ++registrations[e->classId];
        // Most code outside the patterns registers ids that the table does not know; a negative
        // row marks them and they are skipped.
        int32_t row = table.FindById(e->classId);
        if (row >= 0) {
            EXPECT_EQ(VokTestNarrow(table.Row(row).name), name) << "id " << e->classId;
        }
    }
    for (int32_t i = 0; i < table.Count(); ++i) {
        uint32_t id = table.Row(i).classId;
        // Asks with count() because operator[] would add the id with 0. Table classes that nobody
        // has registered are left out.
        if (registrations.count(id)) {
            EXPECT_EQ(1, registrations[id]) << VokTestNarrow(table.Row(i).name);
        }
    }
    // The model's own classes are registered; a fitting only once its family binds it.
    for (uint32_t id : {1000u, 1001u, 1002u, 1007u, 1008u, 13737u, 101209u, 231704u, 251899u,
                        11020401u, 12020401u, 30049901u, 1004u, 1505u, 1501u}) {
        EXPECT_TRUE(StorableRegistry::Instance()->HasClass(id)) << id;
    }
}

// Binds the probe class to three table rows and sends the trace log to a folder of its own, so
// that the tests can read exactly what the factory wrote.
class PatternFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        PatternClassTable& table = PatternClassTable::Instance();
        for (uint32_t id : {1005u, 1390u, 1263u}) {
            PatternClassBinding before;
            ASSERT_TRUE(table.Bind(id, &PatternClassTable::MakeNumbered<ProbeFitting>,
                                   &PatternClassTable::MakeEmpty<ProbeFitting>, &before));
            // Saved right after the binding has succeeded, so TearDown restores just the rows that
            // were really changed. This includes 1263, which is emptied again below.
            m_saved.push_back({id, before});
        }
        // EmptyPattern stands for a tabled class whose family is not built.
        table.Restore(1263, PatternClassBinding());

        char16_t temp[MAX_PATH + 1];
        // The cast is possible because char16_t and the Windows wide character are both 16 bits
        // wide.
        GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        s_logFolder = temp;
        s_logFolder.ReplaceChar(u'\\', u'/');
        s_logFolder.EnsureLast(u'/', false);
        // The process id keeps test runs that go on at the same time out of each other's log.
        s_logFolder.AppendFormat(u"PatternFactory%u/", unsigned(GetCurrentProcessId()));
        // Removes what an earlier run may have left; the check for an empty log would fail on old
        // lines.
        VokFile::DeleteTree(s_logFolder.CStr(), false);
        DebugLogFolders folders = {&LogFolder, &LogFolder};
        DebugLog::SetFolders(&folders);
    }
    void TearDown() override
    {
        for (const auto& s : m_saved)
            PatternClassTable::Instance().Restore(s.first, s.second);
        // The log is taken off the folder before the folder is deleted.
        DebugLog::SetFolders(nullptr);
        VokFile::DeleteTree(s_logFolder.CStr(), false);
    }
    // Static because the log folders are given as plain function pointers, which cannot carry an
    // object; the text it returns has to be static for the same reason.
    static VokText LogFolder() { return s_logFolder; }
    // The trace lines so far, as 8-bit text.
    std::string Log()
    {
        // No log file gives an empty text, which is what the check for silent numbers expects.
        VokFile file((s_logFolder + u"Debug.Log").CStr());
        if (!file.Open(VokFile::ModeRead))
            return "";
        std::string bytes(size_t(file.Size()), '\0');
        file.Read(bytes.data(), bytes.size());
        std::string text;
        // A first byte of 0xFF marks a file with two bytes per character. The two marker bytes are
        // skipped and then every second byte is kept, so 2D 00 20 00 becomes "- ". Without the
        // marker each byte is taken. This is enough for the plain digits and signs the tests look
        // for.
        size_t start = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF ? 2 : 0;
        for (size_t i = start; i < bytes.size(); i += start ? 2 : 1)
            text += bytes[i];
        return text;
    }

    static VokText s_logFolder;
    std::vector<std::pair<uint32_t, PatternClassBinding>> m_saved;
};

VokText PatternFactory::s_logFolder;

TEST_F(PatternFactory, AnswersByNumber)
{
    // known tells whether the number is in the table, made whether an object results. The two
    // differ for 937 without allowSub and for 999, whose class has no creator.
    struct Case { int32_t number; int32_t allowSub; int32_t known; bool made; };
    const Case cases[] = {
        {3, 0, 1, true},      {819, 0, 1, true},     // RectBend, bound to the probe
        {937, 1, 1, true},    {937, 0, 1, false},    // sub-assemblies only when allowed
        {999, 1, 1, false},                          // tabled, family not built
        {0, 1, 0, false},     {-3, 1, 0, false},     {650, 1, 0, false},
        {4523, 1, 0, false},  {2003, 1, 0, false},   // 2003 is not 3 plus 2000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Starts at -1, so a call that does not set it fails the check for both 0 and 1.
        int32_t known = -1;
        std::unique_ptr<Pattern> made(CreatePatternByNumber(c.number, c.allowSub, known));
        EXPECT_EQ(c.known, known);
        ASSERT_EQ(c.made, made != nullptr);
        if (made) {
            // The cast holds because each row that yields an object is bound to the probe class in
            // SetUp.
            EXPECT_EQ(c.number, static_cast<ProbeFitting*>(made.get())->madeWith);
        }
    }
}

// Shows that the third argument of CreatePattern decides about the set-up, and that a trace line
// is written only for a number that is known but gives no object.
TEST_F(PatternFactory, CreatePatternSetsUpWhenAskedAndTracesKnownNumbersWithoutObject)
{
    std::unique_ptr<Pattern> plain(CreatePattern(4, 0, 0));
    ASSERT_TRUE(plain);
    EXPECT_EQ(0, static_cast<ProbeFitting*>(plain.get())->setUps);
    std::unique_ptr<Pattern> setUp(CreatePattern(4, 0, 1));
    ASSERT_TRUE(setUp);
    EXPECT_EQ(1, static_cast<ProbeFitting*>(setUp.get())->setUps);

    // The unknown numbers must come before the known ones: the log grows with each line, and it is
    // still expected to be empty after these two calls.
    EXPECT_EQ(nullptr, CreatePattern(0, 1, 1));
    EXPECT_EQ(nullptr, CreatePattern(5000, 1, 1));
    EXPECT_EQ("", Log()) << "unknown numbers are silent";
    EXPECT_EQ(nullptr, CreatePattern(937, 0, 1));
    EXPECT_EQ(nullptr, CreatePattern(999, 1, 1));
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find(" - 937")) << log;
    EXPECT_NE(std::string::npos, log.find(" - 999")) << log;
}

// Goes through the cases in which Bind must refuse, then uses the stored creator as reading from a
// stream would.
TEST_F(PatternFactory, BoundClassesRegisterForTheStreamAndBuildEmptyObjects)
{
    PatternClassTable& table = PatternClassTable::Instance();
    EXPECT_FALSE(table.Bind(1000, &PatternClassTable::MakeNumbered<ProbeFitting>,
                            &PatternClassTable::MakeEmpty<ProbeFitting>))
        << "a model class takes no creators";
    EXPECT_FALSE(table.Bind(777777, &PatternClassTable::MakeNumbered<ProbeFitting>,
                            &PatternClassTable::MakeEmpty<ProbeFitting>))
        << "an id outside the table";
    // The id is valid and already bound, so it is the missing creators that are refused.
    EXPECT_FALSE(table.Bind(1005, nullptr, nullptr));
    // While a family registers, it binds its own classes only.
    table.SetBindingFamily("roundbends");
    EXPECT_FALSE(table.Bind(1010, &PatternClassTable::MakeNumbered<ProbeFitting>,
                            &PatternClassTable::MakeEmpty<ProbeFitting>))
        << "CircStraight belongs to roundstraights";
    // This id belongs to the family set above, so the same call that failed for 1010 succeeds. The
    // earlier binding is put back at once, as TearDown knows nothing of this row.
    PatternClassBinding before;
    EXPECT_TRUE(table.Bind(1009, &PatternClassTable::MakeNumbered<ProbeFitting>,
                           &PatternClassTable::MakeEmpty<ProbeFitting>, &before));
    table.Restore(1009, before);
    // Null lifts the limit to one family; left in place it would make later bindings of other
    // families fail.
    table.SetBindingFamily(nullptr);

    // Reached through the table by id, the way a stored object is rebuilt when only its class id
    // is known. No number is at hand then, so madeWith is 0.
    StorableFactory makeEmpty = table.BindingOf(table.FindById(1005)).makeEmpty;
    ASSERT_NE(nullptr, makeEmpty);
    std::unique_ptr<Storable> empty(makeEmpty());
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, static_cast<ProbeFitting*>(empty.get())->madeWith);
}

TEST(PatternModelClasses, RegisterTheShowVolumeSettingOnce)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    // Counted after the application has been built, so settings it brings itself do not matter.
    // Two registrations may raise the count by one only.
    int32_t before = app->ConsoleSettingCount();
    RegisterPatternModelClasses();
    RegisterPatternModelClasses();
    EXPECT_EQ(before + 1, app->ConsoleSettingCount());
    EXPECT_EQ(0, PatternShowVolumeSetting()) << "0 until the settings are read";
    delete app;
}
