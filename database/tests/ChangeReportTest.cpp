/*
 * Tests the log of database changes and the report made from it. Entries are put into the change
 * log, BuildChangeReport sorts them and groups them under section headings, and BeginChangeReport
 * and EndChangeReport form nested batches in which the outermost end shows the result. The fixture
 * captures console output, so a report can be checked as text. The last test checks how
 * DatabaseConverter refuses a section it can't convert.
 */
#include "database/DatabaseConverter.h"
#include "database/DbLogEntry.h"
#include "database/tests/DatabaseTestSupport.h"
#include "app/Application.h"
#include "testing/VokTest.h"

#include <windows.h>

namespace {

// The database in use, with an application in quiet mode whose console
// output (the titles and messages of reports) is captured.
class ChangeReportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_app->SetConsoleCapture(&m_console);
        m_app->BeginQuietMode();
    }
    void TearDown() override
    {
        // The capture is taken back before the application goes, as it points at a member of the
        // fixture. The database is a member too, so it is destroyed after the application.
        m_app->EndQuietMode();
        m_app->SetConsoleCapture(nullptr);
        delete m_app;
    }
    void Log(const char16_t* section, int kind, const char16_t* text)
    {
        // Kind 1 makes an addition, any other kind a replacement by "v2". The cast gives both
        // branches of the conditional one type, as the two classes are unrelated pointers without
        // it.
        DbLogEntry* e = kind == 1 ? static_cast<DbLogEntry*>(new DbLogAdd(section, text))
                                  : new DbLogReplace(section, text, u"v2");
        db.Database().changeLog.InsertAt(e, -1);
    }

    InstalledDatabase db;
    Application* m_app = nullptr;
    VokText m_console;
};

} // namespace

TEST_F(ChangeReportTest, LinesDescribeAdditionsAndReplacements)
{
    DbLogAdd add(u"Seams", u"S1 {Job 12}");
    EXPECT_EQ(1, add.kind);
    EXPECT_EQ(u"#3042 \"S1 {Job 12}\"", Text(add.Describe()));
    DbLogReplace replace(u"Seams", u"G: S1 {Owner v3}", u"Owner v4");
    EXPECT_EQ(2, replace.kind);
    EXPECT_EQ(u"#8816 \"G: S1 {Owner v3}\" with 'Owner v4'", Text(replace.Describe()));
    // Null is accepted for the section and the new value, and both read as empty text.
    DbLogReplace bare(nullptr, u"S1", nullptr);
    EXPECT_EQ(u"", Text(bare.section));
    EXPECT_EQ(u"#8816 \"S1\" with ''", Text(bare.Describe()));
}

TEST_F(ChangeReportTest, ReportSortsBySectionThenKind)
{
    // Logged out of order on purpose. The number in a section is compared by value, so 9 comes
    // before 10, where plain text order would put "10" first.
    Log(u"Seams 10", 1, u"a");
    Log(u"seams 9", 1, u"b");
    Log(u"Seams 9", 2, u"c");
    Log(u"Seams 9", 1, u"d");
    VokText report = db.Database().BuildChangeReport();
    std::u16string text = Text(report);
    // Seams 9 / seams 9 before Seams 10, additions before replacements, and a
    // heading wherever the section text changes (case counts).
    size_t ten = text.find(u"Seams 10\n  #3042 \"a\"");
    size_t d = text.find(u"  #3042 \"d\"");
    size_t c = text.find(u"  #8816 \"c\" with 'v2'");
    ASSERT_NE(std::u16string::npos, ten) << VokTestNarrow(text.c_str());
    ASSERT_NE(std::u16string::npos, d);
    ASSERT_NE(std::u16string::npos, c);
    EXPECT_LT(d, c);
    EXPECT_LT(c, ten);
    EXPECT_NE(std::u16string::npos, text.find(u"seams 9\n  #3042 \"b\""));
    int headings = 0;
    // Searching without the first letter finds both spellings. Entries b and d tie in section and
    // kind: the order b, d, c gives two headings and d, b, c gives three, hence the lower bound.
    for (size_t at = 0; (at = text.find(u"eams 9\n", at)) != std::u16string::npos; ++at)
        ++headings;
    EXPECT_LE(2, headings);
    EXPECT_NE(u'\n', text.back());
    db.Database().changeLog.DeleteAll();

    // An empty section that sorts first gets no heading line.
    Log(u"", 1, u"x");
    Log(u"B", 1, u"y");
    EXPECT_EQ(u"  #3042 \"x\"\nB\n  #3042 \"y\"", Text(db.Database().BuildChangeReport()));
    db.Database().changeLog.DeleteAll();
}

TEST_F(ChangeReportTest, OnlyTheOutermostBatchShowsTheReport)
{
    VokDatabase& d = db.Database();
    Log(u"Old", 1, u"left over");
    d.BeginChangeReport();   // the outermost begin starts empty
    EXPECT_EQ(0, d.changeLog.Count());
    d.EndChangeReport(nullptr, nullptr);
    EXPECT_EQ(0, d.changeDepth);
    EXPECT_TRUE(m_console.IsEmpty());   // nothing recorded, nothing shown

    d.BeginChangeReport();
    d.BeginChangeReport();
    // These three entries have to outlast both inner ends; the third end brings the depth to 0,
    // shows the report and empties the log.
    Log(u"Seams", 1, u"a");
    Log(u"Seams", 1, u"b");
    Log(u"Notches", 2, u"c");
    d.BeginChangeReport();   // nested: keeps the log
    d.EndChangeReport(nullptr, u"Inner");
    d.EndChangeReport(nullptr, u"Inner");
    EXPECT_EQ(3, d.changeLog.Count());
    EXPECT_TRUE(m_console.IsEmpty());
    d.EndChangeReport(nullptr, nullptr);
    EXPECT_EQ(0, d.changeDepth);
    EXPECT_EQ(0, d.changeLog.Count());
    // Without a title the outermost end uses #8819, and the title "Inner" of the nested ends does
    // not appear. The next batch shows that a title given there is used.
    EXPECT_EQ(u"\n#8819: #8820 (OK)", Text(m_console));

    m_console.Clear();
    d.BeginChangeReport();
    Log(u"Seams", 1, u"a");
    d.EndChangeReport(nullptr, u"Loading");
    EXPECT_EQ(u"\nLoading: #8820 (OK)", Text(m_console));
}

TEST_F(ChangeReportTest, ConverterRefusesSectionsItCannotHold)
{
    VokDatabase other;
    DatabaseConverter converter(&other, &db.Database(), 2, nullptr, 0, nullptr);
    int32_t index = 5;
    // A refusal returns 0, leaves the index at 5 and reports a message. Index 0 is accepted with
    // 1, even for the same section.
    EXPECT_EQ(0, converter.ConvertEntry(VokDatabase::SectionSpecs, index));
    EXPECT_EQ(5, index);
    EXPECT_NE(std::u16string::npos,
              Text(m_console).find(u"Implement DatabaseConverter::ConvertEntry for type 1"));
    index = 0;
    EXPECT_EQ(1, converter.ConvertEntry(VokDatabase::SectionSpecs, index));
}
