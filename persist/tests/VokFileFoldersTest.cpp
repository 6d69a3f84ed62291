/*
 * Runs VokFile's folder creation, deletion, moving, renaming, attribute, time, path search and
 * shortcut calls against real files and checks what is left on the disk. For each test the fixture
 * replaces the message box handler and the text source and puts the previous ones back afterwards.
 * The handler records what would have been shown, so a test can tell a silent failure from a
 * reported one. Files and folders are prepared with the helpers of the base fixture, then VokFile
 * is called, then the disk, the object's path and the recorded boxes are compared with what is
 * expected.
 */
#include "testing/VokTest.h"
#include "persist/VokFile.h"
#include "persist/tests/VokFileTestFolder.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/wFileTime.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// Kept at file scope because FolderTestBox is a free function and has no fixture to reach. Each
// box adds one entry to both lists, so equal indexes belong to the same box.
std::vector<std::u16string> g_folderTestTexts;
std::vector<std::u16string> g_folderTestCaptions;

// Answers IDOK at once, so no test waits for a user. A null text or caption is recorded as an
// empty string, because a std::u16string must not be built from a null pointer.
int32_t FolderTestBox(const UiMessageRequest& request)
{
    g_folderTestTexts.push_back(request.text ? request.text : u"");
    g_folderTestCaptions.push_back(request.caption ? request.caption : u"");
    return IDOK;
}

// Only id 38 has a text, and the version checks at the end expect exactly that text back. Every
// other id gives an empty string, not null.
const char16_t* FolderTestUiText(int32_t id)
{
    return id == 38 ? u"<unknown>" : u"";
}

class VokFileFoldersTest : public VokFileTestFolder
{
protected:
    void SetUp() override
    {
        VokFileTestFolder::SetUp();
        m_oldBox = SetUiMessageHandler(FolderTestBox);
        m_oldText = SetUiTextSource(FolderTestUiText);
        // The lists outlive the fixture object, so entries of the previous test must go before box
        // counts such as size() == 1 can mean anything.
        g_folderTestTexts.clear();
        g_folderTestCaptions.clear();
    }

    void TearDown() override
    {
        // The hooks outlive the fixture too; without this step later tests would go on recording
        // into the lists here.
        SetUiMessageHandler(m_oldBox);
        SetUiTextSource(m_oldText);
        VokFileTestFolder::TearDown();
    }

    // CreateDirectoryW makes one level only, so a tree has to be built from the top down. A failed
    // ASSERT leaves just this helper: the calling test is marked as failed but runs on.
    void MakeFolder(const char16_t* name)
    {
        ASSERT_TRUE(CreateDirectoryW(Win(PathOf(name)).c_str(), nullptr));
    }

    UiMessageHandler m_oldBox = nullptr;
    UiTextSource m_oldText = nullptr;
};

} // namespace

TEST_F(VokFileFoldersTest, CreateFolderMakesTheMissingChain)
{
    // Both kinds of slash separate names, and only a trailing one makes the last name a folder:
    // D\E\file.txt gives D and D/E, while A/B/C/ gives all three levels.
    struct { const char16_t* path; std::vector<std::string> made; } cases[] = {
        {u"A/B/C/", {"A", "A/B", "A/B/C"}},
        {u"D\\E\\file.txt", {"D", "D/E"}}, // the last name is a file name
        {u"F/G/ ", {"F", "F/G"}}, // the path is trimmed
    };
    for (auto& c : cases) {
        // The blank put in front must be trimmed as well; with the trailing blank of the third
        // case both ends are covered.
        VokFile f((u" " + m_folder + c.path).CStr());
        EXPECT_TRUE(f.CreateFolder(true)) << VokTestNarrow(c.path);
        for (auto& made : c.made)
            EXPECT_TRUE(Present(PathOf(VokText(std::u16string(made.begin(), made.end()).c_str()).CStr())))
                << made;
    }
    EXPECT_FALSE(Present(PathOf(u"D/E/file.txt")));
    // Only the top level is listed here: B, C, E and G exist but must not appear.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "D", "F"}));
    // An existing chain is success without anything to do.
    VokFile again(PathOf(u"A/B/C/").CStr());
    EXPECT_TRUE(again.CreateFolder(true));
    EXPECT_TRUE(g_folderTestTexts.empty());

    // A file where a folder should be: failure, and the box names it.
    WriteRaw(PathOf(u"A/B/blocker"), "x");
    VokFile blocked(PathOf(u"A/B/blocker/sub/").CStr());
    // The flag decides whether the failure is shown. The silent call comes first, so that the
    // empty list after it and the single entry after the second call can be told apart.
    EXPECT_FALSE(blocked.CreateFolder(false));
    EXPECT_TRUE(g_folderTestTexts.empty());
    EXPECT_FALSE(blocked.CreateFolder(true));
    ASSERT_EQ(g_folderTestTexts.size(), 1u);
    EXPECT_EQ(g_folderTestTexts[0], Text(PathOf(u"A/B/blocker")));
    EXPECT_EQ(g_folderTestCaptions[0], u"Unable to Create Folder");
    EXPECT_FALSE(Present(PathOf(u"A/B/blocker/sub")));

    VokFile empty(u"");
    EXPECT_FALSE(empty.CreateFolder(true));
    VokFile open(PathOf(u"A/open.txt").CStr());
    ASSERT_TRUE(open.Open(VokFile::ModeWrite));
    // The path changes while A/open.txt is still held. H/I/ could be created otherwise, so the
    // refusal comes from the open state, and H must not appear.
    open.SetPath(PathOf(u"H/I/").CStr());
    EXPECT_FALSE(open.CreateFolder(true)); // refused while open
    open.Close();
    EXPECT_FALSE(Present(PathOf(u"H")));
}

