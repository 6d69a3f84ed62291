/*
 * Runs tables of paths through MakeRelativePath and compares the results as narrow text. A path is
 * measured against a base folder, against a special folder whose files shorten to a bare
 * remainder, or, when the base is null, against the configuration folder supplied by the path
 * services. The walkUp flag decides whether a path outside the base may be reached with "../" or
 * stays as it was.
 */
#include "testing/VokTest.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"

#include <string>

namespace {

std::string RelTestText(const VokText& t) { return VokTestNarrow(t.CStr()); }

// Ends in a backslash and is in capitals, while the cases use forward slashes and partly small
// letters, so the comparison has to bridge both.
VokText RelTestConfigFolder() { return VokText(u"F:\\CFG\\"); }

struct RelTestCase
{
    const char16_t* path;
    const char16_t* base;
    // Null and an empty string both mean that there is no special folder; for the base they
    // differ, as null selects the configuration folder and an empty base matches nothing.
    const char16_t* special;
    bool walkUp;
    const char* expected;
};

void RelTestRun(const RelTestCase* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const RelTestCase& c = cases[i];
        EXPECT_EQ(RelTestText(MakeRelativePath(c.path, c.base, c.special, c.walkUp)), c.expected)
            << "path '" << VokTestNarrow(c.path) << "' base '" << VokTestNarrow(c.base)
            << "' special '" << VokTestNarrow(c.special) << "' walkUp " << c.walkUp;
    }
}

} // namespace

TEST(RelativePath, BelowAndAtTheBase)
{
    // Case and the kind of slash do not count in the comparison, and a relative result is written
    // with forward slashes. The base may lack its closing slash. A path equal to the base gives
    // "./" if it ends in a slash itself and "." if it does not.
    const RelTestCase cases[] = {
        {u"C:/JOBS/2024/plan.itm", u"C:/JOBS/2024/", nullptr, false, "./plan.itm"},
        {u"c:\\jobs\\2024\\sub\\plan.itm", u"C:/JOBS/2024/", nullptr, false, "./sub/plan.itm"},
        {u"c:\\jobs\\2024\\", u"C:/JOBS/2024/", nullptr, false, "./"},
        {u"C:/JOBS/2024", u"C:/JOBS/2024/", nullptr, false, "."},
        {u"C:/JOBS/2024/x.dat", u"C:\\JOBS\\2024", nullptr, false, "./x.dat"},
        {u" \tC:/JOBS/2024/plan.itm\t ", u"C:/JOBS/2024/", nullptr, false, "./plan.itm"},
        {u"", u"", nullptr, false, "."},
        {u"", u"", nullptr, true, "."},
    };
    RelTestRun(cases, sizeof cases / sizeof cases[0]);
}

