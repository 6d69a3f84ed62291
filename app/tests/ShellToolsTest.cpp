/*
 * Exercises the shell helpers on real files in a temporary folder: find records and their lists,
 * item id lists, shortcuts, and copying, moving, deleting and pasting. The fixture starts COM
 * before a test creates its ShellTools and ends it after that object is gone. It also supplies the
 * UI texts, so expected units and names don't depend on the program's language. Paths are built
 * with '/', and the helpers convert them where Windows needs '\\'. Item id lists returned by
 * ShellTools belong to the caller, who frees them with FreePidl or FreePidlList.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <string>

#include <windows.h>
#include <shlobj.h>

#include "app/FindData.h"
#include "app/ShellFileOps.h"
#include "app/ShellTools.h"
#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "core/VokLocale.h"
#include "core/VokPath.h"
#include "persist/PathFiles.h"
#include "persist/VokFile.h"

namespace {

// "Link to " brings its own trailing blank and "Copy of" does not, yet the pasted names read "Link
// to item.lnk" and "Copy of item.itm": the blank after "Copy of" is added by the code that builds
// the name.
const char16_t* ShellTestTexts(int32_t id)
{
    switch (id) {
    case 251: return u"huge";
    case 257: return u"bytes";
    case 258: return u"KB";
    case 259: return u"MB";
    case 1136: return u"Copy of";
    case 1173: return u"Link to ";
    default: return u"";
    }
}

// A fresh folder under the temporary folder, with '/' and a trailing '/'.
class ShellFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        m_previousTexts = SetUiTextSource(ShellTestTexts);
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        m_folder.EnsureLast(u'/', true);
        m_folder.AppendFormat(u"ShellToolsTest%u/", unsigned(GetCurrentProcessId()));
        VokFile::DeleteTree(m_folder.CStr(), false);
        VokFile(m_folder.CStr()).CreateFolder(false);
    }
    void TearDown() override
    {
        // The files go first; COM is closed last, matching the CoInitialize at the start of SetUp.
        VokFile::DeleteTree(m_folder.CStr(), false);
        SetUiTextSource(m_previousTexts);
        CoUninitialize();
    }
    VokText Path(const char16_t* name) const { return m_folder + name; }
    void Make(const char16_t* name, const char* content = "data")
    {
        VokText path = Path(name);
        path.ReplaceChar(u'/', u'\\');
        HANDLE file = CreateFileW(path.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, content, DWORD(strlen(content)), &written, nullptr);
        CloseHandle(file);
    }
    // Creates one level only, so a parent such as "tree" has to be made before "tree/deep".
    void MakeFolder(const char16_t* name)
    {
        VokText path = Path(name);
        path.ReplaceChar(u'/', u'\\');
        CreateDirectoryW(path.CStr(), nullptr);
    }
    bool Exists(const char16_t* name) const { return FileExists(Path(name).CStr()); }

    VokText m_folder;
    UiTextSource m_previousTexts = nullptr;
};

// Clears the record first, so its attributes are zero and it counts as a file until a test sets
// the folder bit.
WIN32_FIND_DATAW SizedRecord(uint32_t high, uint32_t low)
{
    WIN32_FIND_DATAW record;
    ClearFileInfo(record);
    record.nFileSizeHigh = high;
    record.nFileSizeLow = low;
    return record;
}

} // namespace

TEST_F(ShellFolderTest, SizeTextChoosesUnitAndGroups)
{
    // Fixed here so that the expected texts don't depend on the machine's regional settings; Reset
    // undoes it.
    VokLocale::SetThousands(u',');
    // The values sit on the unit limits. The unit is chosen before rounding: 1048575 is still
    // below 1 MB, so it is shown in KB, and 1023.999 rounds to 1,024.0. A nonzero high word means
    // 4 GB or more and gives the fixed text.
    struct Case { uint32_t high, low; const char* text; } cases[] = {
        {0, 0, "0 bytes"},
        {0, 1023, "1,023 bytes"},
        {0, 1024, "1.0 KB"},
        {0, 1048575, "1,024.0 KB"},
        {0, 1048576, "1.0 MB"},
        {1, 0, "huge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VokTestNarrow(FindDataSizeText(SizedRecord(c.high, c.low)).CStr()), c.text)
            << c.low;
    }
    VokLocale::Reset();
    // A folder has no size text, even when its record carries a size.
    WIN32_FIND_DATAW folder = SizedRecord(0, 4096);
    folder.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_TRUE(FindDataSizeText(folder).IsEmpty());
}

TEST_F(ShellFolderTest, FileInfoAndComparison)
{
    Make(u"a.itm", "12345");
    WIN32_FIND_DATAW file, folder, missing;
    ASSERT_TRUE(GetFileInfo(file, Path(u"a.itm").CStr()));
    EXPECT_EQ(FindDataSizeLow(file), 5u);
    EXPECT_EQ(VokTestNarrow(FindDataName(file).CStr()), "a.itm");
    // A folder path with its trailing '/' describes the folder itself.
    ASSERT_TRUE(GetFileInfo(folder, m_folder.CStr()));
    EXPECT_TRUE(FindDataIsFolder(folder));
    // Set to a nonzero value so that the 0 below proves a failed call clears the record.
    missing.nFileSizeLow = 7;
    EXPECT_FALSE(GetFileInfo(missing, Path(u"none").CStr()));
    EXPECT_EQ(FindDataSizeLow(missing), 0u);
    EXPECT_FALSE(GetFileInfo(missing, u""));

    WIN32_FIND_DATAW upper;
    CopyFileInfo(upper, file);
    upper.cFileName[0] = u'A';
    // The flags choose which fields are compared. Names are compared with case, so "a.itm" and
    // "A.itm" differ, while size and write time still match.
    EXPECT_FALSE(CompareFindData(file, upper, FindDataCompareName));
    EXPECT_TRUE(CompareFindData(file, upper, FindDataCompareSize | FindDataCompareWrite));
    // The low words are still both 5, so only a comparison that includes the high word sees the
    // difference.
    upper.nFileSizeHigh = 1;
    EXPECT_FALSE(CompareFindData(file, upper, FindDataCompareSize));
}

TEST_F(ShellFolderTest, ListingFiltersAndSortsByName)
{
    Make(u"b.txt");
    Make(u"C.txt");
    Make(u"a.txt");
    Make(u"empty.txt", "");
    MakeFolder(u"sub");
    DynPtrArray<WIN32_FIND_DATAW> list(true);
    // Four names match the pattern, but the file without content is left out.
    EXPECT_EQ(ListFindData(list, m_folder.CStr(), u"*.txt", 0, 0, false), 3);
    // The order ignores case: a, b, C. Sorting by character code would put C.txt first.
    list.SetCondition(FindDataOrderByName);
    list.SortAll();
    EXPECT_EQ(VokTestNarrow(FindDataNameAt(list, 0).CStr()), "a.txt");
    EXPECT_EQ(VokTestNarrow(FindDataNameAt(list, 2).CStr()), "C.txt");
    // Index 3 is past the end. The name is then the UI text with id 251, which this test's text
    // source defines as "huge", and a size asked for at a bad index is 0.
    EXPECT_EQ(VokTestNarrow(FindDataNameAt(list, 3).CStr()), "huge");
    EXPECT_EQ(FindDataSizeLowAt(list, -1), 0u);
    // The direction is a global setting and not part of the list, so it is put back right after
    // sorting.
    SetFindDataSortDescending(true);
    list.SortAll();
    SetFindDataSortDescending(false);
    EXPECT_EQ(VokTestNarrow(FindDataNameAt(list, 0).CStr()), "C.txt");

    DynPtrArray<WIN32_FIND_DATAW> folders(true);
    ListFindData(folders, m_folder.CStr(), u"*", 0, FILE_ATTRIBUTE_DIRECTORY, true);
    bool sawSub = false;
    for (int32_t i = 0; i < folders.Count(); ++i) {
        EXPECT_TRUE(FindDataIsFolder(*folders.At(i)));
        sawSub = sawSub || FindDataNameAt(folders, i).Equals(VokText(u"sub"));
    }
    EXPECT_TRUE(sawSub);
}

TEST_F(ShellFolderTest, ItemIdListsOfAFolderAndItsFile)
{
    Make(u"item.itm");
    ShellTools shell;
    // ParsePath rewrites the text it is given, so it gets a copy and m_folder stays as it is.
    VokText folderPath = m_folder;
    folderPath.DropLastIf(u'/');
    folderPath.ReplaceChar(u'/', u'\\');
    ITEMIDLIST* folder = shell.ParsePath(nullptr, &folderPath);
    ASSERT_NE(folder, nullptr);
    // The buffer comes back with slashes only.
    EXPECT_EQ(folderPath.FindChar(u'\\'), 0);
    // The folder changes between the two parses: its items in the file's list
    // carry another date, and the file still lies below it.
    HANDLE dir = CreateFileW(Path(u"").CStr(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(dir, INVALID_HANDLE_VALUE);
    FILETIME past = { 0, 0x01C00000u };
    EXPECT_TRUE(SetFileTime(dir, nullptr, nullptr, &past));
    CloseHandle(dir);
    VokText filePath = Path(u"item.itm");
    ITEMIDLIST* file = shell.ParsePath(nullptr, &filePath);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(shell.GetPath(file).EqualsNoCase(filePath.CStr()));

    // Because the date differs between the two lists, the folder's list is not a byte-for-byte
    // prefix of the file's. The items have to be compared by what they identify.
    ITEMIDLIST* relative = shell.RelativePidl(folder, file);
    ASSERT_NE(relative, nullptr);
    ITEMIDLIST* afterFirst = shell.NextItemId(relative);
    ASSERT_NE(afterFirst, nullptr);
    EXPECT_EQ(shell.PidlSize(afterFirst), 2u);  // one item, then the terminator
    // Both sizes include a two-byte terminator, and subtracting removes it. With 150 bytes for the
    // file and 100 for the folder, 50 bytes of items remain, and the relative list needs its own
    // terminator: 52.
    EXPECT_EQ(shell.PidlSize(relative), shell.PidlSize(file) - shell.PidlSize(folder) + 2);

    ITEMIDLIST* parent = shell.ParentPidl(file);
    EXPECT_TRUE(shell.SamePidl(parent, folder));
    EXPECT_EQ(shell.ComparePidls(folder, nullptr), 1);
    // Equal lists give null, not a list without items.
    EXPECT_EQ(shell.RelativePidl(folder, folder), nullptr);
    // A list that does not lie below the parent has no relative part.
    ITEMIDLIST* other = shell.ConcatPidls(file, relative);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(shell.RelativePidl(relative, other), nullptr);
    EXPECT_TRUE(shell.FreePidl(&other));
    ITEMIDLIST* joined = shell.ConcatPidls(folder, relative);
    EXPECT_TRUE(shell.SamePidl(joined, file));

    // The loop variable is a copy, so the pointers named above still hold the old addresses and
    // must not be used after this.
    for (ITEMIDLIST* list : {folder, file, relative, parent, joined})
        EXPECT_TRUE(shell.FreePidl(&list));
    ITEMIDLIST* none = nullptr;
    EXPECT_FALSE(shell.FreePidl(&none));
}

TEST_F(ShellFolderTest, EnumerateFilteredMatchesExtensionExactly)
{
    Make(u"keep.itm");
    Make(u"upper.ITM");
    Make(u"other.txt");
    Make(u"pack.zip");
    MakeFolder(u"sub");
    VokText folderPath = m_folder;
    // The parsed list makes the test folder the one that this ShellTools enumerates.
    ShellTools shell(ShellTools().ParsePath(nullptr, &folderPath));
    DynPtrArray<ITEMIDLIST> items;
    // Blanks around the pattern are ignored, and the extension is compared with case, so upper.ITM
    // is dropped. Folders pass whatever their name. The shell may present a zip archive as a
    // folder, so pack.zip checks that it doesn't slip through that way.
    int32_t count = shell.EnumerateFiltered(nullptr, items, u" *.itm ", SHCONTF_FOLDERS |
                                                                          SHCONTF_NONFOLDERS);
    EXPECT_EQ(count, items.Count());
    std::string names;
    for (int32_t i = 0; i < items.Count(); ++i)
        names += VokTestNarrow(FileNameOf(shell.GetPath(items.At(i)).CStr(), false).CStr()) + ";";
    EXPECT_NE(names.find("keep.itm;"), std::string::npos) << names;
    EXPECT_NE(names.find("sub;"), std::string::npos) << names;
    EXPECT_EQ(names.find("upper"), std::string::npos) << names;
    EXPECT_EQ(names.find("pack"), std::string::npos) << names;
    EXPECT_EQ(names.find("other"), std::string::npos) << names;
    // Frees the enumerated lists and returns how many there were.
    EXPECT_EQ(shell.FreePidlList(items), count);
}

TEST_F(ShellFolderTest, ShortcutRoundTrip)
{
    Make(u"target.itm");
    ShellTools shell;
    ASSERT_TRUE(shell.CreateShortcut(nullptr, Path(u"target.itm").CStr(), u"a link",
                                     Path(u"link.lnk").CStr()));
    // Starts with the folder bit set, so finding it clear shows that the call stored the target's
    // attributes.
    uint32_t attributes = 0xFFFF;
    VokText target = shell.ResolveShortcut(Path(u"link.lnk").CStr(), &attributes);
    EXPECT_TRUE(target.EqualsNoCase(Path(u"target.itm").CStr())) << VokTestNarrow(target.CStr());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // A link that can't be resolved leaves the caller's value untouched.
    attributes = 7;
    EXPECT_TRUE(shell.ResolveShortcut(Path(u"none.lnk").CStr(), &attributes).IsEmpty());
    EXPECT_EQ(attributes, 7u);
}

TEST(ShellText, PathsAndMailBody)
{
    EXPECT_EQ(VokTestNarrow(NormalisedPath(u"C:/a/b/").CStr()), "C:\\a\\b");
    // A lone line feed becomes CR LF, an existing pair is not doubled, and line breaks at the end
    // are removed.
    VokText body = MailBodyText(u"one\ntwo\r\nthree\n\n");
    EXPECT_EQ(std::u16string(body.CStr()), u"one\r\ntwo\r\nthree");
}

TEST_F(ShellFolderTest, ListOperationsCheckCountsBeforeTheShell)
{
    Make(u"a.itm");
    ShellTools shell;
    DynPtrArray<VokText> three(true), two(true), none(true);
    for (int i = 0; i < 3; ++i)
        three.InsertAt(new VokText(Path(u"a.itm")), -1);
    for (int i = 0; i < 2; ++i)
        two.InsertAt(new VokText(Path(u"copy.itm")), -1);
    // Three sources for two targets can't be paired, so the call fails before a file is copied.
    // Two lists without entries match and count as success.
    EXPECT_FALSE(CopyItemLists(shell, nullptr, three, two, false, false));
    EXPECT_FALSE(Exists(u"copy.itm"));
    EXPECT_TRUE(CopyItemLists(shell, nullptr, none, none, false, false));
    // Equal lists need no shell call.
    EXPECT_TRUE(MoveItems(shell, nullptr, BuildPathList(u"X:/nowhere"),
                          BuildPathList(u"x:/NOWHERE/"), false));
    EXPECT_FALSE(MoveItems(shell, nullptr, VokText(), BuildPathList(u"X:/a"), false));
    // Deleting something that does not exist counts as success.
    EXPECT_TRUE(DeleteItem(shell, nullptr, Path(u"missing.itm").CStr(), false, false));

    VokText list = BuildPathList(three);
    // The list holds each path followed by a null character, and Length counts those nulls: three
    // paths of 20 characters give 63. Together with the text's own terminator this makes the
    // double null that shell file operations expect at the end.
    EXPECT_EQ(list.Length(), 3 * (NormalisedPath(Path(u"a.itm").CStr()).Length() + 1));
    EXPECT_EQ(list.CStr()[list.Length() - 1], 0);
}

TEST_F(ShellFolderTest, CopyMoveAndDeleteThroughTheShell)
{
    Make(u"a.itm");
    MakeFolder(u"tree");
    MakeFolder(u"tree/deep");
    Make(u"tree/deep/x.itm");
    ShellTools shell;
    EXPECT_TRUE(CopyItem(shell, nullptr, Path(u"a.itm").CStr(), Path(u"b.itm").CStr(), false));
    EXPECT_TRUE(Exists(u"b.itm"));
    EXPECT_TRUE(MoveItem(shell, nullptr, Path(u"b.itm").CStr(), Path(u"c.itm").CStr(), false));
    EXPECT_FALSE(Exists(u"b.itm"));
    // The contents of "tree" go directly into "copy", so the file arrives as copy/deep/x.itm and
    // not below copy/tree.
    EXPECT_TRUE(CopyFolderTree(shell, nullptr, Path(u"tree").CStr(), Path(u"copy/").CStr(), false));
    EXPECT_TRUE(Exists(u"copy/deep/x.itm"));
    EXPECT_TRUE(DeleteItem(shell, nullptr, Path(u"c.itm").CStr(), false, false));
    EXPECT_FALSE(Exists(u"c.itm"));
}

TEST_F(ShellFolderTest, PasteTakesAssociatedFilesAlong)
{
    Make(u"item.itm");
    Make(u"item.bmp");
    MakeFolder(u"to");
    ShellTools shell;
    DynPtrArray<VokText> sources(true);
    sources.InsertAt(new VokText(Path(u"item.itm")), -1);
    // The extension list names companions that share the item's base name. Only the .bmp exists
    // here; the missing ones are passed over, and the result counts the item alone.
    EXPECT_EQ(PasteItems(shell, nullptr, sources, Path(u"to").CStr(), false, false,
                         u".wav;.bmp;.png"), 1);
    EXPECT_TRUE(Exists(u"to/item.itm"));
    EXPECT_TRUE(Exists(u"to/item.bmp"));
    EXPECT_EQ(sources.Count(), 1);

    // Into its own folder the copy gets a new name.
    EXPECT_EQ(PasteItems(shell, nullptr, sources, m_folder.CStr(), false, false, u".bmp"), 1);
    EXPECT_TRUE(Exists(u"Copy of item.itm"));
    EXPECT_TRUE(Exists(u"Copy of item.bmp"));

    // A move onto the own folder does nothing; elsewhere it empties the list.
    EXPECT_EQ(PasteItems(shell, nullptr, sources, m_folder.CStr(), true, false, u".bmp"), 0);
    EXPECT_EQ(sources.Count(), 1);
    MakeFolder(u"moved");
    // After a move the sources no longer exist at their old paths, which is why the list is
    // emptied; a copy leaves it as it was. The companion is moved too, not copied.
    EXPECT_EQ(PasteItems(shell, nullptr, sources, Path(u"moved/").CStr(), true, false, u".bmp"), 1);
    EXPECT_EQ(sources.Count(), 0);
    EXPECT_TRUE(Exists(u"moved/item.itm"));
    EXPECT_TRUE(Exists(u"moved/item.bmp"));
    EXPECT_FALSE(Exists(u"item.bmp"));
}

TEST_F(ShellFolderTest, PasteInShortcutModeLinksFilesAndCopiesLinks)
{
    Make(u"item.itm");
    MakeFolder(u"to");
    ShellTools shell;
    ASSERT_TRUE(shell.CreateShortcut(nullptr, Path(u"item.itm").CStr(), u"", Path(u"old.lnk").CStr()));
    DynPtrArray<VokText> sources(true);
    sources.InsertAt(new VokText(Path(u"item.itm")), -1);
    sources.InsertAt(new VokText(Path(u"old.lnk")), -1);
    sources.InsertAt(new VokText(Path(u"missing.itm")), -1);
    // The shortcut flag outweighs the move flag: item.itm stays where it is and the list keeps its
    // three entries. The file gets a link named without its extension, the existing link is copied
    // under its own name, and the missing source is skipped, so the result is 2.
    EXPECT_EQ(PasteItems(shell, nullptr, sources, Path(u"to").CStr(), true, true, nullptr), 2);
    EXPECT_TRUE(Exists(u"to/Link to item.lnk"));
    EXPECT_TRUE(Exists(u"to/old.lnk"));
    EXPECT_TRUE(Exists(u"item.itm"));
    EXPECT_EQ(sources.Count(), 3);
}
