/*
 * Checks folder listing, file search down a tree, temporary file names and the lookup of exports
 * by wide name against the real system. The fixture gives a test its own folder, which MakeFile
 * and MakeFolder fill with entries of chosen size and attributes. Results are turned into one line
 * of text for comparison: Names sorts them, as the order of a listing is not tested, while Paths
 * keeps the order found, which is part of what FindFiles promises here. The tests of temporary
 * names and exports do without the fixture.
 */
#include "testing/VokTest.h"
#include "persist/FolderList.h"
#include "persist/TempFileName.h"
#include "persist/ExportAddress.h"
#include "core/VokText.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string ListTestText(const VokText& t) { return VokTestNarrow(t.CStr()); }

// The folder must end in a slash, since names are appended to it directly. Contents go before the
// folder itself because RemoveDirectoryW removes empty folders only. Failures are ignored, so a
// folder that was never made does no harm.
void ListTestRemoveTree(const VokText& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((folder + u"*").CStr(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            VokText name(data.cFileName);
            // Following ".." would climb to the parent folder and delete its contents.
            if (name.Equals(VokText(u".")) || name.Equals(VokText(u"..")))
                continue;
            VokText path = folder + name;
            // A read-only entry would refuse deletion, so the attributes are reset first.
            SetFileAttributesW(path.CStr(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ListTestRemoveTree(path + u"/");
            else
                DeleteFileW(path.CStr());
        } while (FindNextFileW(h, &data));
        // The search holds the folder open and could keep it from being removed below.
        FindClose(h);
    }
    RemoveDirectoryW(folder.CStr());
}

// A fresh folder under the temporary folder, removed with everything in it.
class FolderListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char16_t temp[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH, temp);
        ASSERT_GT(n, 0u);
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        // Names are appended to m_folder directly throughout, so the closing slash is needed.
        m_folder.EnsureLast(u'/', false);
        m_folder.AppendFormat(u"FolderList%u_%llu/", unsigned(GetCurrentProcessId()),
                              (unsigned long long)GetTickCount64());
        // Fails when the folder exists already, so a test cannot start among leftovers of another
        // run. Process id and tick count make such a clash unlikely.
        ASSERT_TRUE(CreateDirectoryW(m_folder.CStr(), nullptr));
    }

    void TearDown() override { ListTestRemoveTree(m_folder); }

    // The name may lead into a subfolder, which must have been made before. The size is set by
    // moving the end of the file, without writing any bytes, so even a size of 4 GB is quick.
    void MakeFile(const char16_t* name, uint64_t size, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        VokText path = m_folder + name;
        HANDLE h = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << VokTestNarrow(name);
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(size);
        // These are EXPECT and not ASSERT so that the handle is closed even after a failure.
        EXPECT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
        EXPECT_TRUE(SetEndOfFile(h));
        CloseHandle(h);
        if (attributes != FILE_ATTRIBUTE_NORMAL) {
            // Attributes are set once the handle is closed and the size stands.
            ASSERT_TRUE(SetFileAttributesW(path.CStr(), attributes));
        }
    }

    void MakeFolder(const char16_t* name, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        VokText path = m_folder + name;
        ASSERT_TRUE(CreateDirectoryW(path.CStr(), nullptr)) << VokTestNarrow(name);
        if (attributes != FILE_ATTRIBUTE_NORMAL) {
            ASSERT_TRUE(SetFileAttributesW(path.CStr(), attributes | FILE_ATTRIBUTE_DIRECTORY));
        }
    }

    // The names from index start on, sorted, joined by blanks.
    static std::string Names(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t start = 0)
    {
        std::vector<std::string> names;
        for (int32_t i = start; i < list.Count(); ++i)
            names.push_back(VokTestNarrow(list.At(i)->cFileName));
        std::sort(names.begin(), names.end());
        std::string joined;
        for (auto& name : names)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }

    std::string Paths(DynArray<VokText>& paths)
    {
        std::string joined;
        for (auto* node = paths.FirstNode(); node; node = node->next) {
            VokText rest(node->value);
            // Positions count from 1, so this takes as many leading characters as m_folder has. It
            // also requires forward slashes in the result, even when the search was given a folder
            // with backslashes.
            EXPECT_EQ(rest.Mid(1, m_folder.Length()), m_folder) << ListTestText(rest);
            joined += (joined.empty() ? "" : " ") + VokTestNarrow(rest.CStr() + m_folder.Length());
        }
        return joined;
    }

    // Full path with forward slashes and a closing slash.
    VokText m_folder;
};

} // namespace