TEST_F(VokFileFoldersTest, DeleteFilesAndTrees)
{
    MakeFolder(u"T");
    MakeFolder(u"T/sub");
    MakeFolder(u"T/sub/deeper");
    WriteRaw(PathOf(u"T/a.txt"), "a");
    WriteRaw(PathOf(u"T/sub/b.txt"), "b");
    WriteRaw(PathOf(u"T/sub/deeper/c"), "c");
    WriteRaw(PathOf(u"T/sub/deeper/d"), "d");

    // A file that cannot go stops the walk there; the rest stays.
    SetFileAttributesW(Win(PathOf(u"T/sub/b.txt")).c_str(), FILE_ATTRIBUTE_READONLY);
    // The order of the walk is part of the check: a.txt has to go before sub is entered, and b.txt
    // has to be met before deeper, or c would be gone as well.
    EXPECT_FALSE(VokFile::DeleteTree(PathOf(u"T").CStr(), false));
    EXPECT_FALSE(Present(PathOf(u"T/a.txt")));
    EXPECT_TRUE(Present(PathOf(u"T/sub/b.txt")));
    EXPECT_TRUE(Present(PathOf(u"T/sub/deeper/c")));
    // DeleteFileW refuses read-only files, so the attribute must be cleared or the full delete
    // below would stop at the same place.
    SetFileAttributesW(Win(PathOf(u"T/sub/b.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_FALSE(VokFile::DeleteTree(PathOf(u"T/sub/b.txt").CStr(), false)); // not a folder
    EXPECT_FALSE(VokFile::DeleteTree(u"", false));
    // With a trailing slash the path stands for the folder, and Delete takes the whole tree that
    // the failed walk left behind.
    VokFile tree(PathOf(u"T/").CStr());
    EXPECT_TRUE(tree.Delete());
    EXPECT_FALSE(Present(PathOf(u"T")));

    VokText file = PathOf(u"f.txt");
    WriteRaw(file, "x");
    VokFile f(file.CStr());
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    EXPECT_FALSE(f.Delete()); // refused while open
    f.Close();
    EXPECT_TRUE(f.Delete());
    EXPECT_FALSE(Present(file));
    EXPECT_FALSE(f.Delete());
}

TEST_F(VokFileFoldersTest, MoveRenameAndChangeExtension)
{
    VokText a = PathOf(u"a.txt");
    VokText b = PathOf(u"b.txt");
    WriteRaw(a, "A");
    WriteRaw(b, "B");
    VokFile f(a.CStr());
    // Onto an existing file: refused, both untouched.
    EXPECT_FALSE(f.MoveTo(b.CStr(), false, nullptr, false));
    // Only the last argument differs from the call before: it asks for a box, hence exactly one
    // caption after the two refusals.
    EXPECT_FALSE(f.MoveTo(b.CStr(), false, nullptr, true));
    EXPECT_EQ(ReadRaw(a), "A");
    EXPECT_EQ(ReadRaw(b), "B");
    ASSERT_EQ(g_folderTestCaptions.size(), 1u);
    EXPECT_EQ(g_folderTestCaptions[0], u"File Already Exists");
    EXPECT_EQ(g_folderTestTexts[0], Text(b));

    // Into a folder: the same name inside it; a second time it is there already.
    MakeFolder(u"into");
    // The target has no trailing slash, yet because the folder exists the file's own name is
    // appended. The object's path follows the file to into/a.txt, which the later steps rely on.
    ASSERT_TRUE(f.MoveTo(PathOf(u"into").CStr(), false, nullptr, true));
    EXPECT_EQ(Text(f.Path()), Text(PathOf(u"into/a.txt")));
    EXPECT_EQ(ReadRaw(PathOf(u"into/a.txt")), "A");
    WriteRaw(a, "A2");
    VokFile second(a.CStr());
    // a.txt was written again to give this move a source, while into/a.txt is taken by the first
    // one. The caption differs from the one for a full target path; back() skips that earlier
    // entry.
    EXPECT_FALSE(second.MoveTo(PathOf(u"into/").CStr(), false, nullptr, true));
    EXPECT_EQ(g_folderTestCaptions.back(), u"Path Already Exists");

    // Rename takes a bare name and keeps the folder: into/a.txt becomes into/renamed.txt.
    EXPECT_TRUE(f.Rename(u"renamed.txt"));
    EXPECT_EQ(Text(f.Path()), Text(PathOf(u"into/renamed.txt")));
    EXPECT_EQ(ReadRaw(PathOf(u"into/renamed.txt")), "A");

    // A file of the new extension already there is simply taken.
    WriteRaw(PathOf(u"into/renamed.bak"), "other");
    // Only the extension of the argument counts: x.bak turns renamed.txt into renamed.bak, not
    // x.bak. Since that file exists, just the path changes and nothing is moved.
    EXPECT_TRUE(f.ChangeExtensionTo(u"x.bak"));
    EXPECT_EQ(Text(f.Path()), Text(PathOf(u"into/renamed.bak")));
    EXPECT_TRUE(Present(PathOf(u"into/renamed.txt")));
    // Otherwise the file is moved to it.
    EXPECT_TRUE(f.ChangeExtensionTo(u".old"));
    // The content "other" proves that the object really had switched to the .bak file; a move of
    // renamed.txt would have brought "A".
    EXPECT_EQ(ReadRaw(PathOf(u"into/renamed.old")), "other");
    EXPECT_FALSE(Present(PathOf(u"into/renamed.bak")));
    VokFile missing(PathOf(u"none.txt").CStr());
    EXPECT_FALSE(missing.ChangeExtensionTo(u".old"));
    EXPECT_FALSE(missing.MoveTo(PathOf(u"none2.txt").CStr(), false, nullptr, false));
}

TEST_F(VokFileFoldersTest, ShellCopyMoveAndDelete)
{
    VokText a = PathOf(u"a.txt");
    WriteRaw(a, "A");
    VokFile f(a.CStr());
    EXPECT_TRUE(f.CopyTo(PathOf(u"copy.txt").CStr(), nullptr));
    EXPECT_EQ(ReadRaw(PathOf(u"copy.txt")), "A");
    EXPECT_FALSE(f.CopyTo(u"", nullptr));

    MakeFolder(u"dest");
    // The second argument is true here, where the moves above pass false. The result has to be the
    // same: the name is appended to the folder and the path follows.
    ASSERT_TRUE(f.MoveTo(PathOf(u"dest").CStr(), true, nullptr, false));
    EXPECT_EQ(Text(f.Path()), Text(PathOf(u"dest/a.txt")));
    EXPECT_FALSE(Present(a));
    EXPECT_EQ(ReadRaw(PathOf(u"dest/a.txt")), "A");

    VokFile folder(PathOf(u"dest/").CStr());
    // The folder still holds a.txt, so this also covers removing a folder that is not empty.
    EXPECT_TRUE(folder.Delete(true));
    EXPECT_FALSE(Present(PathOf(u"dest")));
    VokFile copy(PathOf(u"copy.txt").CStr());
    EXPECT_TRUE(copy.Delete(true));
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(VokFileFoldersTest, NamesAttributesAndExistence)
{
    VokFile folder(m_folder.CStr());
    folder.SetPath((m_folder + u"sub\\").CStr());
    MakeFolder(u"sub");
    // The stored path still ends in a backslash at this point; afterwards it must end in a slash.
    folder.AsFolder();
    EXPECT_EQ(Text(folder.Path()), Text(m_folder) + u"sub/");
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsFolder());

    WriteRaw(PathOf(u"sub/item.itm"), "1");
    WriteRaw(PathOf(u"sub/item2.itm"), "2");
    // With item.itm and item2.itm present the plain name is taken, counting starts at 2, and item3
    // is the first free one. A limit of 3 ends before item3 and gives an empty text. A free plain
    // name is returned as it is, unless numberFirst is set, which skips it and starts at 1.
    struct {
        const char16_t* base;
        const char16_t* extension;
        int32_t limit;
        bool full, numberFirst;
        std::u16string result;
    } cases[] = {
        {u"item", u".itm", 10, false, false, u"item3"},
        {u"item", u".itm", 10, true, false, Text(m_folder) + u"sub/item3.itm"},
        {u"item", u".itm", 3, false, false, u""},
        {u"new", u".itm", 10, false, false, u"new"},
        {u"new", u".itm", 10, false, true, u"new1"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Text(folder.UniqueName(c.base, c.extension, c.limit, c.full, c.numberFirst)),
                  c.result);
    VokFile notFolder(PathOf(u"sub/item.itm").CStr());
    EXPECT_EQ(Text(notFolder.UniqueName(u"x", u".y", 10, true, false)), u"");

    VokFile file(PathOf(u"sub/item.itm").CStr());
    EXPECT_FALSE(file.IsFolder());
    uint32_t attributes = 0;
    // True adds the given bits and false removes them: read-only and hidden are set, then
    // read-only is taken away and hidden must survive. The checks mask the value because the file
    // system may set other bits, such as the archive bit.
    ASSERT_TRUE(file.ChangeAttributes(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true));
    ASSERT_TRUE(file.GetAttributes(attributes));
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              uint32_t(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(file.ChangeAttributes(FILE_ATTRIBUTE_READONLY, false));
    ASSERT_TRUE(file.GetAttributes(attributes));
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              uint32_t(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(file.SetAttributes(FILE_ATTRIBUTE_NORMAL));

    VokFile missing(PathOf(u"nothing").CStr());
    EXPECT_FALSE(missing.Exists());
    // With a window the shell first tries to reach the location.
    EXPECT_FALSE(missing.Exists(GetDesktopWindow()));
    EXPECT_TRUE(VokFile(PathOf(u"sub/item.itm").CStr()).Exists(GetDesktopWindow()));
    EXPECT_FALSE(missing.GetAttributes(attributes));
    EXPECT_FALSE(missing.ChangeAttributes(FILE_ATTRIBUTE_HIDDEN, true));
    VokFile memory;
    // A file in memory exists without having a path.
    ASSERT_TRUE(memory.OpenMemory(VokFile::ModeRead, "abc", 3));
    EXPECT_TRUE(memory.Exists());
}

TEST_F(VokFileFoldersTest, FileTimes)
{
    VokText path = PathOf(u"times.dat");
    WriteRaw(path, "t");
    wFileTime creation, write, access;
    // Three different values, so that times landing in the wrong field would show.
    creation.Set(129000000000000000ull);
    write.Set(130000000000000000ull);
    access.Set(131000000000000000ull);

    VokFile f(path.CStr());
    // Without a creation time the access time is not applied.
    wFileTime accessBefore;
    ASSERT_TRUE(f.GetTimes(nullptr, nullptr, &accessBefore));
    ASSERT_TRUE(f.SetTimes(nullptr, &write, &access));
    wFileTime c, w, a;
    ASSERT_TRUE(f.GetTimes(&c, &w, &a));
    EXPECT_EQ(w.Get(), write.Get());
    EXPECT_NE(a.Get(), access.Get());
    // (Creation times are not kept by every file system.)
    ASSERT_TRUE(f.SetTimes(&creation, nullptr, &access));
    ASSERT_TRUE(f.GetTimes(&c, &w, &a));
    // A null argument leaves its time alone: the write time is still the one from the first call.
    EXPECT_EQ(w.Get(), write.Get());
    EXPECT_EQ(a.Get(), access.Get());
    // The calls above had to open the file themselves and must not leave it open.
    EXPECT_FALSE(f.IsOpen());

    // An open file lends its handle when it has the access needed.
    ASSERT_TRUE(f.Open(VokFile::ModeRead));
    EXPECT_TRUE(f.GetTimes(nullptr, &w, nullptr));
    // Setting times needs write access, which a handle opened for reading lacks.
    EXPECT_FALSE(f.SetTimes(nullptr, &write, nullptr));
    f.Close();
    ASSERT_TRUE(f.Open(VokFile::ModeRead | VokFile::ModeWrite));
    ASSERT_TRUE(f.SetWriteBuffer(16));
    // Opening for reading and writing keeps the content and starts at its beginning, so without
    // this seek "more" would overwrite the "t".
    f.SeekToEnd();
    f.Write("more", 4);
    // Waiting bytes go out first, so they do not change the time afterwards.
    EXPECT_TRUE(f.SetTimes(nullptr, &write, nullptr));
    EXPECT_TRUE(f.Close());
    ASSERT_TRUE(f.GetTimes(nullptr, &w, nullptr));
    EXPECT_EQ(w.Get(), write.Get());
    EXPECT_EQ(ReadRaw(path), "tmore");

    ASSERT_TRUE(f.Open(VokFile::ModeWrite));
    EXPECT_FALSE(f.GetTimes(nullptr, &w, nullptr)); // no read access
    // Opened for writing only, a normal close would replace times.dat with an empty file; Abandon
    // drops the rewrite.
    f.Abandon();
    VokFile missing(PathOf(u"none").CStr());
    EXPECT_FALSE(missing.GetTimes(&c, nullptr, nullptr));
}

TEST_F(VokFileFoldersTest, SearchPathShortcutsAndVersions)
{
    // A system library is found along the search path and carries version
    // information; a plain file has none.
    VokFile library(u"kernel32.dll");
    VokText found;
    // The last argument decides whether the object takes over the path found; with false only the
    // output text is filled.
    ASSERT_TRUE(library.SearchPath(found, false));
    EXPECT_EQ(Text(library.Path()), u"kernel32.dll");
    EXPECT_EQ(found.FindChar(u'\\'), 0);
    ASSERT_TRUE(library.SearchPath(found, true));
    EXPECT_EQ(Text(library.Path()), Text(found));
    int32_t major = -1, minor = -1;
    EXPECT_TRUE(library.GetFileVersion(major, minor));
    // Both start at -1, so a call that reports success but fills nothing is caught: the sum would
    // be -2.
    EXPECT_GT(major + minor, 0);
    VokText version = library.GetVersionString(VokFile::VersionFileVersion);
    // rfind with position 0 can match only at the very start, which makes this a prefix test:
    // version 10.0 needs a text beginning with "10.0.".
    EXPECT_EQ(VokTestNarrow(version.CStr()).rfind(std::to_string(major) + "." + std::to_string(minor) + ".", 0), 0u)
        << VokTestNarrow(version.CStr());
    EXPECT_EQ(Text(library.GetVersionString(99)), u"<unknown>");

    VokText plain = PathOf(u"plain.exe");
    WriteRaw(plain, "no resources");
    VokFile f(plain.CStr());
    EXPECT_FALSE(f.GetFileVersion(major, minor));
    // A failed query sets both to 0 and does not leave the numbers of the library in place.
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(Text(f.GetVersionString(VokFile::VersionCompanyName)), u"<unknown>");
    VokFile nowhere(u"surely-not-on-the-path-1234.xyz");
    EXPECT_FALSE(nowhere.SearchPath(found, true));
    // The text still held the library's path, so a failed search has to empty it. The object's own
    // path stays although replacing it was asked for.
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_EQ(Text(nowhere.Path()), u"surely-not-on-the-path-1234.xyz");

    // A shortcut made by the shell resolves to its target, with slashes.
    VokText link = PathOf(u"target.LNK");
    EXPECT_FALSE(VokFile(plain.CStr()).IsShortcut());
    // COM is needed only to make the link. It is shut down again before ResolveShortcut runs, so
    // that call cannot lean on the initialisation done here.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkW* shell = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&shell))));
    shell->SetPath(Win(plain).c_str());
    IPersistFile* persist = nullptr;
    ASSERT_TRUE(SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))));
    EXPECT_TRUE(SUCCEEDED(persist->Save(Win(link).c_str(), TRUE)));
    // Both interfaces have to be released before CoUninitialize, which may unload the server
    // behind them.
    persist->Release();
    shell->Release();
    CoUninitialize();
    VokFile shortcut(link.CStr());
    EXPECT_TRUE(shortcut.IsShortcut());
    ASSERT_TRUE(shortcut.ResolveShortcut());
    EXPECT_EQ(shortcut.Path().ComparePath(plain.CStr()), 0) << VokTestNarrow(shortcut.Path().CStr());
    EXPECT_EQ(shortcut.Path().FindChar(u'\\'), 0);
    EXPECT_FALSE(f.ResolveShortcut()); // not a shortcut
}
