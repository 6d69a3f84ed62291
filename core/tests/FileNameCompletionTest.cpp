/*
 * Runs extension completion and the splitting of quoted selections against real files, since both
 * depend on what exists on disk. Each test gets its own folder from SetUp, fills it through Make
 * and compares results with the full paths built by At. TearDown deletes the files recorded by
 * Make before the folder, because RemoveDirectoryW removes only an empty directory.
 */
#include "testing/VokTest.h"
#include "core/FileNameCompletion.h"
#include "core/VokText.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string CompletionText(const VokText& t) { return VokTestNarrow(t.CStr()); }

// A fresh folder under the temporary folder with a few files in it.
class FileNameCompletionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
        ASSERT_GT(n, 0u);
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        m_folder.EnsureLast(u'/', false);
        // The process id separates test programs running at the same time, and the tick count
        // separates runs that get the same id. CreateDirectoryW fails on an existing folder, so a
        // clash stops the test.
        m_folder.AppendFormat(u"FileNameCompletion%u_%llu/", unsigned(GetCurrentProcessId()),
                              (unsigned long long)GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.CStr()), nullptr));
    }

    void TearDown() override
    {
        for (auto& name : m_made)
            DeleteFileW(reinterpret_cast<LPCWSTR>((m_folder + name.c_str()).CStr()));
        RemoveDirectoryW(reinterpret_cast<LPCWSTR>(m_folder.CStr()));
    }

    void Make(const char16_t* name)
    {
        VokText path = m_folder + name;
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
        // Recorded only after the file exists: a failed assertion above returns from Make, so
        // TearDown has only created names to delete.
        m_made.push_back(name);
    }

    std::string At(const char16_t* name) { return CompletionText(m_folder + name); }

    VokText m_folder;
    std::vector<std::u16string> m_made;
};

} // namespace

TEST_F(FileNameCompletionTest, FilterExtensions)
{
    Make(u"plan.JOB");
    Make(u"both.ITM");
    Make(u"both.JOB");
    // Blanks around a pattern are dropped, and *.* supplies no extension to try. When no listed
    // extension leads to a file, the name comes back as typed.
    struct { const char16_t* name; const char16_t* filter; const char* expected; } cases[] = {
        {u"plan", u"*.ITM;*.JOB", "plan.JOB"},
        {u"plan", u" *.* ; *.ITM ;*.JOB ", "plan.JOB"},
        {u"plan.itm", u"*.ITM;*.JOB", "plan.JOB"},     // typed extension without a file
        {u"plan.txt", u"*.ITM;*.JOB", "plan.JOB"},     // another extension is replaced
        {u"both.ITM", u"*.JOB;*.ITM", "both.ITM"},     // an existing typed name stays
        {u"both", u"*.JOB;*.ITM", "both.JOB"},         // the first that exists wins
        {u"none", u"*.ITM;*.JOB", "none"},
        {u"plan", u"*.ITM", "plan"},
        {u"plan", u"", "plan"},
    };
    for (auto& c : cases) {
        VokText name = m_folder + c.name;
        EXPECT_EQ(CompletionText(ApplyFilterExtensions(name.CStr(), c.filter)), At(u"") + c.expected)
            << VokTestNarrow(c.name) << " with " << VokTestNarrow(c.filter);
    }

    // An extension with a wildcard is passed over: .j?b would match plan.JOB on disk, but the
    // completed name must be a real one, so .job is used.
    DynArray<VokText> extensions;
    extensions.InsertAt(VokText(u".j?b"), -1);
    extensions.InsertAt(VokText(u".job"), -1);
    VokText name = m_folder + u"plan";
    // The name takes the extension as listed; the system matches the file.
    EXPECT_EQ(CompletionText(FindFileWithExtension(name.CStr(), extensions)), At(u"plan.job"));
}

TEST_F(FileNameCompletionTest, SplitSelection)
{
    Make(u"a.itm");
    Make(u"b.itm");

    DynPtrArray<VokText> names(true);
    // The entry put in beforehand shows that new names are appended and that the result counts
    // only those: 2 while the list holds 3.
    names.InsertAt(new VokText(u"kept"), -1);
    EXPECT_EQ(SplitFileNames(VokText(u"\"a.itm\" \"b.itm\""), m_folder.CStr(), names), 2);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(CompletionText(*names.At(0)), "kept");
    EXPECT_EQ(CompletionText(*names.At(1)), At(u"a.itm"));
    EXPECT_EQ(CompletionText(*names.At(2)), At(u"b.itm"));

    // Names not found in the folder stay bare; the folder is trimmed.
    names.DeleteAll();
    VokText padded = VokText(u"  ") + m_folder + u" ";
    EXPECT_EQ(SplitFileNames(VokText(u"\"a.itm\"  \"c.itm\" "), padded.CStr(), names), 2);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(CompletionText(*names.At(0)), At(u"a.itm"));
    EXPECT_EQ(CompletionText(*names.At(1)), "c.itm");

    names.DeleteAll();
    EXPECT_EQ(SplitFileNames(VokText(u" b.itm "), u"", names), 1);
    // Blank and empty selections add nothing, so the list still holds the one name from the call
    // before.
    EXPECT_EQ(SplitFileNames(VokText(u"  "), m_folder.CStr(), names), 0);
    EXPECT_EQ(SplitFileNames(VokText(), m_folder.CStr(), names), 0);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(CompletionText(*names.At(0)), "b.itm");
}
