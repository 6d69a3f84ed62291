/*
 * Checks a list of item folders that is held twice, as the flat allFolders and as a tree of
 * topFolders with children, and that both views agree. The fixture redirects the program's ITEMS
 * path to a temporary folder, and tests write a small INI file there and load it into a new
 * ItemDirectories. In a key, a leading ! disables the folder, #n# gives its kind and the plus
 * signs its depth. Save depends on an earlier Load, on the user's rights and on the file being
 * unchanged since. A held lock makes Reload refuse. Further tests cover path lookup, archive
 * storage and listing files from disk.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"
#include "persist/IniFile.h"
#include "persist/StoreArchive.h"
#include "persist/iniStruct.h"
#include "testing/VokTestFolder.h"

namespace {

constexpr int ItemsKind = 36;

// Narrows by cutting each UTF-16 unit down to a char, which is exact for the plain ASCII names
// used here and loses the upper byte of others.
std::string N(const VokText& text)
{
    std::string out;
    for (const char16_t* s = text.CStr(); *s; ++s)
        out += char(*s);
    return out;
}

// Takes off a closing slash, so that callers can append "/Ducts" without doubling the separator.
VokText FolderPathOf(const std::u16string& text)
{
    VokText path(text.c_str());
    path.DropLastIf(u'/');
    return path;
}

// CREATE_ALWAYS empties an existing file first, so the text replaces the old content. A failed
// ASSERT returns from this helper alone, and the calling test runs on.
void WriteText(const std::u16string& path, const std::string& text)
{
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The lines of the folder section as "key=value".
std::vector<std::string> SectionLines(const std::u16string& path)
{
    DynPtrArray<VokText> keys(true), values(true);
    IniFile file(path.c_str());
    // The block is registered before Read, which then fills both arrays in step: entry i of keys
    // and entry i of values come from one line.
    file.Add(new iniEquBlock(ItemDirectories::SectionName, &keys, &values, nullptr, nullptr));
    file.Read();
    std::vector<std::string> lines;
    for (int32_t i = 0; i < keys.Count(); ++i)
        lines.push_back(N(*keys.At(i)) + "=" + N(*values.At(i)));
    return lines;
}

// Keeps the marks in front of the name but cuts at the first equals sign:
// "+Fittings=Ducts/Fittings" gives "+Fittings".
std::vector<std::string> Keys(const std::u16string& path)
{
    std::vector<std::string> keys;
    for (const std::string& line : SectionLines(path))
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

// A temporary ITEMS folder installed as the program's, and the list's file
// beside it.
class ItemDirectoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ItemDirectories::RegisterStoredClasses();
        // The override acts on the shared ProgramPaths instance, so the earlier path is kept for
        // TearDown to put back.
        GetProgramPath(previousItems, ItemsKind);
        items = folder.Path(u"ITEMS");
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(items.c_str()), nullptr);
        ProgramPaths::Instance()->Override(ItemsKind, items.c_str(), false);
        // Just the path is set. The file comes into being when a test calls WriteList or saves.
        ini = folder.Path(u"FOLDERS.INI");
    }
    void TearDown() override
    {
        ProgramPaths::Instance()->Override(ItemsKind, previousItems.CStr(), false);
    }

    // Replaces the whole file by one section. The caller supplies the line ends.
    void WriteList(const std::string& lines)
    {
        WriteText(ini, "[ITEM FOLDERS]\r\n" + lines);
    }

    // Searches the flat list, so folders at any depth are found. The first match wins, and the
    // pointer still belongs to the list.
    static ItemFolder* Named(ItemDirectories& list, const char* name)
    {
        for (int32_t i = 0; i < list.allFolders.Count(); ++i)
            if (N(list.allFolders.At(i)->name) == name)
                return list.allFolders.At(i);
        return nullptr;
    }

    VokTestFolder folder{"itemdirs"};
    std::u16string items;
    std::u16string ini;
    VokText previousItems;
};

// Depth comes from the number of plus signs but may exceed the line before by one at most. Bends
// has two, so Deep with five ends up at three, directly below Bends. The first line has nothing
// above it, so its plus sign has no effect and Top becomes a top folder.
TEST_F(ItemDirectoriesTest, LoadBuildsTheTreeFromMarksAndDepthAndWritesTheSameKeys)
{
    WriteList("+Top=Top\r\n"
              "Ducts=Ducts\r\n"
              "+Fittings=Ducts/Fittings\r\n"
              "!#2#++Bends=Ducts/Fittings/Bends\r\n"
              "+++++Deep=Deep\r\n"
              "#x3#Other=Other\r\n"
              "=Nameless\r\n");
    ItemDirectories list(ini.c_str());
    // Seven lines give six folders, because the line without a name is dropped.
    ASSERT_EQ(6, list.Load());
    ASSERT_EQ(3, list.topFolders.Count());

    struct Case { const char* name; const char* parent; int kind; int enabled; };
    const Case cases[] = {
        {"Top", nullptr, 0, 1},       // a leading depth mark on the first line
        {"Ducts", nullptr, 0, 1},
        {"Fittings", "Ducts", 0, 1},
        {"Bends", "Fittings", 2, 0},  // disabled, kind 2, two levels down
        {"Deep", "Bends", 0, 1},      // only one level below the line before
        {"Other", nullptr, 3, 1},     // letters before the kind's digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemFolder* found = Named(list, c.name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.kind, found->kind);
        EXPECT_EQ(c.enabled, found->enabled);
        if (c.parent) {
            ASSERT_NE(nullptr, found->parent);
            EXPECT_EQ(c.parent, N(found->parent->name));
            EXPECT_GE(found->parent->children.Count(), 1);
        } else {
            EXPECT_EQ(nullptr, found->parent);
        }
    }
    // A relative path in the file is taken from the ITEMS folder, so Fittings must come out as an
    // absolute path below it.
    VokText fittings = FolderPathOf(items) + u"/Ducts/Fittings";
    EXPECT_EQ(0, Named(list, "Fittings")->path.ComparePath(fittings.CStr()))
        << N(Named(list, "Fittings")->path);

    // Saving writes the marks afresh from the tree instead of repeating the old text: "+Top"
    // becomes "Top", five plus signs become three and "#x3#" becomes "#3#".
    ASSERT_EQ(6, list.Save(nullptr));
    const std::vector<std::string> expected = {"Top", "Ducts", "+Fittings", "!#2#++Bends",
                                               "+++Deep", "#3#Other"};
    EXPECT_EQ(expected, Keys(ini));

    // Read back, the paths come out as they went in.
    ItemDirectories again(ini.c_str());
    ASSERT_EQ(6, again.Load());
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(0, again.allFolders.At(i)->path.ComparePath(list.allFolders.At(i)->path.CStr()))
            << N(again.allFolders.At(i)->path);
}

// A folder called JCM, in upper or lower case, takes the exchange kind on loading if it is
// enabled, has no other kind and no enabled exchange folder exists. In the second case Off has
// that kind but is disabled, so JCM still gets it. In the third Ex already fills the role. A JCM
// of kind 4 or a disabled one is left as it is.
TEST_F(ItemDirectoriesTest, FolderNamedJcmBecomesTheExchangeFolderOnlyWithoutOne)
{
    struct Case { const char* lines; const char* exchange; };
    const Case cases[] = {
        {"JCM=A\r\njcm=B\r\n", "JCM"},
        {"!#1#Off=A\r\nJCM=B\r\n", "JCM"},
        {"#1#Ex=A\r\nJCM=B\r\n", "Ex"},
        {"#4#JCM=A\r\n", nullptr},
        {"!JCM=A\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteList(c.lines);
        ItemDirectories list(ini.c_str());
        list.Load();
        ItemFolder* exchange = list.FindByKind(ItemFolder::KindExchange);
        if (!c.exchange) {
            EXPECT_EQ(nullptr, exchange);
            continue;
        }
        ASSERT_NE(nullptr, exchange);
        EXPECT_EQ(c.exchange, N(exchange->name));
        // Only the first one of the same name.
        int marked = 0;
        // Counts enabled folders of kind 1. In the first case this would expose the second folder,
        // jcm, if it had been marked as well.
        for (int32_t i = 0; i < list.allFolders.Count(); ++i)
            marked += list.allFolders.At(i)->kind == 1 && list.allFolders.At(i)->enabled;
        EXPECT_EQ(1, marked);
    }
}

// FindByPath cuts the path at its last separator and compares what is left, with case, treating
// both slashes alike. "C:/Lib/Ducts" is therefore cut to "C:/Lib" and finds lib, while a closing
// slash makes it find ducts.
TEST_F(ItemDirectoriesTest, FindByPathTakesTheFolderPartAndCaseCounts)
{
    ItemDirectories list(u"");
    ItemFolder* lib = new ItemFolder(u"Lib", u"C:/Lib", 1, nullptr);
    list.AddFolder(lib, nullptr, 0);
    ItemFolder* ducts = new ItemFolder(u"Ducts", u"C:\\Lib\\Ducts", 0, nullptr);
    list.AddFolder(ducts, lib, 0);

    struct Case { const char16_t* path; ItemFolder* found; };
    const Case cases[] = {
        {u"C:/Lib/Ducts/a.itm", ducts},
        {u"C:\\Lib\\Ducts\\a.itm", ducts},
        {u"C:/Lib/Ducts/", ducts},
        {u"C:/Lib/Ducts", lib},   // no separator: the parent's folder
        {u"c:/lib/ducts/a.itm", nullptr},
        {u"D:/Else/a.itm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(VokText(c.path)));
        EXPECT_EQ(c.found, list.FindByPath(c.path));
    }
    // Unlike FindByPath, the child search takes the whole path as the folder and ignores case.
    EXPECT_EQ(ducts, lib->FindChildByPath(u"c:/lib/DUCTS"));
    EXPECT_EQ(nullptr, lib->FindChildByPath(u"c:/lib/other"));
}

// Builds A with B below it and C below B, and D beside A. A cannot go under C, which lies in its
// own branch, while D may move to B.
TEST_F(ItemDirectoriesTest, RemovingAFolderTakesItsBranchAndMovingRefusesALoop)
{
    ItemDirectories list(u"");
    ItemFolder* a = new ItemFolder(u"A", u"A", 1, nullptr);
    list.AddFolder(a, nullptr, 0);
    ItemFolder* b = ItemFolder::CreateChild(a, u"B", u"B", 1);
    // CreateChild links the folder to its parent but not into the flat list, so that entry is
    // added by hand. AddFolder does both.
    list.allFolders.InsertAt(b, -1);
    ItemFolder* c = ItemFolder::CreateChild(b, u"C", u"C", 1);
    list.allFolders.InsertAt(c, -1);
    ItemFolder* d = new ItemFolder(u"D", u"D", 1, nullptr);
    list.AddFolder(d, nullptr, 0);

    list.MoveFolder(a, c, 1);
    EXPECT_EQ(nullptr, a->parent);
    list.MoveFolder(d, b, 1);
    EXPECT_EQ(b, d->parent);
    EXPECT_EQ(1, list.topFolders.Count());
    // The moved folder joins behind the existing child, so C stays first and D becomes its next
    // sibling.
    EXPECT_EQ(c, b->children.At(0));
    EXPECT_EQ(d, c->NextSibling());

    // Removing B takes C and D along, which leaves A alone in the flat list. The pointers b, c and
    // d are not used after this.
    EXPECT_EQ(1, list.RemoveFolder(b, 1));
    EXPECT_EQ(1, list.allFolders.Count());
    EXPECT_EQ(0, a->children.Count());
    EXPECT_NE(0u, list.GetChangeTick());
    ItemFolder stranger;
    EXPECT_EQ(0, list.RemoveFolder(&stranger, 0));
}

// Goes through the reasons for Save to refuse and return 0: a list that was not loaded, a missing
// right and a file changed by someone else. After each the file is read again to see that it kept
// its content.
TEST_F(ItemDirectoriesTest, SaveRefusesWhatItMayNotOverwrite)
{
    WriteList("Ducts=Ducts\r\n");
    {
        // Never read: the file on disk is not written over.
        ItemDirectories unread(ini.c_str());
        unread.AddFolder(new ItemFolder(u"New", u"New", 1, nullptr), nullptr, 1);
        EXPECT_EQ(0, unread.Save(nullptr));
        EXPECT_EQ(std::vector<std::string>{"Ducts"}, Keys(ini));
    }
    ItemDirectories list(ini.c_str());
    ASSERT_EQ(1, list.Load());
    list.AddFolder(new ItemFolder(u"Pipes", (FolderPathOf(items) + u"/Pipes").CStr(), 1, nullptr),
                   nullptr, 1);
    // The second call shows that the list recognises its own last write and does not take it for a
    // foreign change.
    EXPECT_EQ(2, list.Save(nullptr));
    EXPECT_EQ(2, list.Save(nullptr));
    EXPECT_FALSE(list.IsChangedOnDisk());

    // Without the right to edit the library nothing is written.
    UserInfo admin(UserInfo::AdministratorId);
    const uint32_t before = CurrentUser().Rights();
    CurrentUser().SetRights(0, ItemDirectories::RightEditLibrary, admin);
    list.AddFolder(new ItemFolder(u"Quiet", u"Quiet", 1, nullptr), nullptr, 1);
    EXPECT_EQ(0, list.Save(nullptr));
    // The right is given back before the next part. Otherwise the refusal there could come from
    // the missing right and not from the changed file.
    CurrentUser().SetRights(before, ItemDirectories::RightEditLibrary, admin);
    EXPECT_EQ(2u, Keys(ini).size());

    // Another user changed the file: refused, memory kept.
    WriteList("Theirs=Theirs\r\n");
    // The rewrite may fall so close to the last save that both carry the same time, so a fixed
    // different time is set. It lies before the save, which shows that an older file counts as
    // changed too.
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(ini.c_str()), FILE_WRITE_ATTRIBUTES,
                              0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME old = {0x12345678, 0x01D00000};
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
    EXPECT_TRUE(list.IsChangedOnDisk());
    EXPECT_EQ(0, list.Save(nullptr));
    EXPECT_EQ(std::vector<std::string>{"Theirs"}, Keys(ini));
    // Ducts, Pipes and the unsaved Quiet are still in memory after the refusals.
    EXPECT_EQ(3, list.allFolders.Count());
}

// Locks are counted. Two Lock calls need two Unlock calls before the .LOK file beside the list
// disappears, and one Unlock too many leaves the count at 0.
TEST_F(ItemDirectoriesTest, LockMakesTheLockFileAndReloadWaitsForIt)
{
    WriteList("Ducts=Ducts\r\n");
    ItemDirectories list(ini.c_str());
    list.Load();
    const std::u16string lock = ini + u".LOK";
    ASSERT_EQ(1, list.Lock(nullptr));
    EXPECT_EQ(1, list.Lock(nullptr));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(reinterpret_cast<const WCHAR*>(lock.c_str())));
    // Reload refuses even though the lock is this list's own, and the folders in memory stay.
    EXPECT_EQ(0, list.Reload());
    EXPECT_EQ(1, list.allFolders.Count());
    // Saving inside the lock keeps it.
    EXPECT_EQ(1, list.Save(nullptr));
    list.Unlock();
    EXPECT_EQ(1, list.CheckLocked(nullptr));
    list.Unlock();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(reinterpret_cast<const WCHAR*>(lock.c_str())));
    EXPECT_EQ(0, list.CheckLocked(nullptr));
    list.Unlock();
    EXPECT_EQ(0, list.lockCount);
}

// Folders are added in the order A, B, C, A2 but read back as A, B, A2, C, since the stored form
// follows the tree and puts a folder's children right after it. Index 2 is therefore A2, whose
// parent is entry 0.
TEST_F(ItemDirectoriesTest, StoredTreeReadsBackWithParentsAndFlatList)
{
    ItemDirectories list(u"");
    ItemFolder* a = new ItemFolder(u"A", u"C:/A", 0, nullptr);
    a->kind = 4;
    list.AddFolder(a, nullptr, 0);
    list.AddFolder(new ItemFolder(u"B", u"C:/A/B", 0, nullptr), a, 0);
    list.AddFolder(new ItemFolder(u"C", u"C:/C", 1, nullptr), nullptr, 0);
    list.AddFolder(new ItemFolder(u"A2", u"C:/A/2", 1, nullptr), a, 0);

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&list, block));
    // The reader is opened with the same settings as the writer, and just the direction differs.
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    Storable* made = in.ReadObjectFromBuffer(block);
    ItemDirectories* read = dynamic_cast<ItemDirectories*>(made);
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(4, read->allFolders.Count());
    const char* order[] = {"A", "B", "A2", "C"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], N(read->allFolders.At(i)->name));
    EXPECT_EQ(2, read->topFolders.Count());
    EXPECT_EQ(read->allFolders.At(0), read->allFolders.At(2)->parent);
    EXPECT_EQ(4, read->allFolders.At(0)->kind);
    EXPECT_EQ(0, read->allFolders.At(1)->enabled);

    // The copy has folders of its own, and their parent pointers lead to folders in the copy, not
    // back into the list it came from.
    ItemDirectories* copy = read->Clone();
    ASSERT_EQ(4, copy->allFolders.Count());
    EXPECT_NE(read->allFolders.At(1), copy->allFolders.At(1));
    EXPECT_EQ(copy->allFolders.At(0), copy->allFolders.At(1)->parent);
    delete copy;
    // made and read point to the same object, so it is deleted once, through made.
    delete made;
}

// The result is the number of files added by that call, while the array keeps growing: 1 for the
// folder alone, then 2 with its branch, 3 in all. a.itm is listed twice, so b.ITM stands at index
// 2. The text file and the empty .itm are left out, the extension matches in either case, and a
// folder that does not exist on disk adds nothing.
TEST_F(ItemDirectoriesTest, ListItemFilesWalksTheBranch)
{
    const std::u16string top = folder.Path(u"lib");
    const std::u16string below = folder.Path(u"lib/sub");
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(top.c_str()), nullptr);
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(below.c_str()), nullptr);
    WriteText(top + u"/a.itm", "x");
    WriteText(top + u"/note.txt", "x");
    WriteText(top + u"/empty.itm", "");
    WriteText(below + u"/b.ITM", "x");
    ItemFolder parent(u"lib", top.c_str(), 0, nullptr);
    ItemFolder* child = ItemFolder::CreateChild(&parent, u"sub", below.c_str(), 1);
    ItemFolder* missing = ItemFolder::CreateChild(&parent, u"gone", folder.Path(u"gone").c_str(), 1);

    DynPtrArray<VokText> files(true);
    EXPECT_EQ(1, parent.ListItemFiles(files, 0));
    EXPECT_EQ(2, parent.ListItemFiles(files, 1));
    ASSERT_EQ(3, files.Count());
    EXPECT_NE(std::string::npos, N(*files.At(2)).find("b.ITM"));
    // The children are deleted by hand while parent, a local object, still exists.
    delete child;
    delete missing;
}

} // namespace

namespace {

// The list starts on the fixture's file with one folder. Reload switches it to FOLDERS.INI in the
// main folder and replaces its content, so path, count and parents must all come from the second
// file.
TEST_F(ItemDirectoriesTest, ReloadBindsTheFileOfTheCurrentProfile)
{
    // Without a profile the list lives in the program's main folder.
    VokText previousMain;
    GetProgramPath(previousMain, ProgramPaths::KindMain);
    const std::u16string main = folder.Path(u"MAIN");
    CreateDirectoryW(reinterpret_cast<const WCHAR*>(main.c_str()), nullptr);
    ProgramPaths::Instance()->Override(ProgramPaths::KindMain, main.c_str(), false);
    WriteText(main + u"/FOLDERS.INI", "[ITEM FOLDERS]\r\nMine=Mine\r\n+Below=Mine/Below\r\n");

    WriteList("Elsewhere=Elsewhere\r\n");
    ItemDirectories list(ini.c_str());
    ASSERT_EQ(1, list.Load());
    EXPECT_EQ(1, list.Reload());
    // The path is put back ahead of the remaining checks, because a failing ASSERT_EQ among them
    // would leave the function at once.
    ProgramPaths::Instance()->Override(ProgramPaths::KindMain, previousMain.CStr(), false);

    EXPECT_EQ(0, list.GetFilePath().ComparePath((main + u"/FOLDERS.INI").c_str()));
    ASSERT_EQ(2, list.allFolders.Count());
    EXPECT_EQ("Mine", N(list.topFolders.At(0)->name));
    EXPECT_EQ(list.topFolders.At(0), list.allFolders.At(1)->parent);
}

} // namespace