TEST_F(FolderListTest, ListFolderFlags)
{
    MakeFile(u"a.rem", 3);
    MakeFile(u"b.rem", 0);
    MakeFile(u"c.txt", 1);
    MakeFile(u"h.rem", 1, FILE_ATTRIBUTE_HIDDEN);
    MakeFile(u"s.rem", 1, FILE_ATTRIBUTE_SYSTEM);
    MakeFolder(u"sub");
    MakeFolder(u"sub.rem");
    MakeFolder(u"hid", FILE_ATTRIBUTE_HIDDEN);

    struct {
        const char16_t* pattern;
        // 0 sets no limit.
        int32_t max;
        // With 0 files are listed; with ListFolderFolders folders are listed instead of files. So
        // "*.rem" gives a.rem but not the folder sub.rem.
        uint32_t folders;
        // Lets files of size 0 in, such as b.rem.
        bool empty;
        // Lets in hidden entries and system ones alike, here h.rem and s.rem.
        bool hidden;
        const char* names;
    } cases[] = {
        {u"*.rem", 0, 0, false, false, "a.rem"},
        {u"*.rem", 0, 0, true, false, "a.rem b.rem"},
        {u"*.rem", 0, 0, false, true, "a.rem h.rem s.rem"},
        {u"*", 0, ListFolderFolders, false, false, "sub sub.rem"},
        {u"*", 0, ListFolderFolders, false, true, "hid sub sub.rem"},
        {u"*.*", 0, ListFolderFolders, true, true, "hid sub sub.rem"},
    };
    for (auto& c : cases) {
        // A new list for every case, because ListFolder appends to what is there.
        DynPtrArray<WIN32_FIND_DATAW> list(true);
        int32_t n = ListFolder(list, m_folder.CStr(), c.pattern, c.max, c.folders, c.empty, c.hidden);
        EXPECT_EQ(n, list.Count());
        EXPECT_EQ(Names(list), c.names) << VokTestNarrow(c.pattern) << " folders " << c.folders
                                        << " empty " << c.empty << " hidden " << c.hidden;
    }

    // The maximum, a folder written the system's way, and appending.
    DynPtrArray<WIN32_FIND_DATAW> list(true);
    // More than two files match, and which two come is left open, so just the count is checked.
    EXPECT_EQ(ListFolder(list, m_folder.CStr(), u"*", 2, 0, true, true), 2);
    VokText system(m_folder);
    system.ReplaceChar(u'/', u'\\');
    system.DropLast(1);
    // The result counts the entries added by this call, 1, while the list now holds 3.
    EXPECT_EQ(ListFolder(list, system.CStr(), u"*.txt", 0, 0, false, false), 1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(Names(list, 2), "c.txt");

    // A missing folder leaves the list as it was.
    EXPECT_EQ(ListFolder(list, (m_folder + u"none/").CStr(), u"*", 0, 0, true, true), 0);
    EXPECT_EQ(ListFolder(list, (m_folder + u"none/").CStr(), u"*", 0, ListFolderFolders, true, true), 0);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(FolderListTest, SizeIsSixtyFourBits)
{
    // Sparse: takes no room on the disk.
    MakeFile(u"big.dat", 0x100000000ull);
    MakeFile(u"empty.dat", 0);
    DynPtrArray<WIN32_FIND_DATAW> list(true);
    // The size is 2 to the power of 32, so its low half is 0 and its high half 1. A test of the
    // low half alone would take big.dat for empty and drop it.
    EXPECT_EQ(ListFolder(list, m_folder.CStr(), u"*.dat", 0, 0, false, false), 1);
    EXPECT_EQ(Names(list), "big.dat");
}

TEST_F(FolderListTest, ListFolderPatterns)
{
    MakeFile(u"a.rem", 1);
    MakeFile(u"b.rem", 1);
    MakeFile(u"e.rem", 0);
    MakeFile(u"c.txt", 1);
    MakeFile(u"d.job", 1);
    MakeFile(u"h.txt", 1, FILE_ATTRIBUTE_HIDDEN);

    DynPtrArray<WIN32_FIND_DATAW> list(true);
    // Patterns are parted by semicolons, with blanks around them and empty parts ignored. The
    // empty e.rem and the hidden h.txt stay out, which leaves 3.
    EXPECT_EQ(ListFolderPatterns(list, m_folder.CStr(), u"*.rem; *.txt;", 0, 0, false), 3);
    EXPECT_EQ(Names(list), "a.rem b.rem c.txt");

    list.DeleteAll();
    // The maximum of 1 holds per pattern: one *.rem and one *.txt make 2.
    EXPECT_EQ(ListFolderPatterns(list, m_folder.CStr(), u" *.rem ;;*.txt", 1, 0, true), 2);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(FolderListTest, FindFilesNaturalOrderDownTheTree)
{
    MakeFile(u"a10.dat", 1);
    MakeFile(u"A2.dat", 1);
    MakeFile(u"a3.txt", 1);
    MakeFile(u"empty.dat", 0);
    MakeFile(u"hidden.dat", 1, FILE_ATTRIBUTE_HIDDEN);
    MakeFolder(u"s10");
    MakeFolder(u"s2");
    MakeFolder(u"x", FILE_ATTRIBUTE_HIDDEN);
    MakeFile(u"s10/c.dat", 1);
    MakeFile(u"s2/b1.dat", 1);
    MakeFolder(u"s2/deep");
    MakeFile(u"s2/deep/d.dat", 1);
    MakeFile(u"x/no.dat", 1);

    DynArray<VokText> paths;
    // Numbers in names compare by value and case is ignored, so A2 comes before a10 and s2 before
    // s10. Files of a folder precede those of its subfolders. The empty file, the hidden one and
    // everything in the hidden folder x are left out.
    EXPECT_EQ(FindFiles(paths, m_folder.CStr(), u"*.dat", true, true, nullptr), 5);
    EXPECT_EQ(Paths(paths), "A2.dat a10.dat s2/b1.dat s2/deep/d.dat s10/c.dat");

    // Appends; several patterns; a folder written the system's way.
    VokText system(m_folder);
    system.ReplaceChar(u'/', u'\\');
    system.DropLast(1);
    paths.RemoveAll();
    paths.InsertAt(VokText(u"kept"), -1);
    EXPECT_EQ(FindFiles(paths, system.CStr(), u"*.txt; a1*", false, true, u""), 2);
    ASSERT_EQ(paths.Count(), 3);
    // "kept" shows that FindFiles appends. It has to go before Paths runs, which expects every
    // path to begin with the test folder.
    paths.RemoveAt(0);
    EXPECT_EQ(Paths(paths), "a3.txt a10.dat");

    // A file matching two patterns comes once per pattern.
    paths.RemoveAll();
    // "a*.dat" finds A2.dat and a10.dat, and "*10*" finds a10.dat again: 3.
    EXPECT_EQ(FindFiles(paths, m_folder.CStr(), u"a*.dat;*10*", false, true, nullptr), 3);

    paths.RemoveAll();
    EXPECT_EQ(FindFiles(paths, (m_folder + u"none").CStr(), u"*", true, true, nullptr), 0);
    EXPECT_EQ(paths.Count(), 0);
}

TEST_F(FolderListTest, FindFilesFilter)
{
    MakeFile(u"Plan North.dat", 1);
    MakeFile(u"north only.dat", 1);
    MakeFile(u"south plan.dat", 1);
    MakeFolder(u"sub");
    MakeFile(u"sub/NORTH-PLAN 2.dat", 1);
    MakeFile(u"sub/plan.dat", 1);

    DynArray<VokText> paths;
    // The filter is cut into words at blanks; a file must contain both, in either order and in any
    // case. "north only.dat" lacks "plan" and "south plan.dat" lacks "north".
    EXPECT_EQ(FindFiles(paths, m_folder.CStr(), u"*.dat", true, true, u" plan  NORTH "), 2);
    EXPECT_EQ(Paths(paths), "Plan North.dat sub/NORTH-PLAN 2.dat");

    paths.RemoveAll();
    // One matching word is not enough: no file has "east".
    EXPECT_EQ(FindFiles(paths, m_folder.CStr(), u"*.dat", true, true, u"plan east"), 0);
    EXPECT_EQ(paths.Count(), 0);
}

TEST(TempFileName, MakesAnEmptyFile)
{
    VokText first = TempFileName();
    VokText second = TempFileName();
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(first, second);
    // 0 means not found, as positions count from 1.
    EXPECT_EQ(first.FindChar(u'\\'), 0) << ListTestText(first);
    // A position counted from 1, used as an offset, lands just behind the slash: in
    // "C:/t/VOK1.tmp" the last slash is at 5, and offset 5 is the "V".
    VokText name(first.CStr() + first.FindCharBack(u'/'));
    EXPECT_TRUE(name.Mid(1, 3).EqualsNoCase(u"VOK")) << ListTestText(first);

    EXPECT_TRUE(FileExists(first));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(first.CStr(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);

    // The files stay until the caller deletes them.
    EXPECT_TRUE(DeleteFileW(first.CStr()));
    EXPECT_TRUE(DeleteFileW(second.CStr()));
    EXPECT_FALSE(FileExists(first));
}

TEST(ExportAddress, LooksUpByWideName)
{
    // This call adds no reference to the module, so there is nothing to free.
    HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    void* expected = reinterpret_cast<void*>(GetProcAddress(kernel, "GetTickCount"));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(GetExportAddress(kernel, u"GetTickCount"), expected);
    // An unknown, empty or null name and a null module each give null.
    EXPECT_EQ(GetExportAddress(kernel, u"NoSuchExportAtAll"), nullptr);
    EXPECT_EQ(GetExportAddress(kernel, u""), nullptr);
    EXPECT_EQ(GetExportAddress(kernel, nullptr), nullptr);
    EXPECT_EQ(GetExportAddress(nullptr, u"GetTickCount"), nullptr);

    // Too long for the name buffer: no lookup of a cut name.
    std::u16string longName(300, u'x');
    EXPECT_EQ(GetExportAddress(kernel, longName.c_str()), nullptr);
}