TEST(RelativePath, OutsideTheBase)
{
    // One "../" is written for each base folder below the shared part: C:/plan.itm shares just the
    // drive with C:/JOBS/2024/, so JOBS and 2024 give "../../plan.itm". When the drive or the
    // server differs there is no shared root, and the path comes back untouched even with walkUp.
    const RelTestCase cases[] = {
        // Without walking up nothing outside the base changes, backslashes kept.
        {u"C:/JOBS/2023/plan.itm", u"C:/JOBS/2024/", nullptr, false, "C:/JOBS/2023/plan.itm"},
        {u"C:\\JOBS\\plan.itm", u"C:/JOBS/2024/", nullptr, false, "C:\\JOBS\\plan.itm"},
        // A name that merely starts like the base is not below it.
        {u"C:/JOBS/2024x/plan.itm", u"C:/JOBS/2024/", nullptr, false, "C:/JOBS/2024x/plan.itm"},
        {u"C:/JOBS/2024x/plan.itm", u"C:/JOBS/2024/", nullptr, true, "../2024x/plan.itm"},
        {u"C:/JOBS/2023/plan.itm", u"C:/JOBS/2024/", nullptr, true, "../2023/plan.itm"},
        {u"c:\\jobs\\plan.itm", u"C:/JOBS/2024/", nullptr, true, "../plan.itm"},
        {u"C:/plan.itm", u"C:/JOBS/2024/", nullptr, true, "../../plan.itm"},
        {u"C:/JOBS/2023/", u"C:/JOBS/2024/", nullptr, true, "../2023/"},
        {u"C:/JOBS/", u"C:/JOBS/2024/", nullptr, true, "../"},
        {u"D:/plan.itm", u"C:/JOBS/2024/", nullptr, true, "D:/plan.itm"},
        {u"D:\\JOBS\\2024\\plan.itm", u"C:/JOBS/2024/", nullptr, true, "D:\\JOBS\\2024\\plan.itm"},
        {u"//srv/share/b/x.itm", u"//srv/share/a/", nullptr, true, "../b/x.itm"},
        {u"//other/share/a/x.itm", u"//srv/share/a/", nullptr, true, "//other/share/a/x.itm"},
        // Blanks around a component do not make it differ.
        {u"C:/JOBS/ 2024 /plan.itm", u"C:/JOBS/2024/", nullptr, true, "./plan.itm"},
        // An empty base makes nothing relative.
        {u"C:/x/plan.itm", u"", nullptr, false, "C:/x/plan.itm"},
        {u"/x/plan.itm", u"", nullptr, true, "/x/plan.itm"},
    };
    RelTestRun(cases, sizeof cases / sizeof cases[0]);
}

TEST(RelativePath, SpecialFolder)
{
    // Without a base, whatever lies below the special folder loses that prefix, sub-folders
    // included. With a base, this holds just for files directly in the special folder:
    // C:/PARTS/x.dat becomes "x.dat", not "./x.dat", while C:/PARTS/SUB/x.dat is left to the base
    // and walkUp.
    const RelTestCase cases[] = {
        {u"C:/PARTS/SUB/x.dat", nullptr, u"C:/PARTS/", false, "SUB/x.dat"},
        {u"c:\\parts\\x.dat", nullptr, u"C:\\PARTS", false, "x.dat"},
        // With a base, files in sub-folders go by the base rules.
        {u"C:/PARTS/SUB/x.dat", u"C:/PARTS/", u"C:/PARTS/", false, "./SUB/x.dat"},
        {u"C:/PARTS/x.dat", u"C:/PARTS/", u"C:/PARTS/", false, "x.dat"},
        {u"C:/PARTS/SUB/x.dat", u"C:/JOBS/", u"C:/PARTS/", false, "C:/PARTS/SUB/x.dat"},
        {u"C:/PARTS/SUB/x.dat", u"C:/JOBS/", u"C:/PARTS/", true, "../PARTS/SUB/x.dat"},
        {u"C:/PARTSX/x.dat", u"C:/JOBS/", u"C:/PARTS", false, "C:/PARTSX/x.dat"},
        // An empty special folder is none.
        {u"C:\\x.dat", u"C:/JOBS/", u"", false, "C:\\x.dat"},
    };
    RelTestRun(cases, sizeof cases / sizeof cases[0]);
}

TEST(RelativePath, NoBaseMeansTheConfigurationFolder)
{
    PathServices services = {};
    services.configFolder = RelTestConfigFolder;
    SetPathServices(&services);
    const RelTestCase cases[] = {
        {u"f:/cfg/a.itm", nullptr, nullptr, false, "./a.itm"},
        {u"F:/other/a.itm", nullptr, nullptr, true, "../other/a.itm"},
        {u"F:/CFG", nullptr, nullptr, false, "."},
        {u"G:/a.itm", nullptr, nullptr, true, "G:/a.itm"},
    };
    RelTestRun(cases, sizeof cases / sizeof cases[0]);
    // The services live on this test's stack, so the pointer is withdrawn before they go out of
    // scope; the last check also needs it gone.
    SetPathServices(nullptr);

    // No configuration folder known: nothing is relative.
    EXPECT_EQ(RelTestText(MakeRelativePath(u"F:/CFG/a.itm", nullptr, nullptr, true)), "F:/CFG/a.itm");
}
