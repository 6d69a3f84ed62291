// Mapping files of item paths and the check of the item and icon files behind
// the buttons of the templates, on a temporary items folder.
#include <windows.h>

#include <string>

#include "database/services/ButtonItemCheck.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ScriptManager.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "testing/VokTest.h"

namespace {

// The tests drive ItemPathMapping and ButtonItemCheck over files in a temporary folder tree. The
// mapping tests feed single lines or whole files to the parser and look at the result code, the
// stored entries and the error text. The check tests build tabs, buttons and entries in memory,
// let the check change them in place, then compare the objects, the counters, the log and the
// summary. Texts of the program appear in the expected strings as # and a number.
std::u16string S(const VokText& t)
{
    return t.CStr();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int32_t Occurrences(const VokText& text, const char16_t* part)
{
    const std::u16string all = text.CStr();
    int32_t n = 0;
    for (size_t at = all.find(part); at != std::u16string::npos; at = all.find(part, at + 1))
        ++n;
    return n;
}

class ButtonItemCheckTest : public ::testing::Test
{
protected:
    // Only builds the path. A test that needs the file to exist has to call Touch for it.
    VokText Item(const char16_t* name) const { return folders.Path((u"ITEMS/" + std::u16string(name)).c_str()); }
    // Writes an 8-bit mapping file below the root; its full path.
    VokText MappingFile(const char16_t* name, const std::string& content)
    {
        VokText path = folders.Touch(name);
        // CREATE_ALWAYS empties a file that is already there, so a test can write the same name
        // again without old content showing through. The bytes go out unchanged, which lets a test
        // fix the line ends exactly.
        HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }
    // Entries and buttons are added at the end, so the tests can address them by the order in
    // which they were given. The returned pointer is the button held by the tab, not a copy, and
    // shows what the check did to it.
    ScriptCmds* Button(ButtonTab* tab, const char16_t* title, std::initializer_list<VokText> paths)
    {
        ScriptCmds* b = new ScriptCmds(title);
        for (const VokText& p : paths) {
            CacheItem* c = new CacheItem();
            c->path = p;
            b->items.InsertAt(c, -1);
        }
        tab->buttons.InsertAt(b, -1);
        return b;
    }

    ServiceTestFolders folders;
};

TEST_F(ButtonItemCheckTest, MappingLines)
{
    // A full path is accepted as long as it lies inside the items folder. It is put together at
    // run time because the root is a temporary folder.
    const std::u16string inside = S(Item(u"abs.itm")) + u",b.itm";
    struct Case
    {
        std::u16string line;
        int32_t result;
        const char16_t* oldName;  // below ITEMS
        const char16_t* newName;  // below ITEMS; null: removes the item
    };
    // Result 1 means an entry was stored, 0 that the line was passed over, -1 that it was refused.
    // Blanks around a path are dropped, both slashes are equal and a third field is ignored. In
    // sub/../../b.itm the first .. only undoes sub, the second leaves the items folder, hence -1.
    const Case cases[] = {
        {u"a.itm,b.itm", 1, u"a.itm", u"b.itm"},
        {u"  sub/a.itm ,  c\\d.itm , ignored", 1, u"sub/a.itm", u"c/d.itm"},
        {u"gone.itm,", 1, u"gone.itm", nullptr},
        {u"alone.itm", 1, u"alone.itm", nullptr},
        {inside, 1, u"abs.itm", u"b.itm"},
        {u"; x.itm,y.itm", 0, nullptr, nullptr},
        {u",b.itm", 0, nullptr, nullptr},
        {u"   ", 0, nullptr, nullptr},
        {u"../a.itm,b.itm", -1, nullptr, nullptr},
        {u"a2.itm,sub/../../b.itm", -1, nullptr, nullptr},
        {u"C:/elsewhere/x.itm,b.itm", -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new mapping for each line keeps the count at 0 or 1, and index 0 is then the entry of
        // this very line.
        ItemPathMapping mapping;
        VokText error;
        const std::string label(c.line.begin(), c.line.end());
        EXPECT_EQ(c.result, mapping.AddLine(VokText(c.line.c_str()), error)) << label;
        // The error text is set for refused lines only; a skipped line leaves it empty.
        EXPECT_EQ(c.result < 0, !error.IsEmpty()) << label;
        if (c.result != 1) {
            EXPECT_EQ(0, mapping.Count()) << label;
            continue;
        }
        ASSERT_EQ(1, mapping.Count()) << label;
        EXPECT_TRUE(ItemPathMapping::SamePath(mapping.OldPath(0), Item(c.oldName))) << label;
        if (c.newName)
            EXPECT_TRUE(ItemPathMapping::SamePath(mapping.NewPath(0), Item(c.newName))) << label;
        else
            EXPECT_TRUE(mapping.NewPath(0).IsEmpty()) << label;
    }
}

TEST_F(ButtonItemCheckTest, MappingFileFirstEntryWinsAndPathsMatchLoosely)
{
    ItemPathMapping mapping;
    VokText error;
    // Comments, blank lines and the repeated a.itm take no index, so the entries are a.itm at 0,
    // x/y.itm at 1 and last.itm at 2. The last line has no line end and must still be read.
    const VokText path = MappingFile(u"MAIN/map.csv",
                                     "; moved items\r\nA.ITM , new/a.itm\r\na.itm,other.itm\r\n"
                                     "x\\y.itm,\r\n\r\nlast.itm,z.itm");
    ASSERT_EQ(ItemPathMapping::Loaded, mapping.Load(path.CStr(), error)) << S(error).size();
    EXPECT_EQ(3, mapping.Count());
    VokText asked = Item(u"a.itm");
    asked.ReplaceChar(u'/', u'\\');
    const int32_t found = mapping.Find(asked);
    ASSERT_EQ(0, found);
    EXPECT_TRUE(ItemPathMapping::SamePath(mapping.NewPath(found), Item(u"new/a.itm")));
    EXPECT_EQ(1, mapping.Find(Item(u"X/Y.itm")));
    EXPECT_TRUE(mapping.NewPath(1).IsEmpty());
    EXPECT_EQ(2, mapping.Find(Item(u"last.itm")));
    // Find looks up old paths only, and other.itm appears just as the new path of the dropped
    // duplicate.
    EXPECT_EQ(-1, mapping.Find(Item(u"other.itm")));
}

TEST_F(ButtonItemCheckTest, UnusableMappingFilesAreRefusedWhole)
{
    struct Case
    {
        const char* name;
        const char* content;  // null: no file
        int32_t result;
        const char16_t* errorPart;
    };
    const Case cases[] = {
        {"no file", nullptr, ItemPathMapping::OpenFailed, u"cannot be opened"},
        {"only comments", "; a\r\n;b,c\r\n", ItemPathMapping::NoEntries, u"no mapping"},
        {"a line leaving the items folder", "a.itm,b.itm\r\n;\r\nc.itm,../../evil.itm\r\n",
         ItemPathMapping::BadLine, u"Line 3"},
    };
    for (const Case& c : cases) {
        const VokText path = c.content ? MappingFile(u"MAIN/bad.txt", c.content)
                                       : folders.Path(u"MAIN/missing.txt");
        ItemPathMapping mapping;
        VokText error;
        EXPECT_EQ(c.result, mapping.Load(path.CStr(), error)) << c.name;
        EXPECT_TRUE(mapping.IsEmpty()) << c.name;
        EXPECT_NE(std::u16string::npos, S(error).find(c.errorPart)) << c.name;
    }
}

TEST_F(ButtonItemCheckTest, RemappedItemsTakeTheirIconsAlong)
{
    // The old A/B files are not created, as the mapping works on paths alone. The new item and its
    // icons must exist, or they would be counted as missing or cleared.
    folders.Touch(u"ITEMS/C/D.itm");
    folders.Touch(u"ITEMS/C/D.png");
    folders.Touch(u"ITEMS/C/D.bmp");
    folders.Touch(u"ITEMS/A/other.png");
    ItemPathMapping mapping;
    VokText error;
    ASSERT_EQ(1, mapping.AddLine(VokText(u"A/B.itm,C/D.itm"), error));

    SystemDef def;
    ButtonTab* tab = def.AddTab(u"Main");
    VokText oldUpper = Item(u"a/b.ITM");
    ScriptCmds* first = Button(tab, u"First", {oldUpper});
    // This icon and the button's have the item's folder and base name, so each follows to C/D and
    // keeps its own extension. A/other.png below has another base name and stays.
    first->items.Items()[0]->iconPath = Item(u"A/B.png");
    first->iconPath = Item(u"A/B.bmp");
    ScriptCmds* second = Button(tab, u"Second", {Item(u"A/B.itm")});
    second->items.Items()[0]->iconPath = Item(u"A/other.png");

    ButtonItemCheck check(&mapping);
    EXPECT_TRUE(check.CheckTemplate(def, nullptr));
    const CacheItem* moved = first->items.Items()[0];
    EXPECT_TRUE(ItemPathMapping::SamePath(moved->path, Item(u"C/D.itm")));
    EXPECT_TRUE(ItemPathMapping::SamePath(moved->iconPath, Item(u"C/D.png")));
    EXPECT_TRUE(ItemPathMapping::SamePath(first->iconPath, Item(u"C/D.bmp")));
    EXPECT_TRUE(ItemPathMapping::SamePath(second->items.Items()[0]->path, Item(u"C/D.itm")));
    EXPECT_EQ(S(Item(u"A/other.png")), S(second->items.Items()[0]->iconPath));
    EXPECT_EQ(2, check.remappedItems);
    EXPECT_EQ(0, check.clearedIcons);
    EXPECT_EQ(0, check.missingFiles);
    EXPECT_EQ(2, Occurrences(check.log, u"#8588: "));
    // Only the first button had icons that moved along, so just one of the two log entries carries
    // the additions.
    EXPECT_EQ(1, Occurrences(check.log, u" + #8589 + #8590"));
    EXPECT_EQ(S(VokText(u"#8594\n  2 #8597\n\n#8602")), S(check.SummaryText(true)));
}

TEST_F(ButtonItemCheckTest, ItemsMappedToNothingGoAndTheirLastButtonWithThem)
{
    const VokText keep = folders.Touch(u"ITEMS/keep.itm");
    ItemPathMapping mapping;
    VokText error;
    ASSERT_EQ(1, mapping.AddLine(VokText(u"gone.itm"), error));

    ScriptManager scripts;
    SystemDef* untouched = new SystemDef();
    untouched->templateId = 1;
    Button(untouched->AddTab(u"T"), u"Kept", {keep});
    SystemDef* def = new SystemDef();
    def->templateId = 2;
    ButtonTab* tab = def->AddTab(u"Main");
    ScriptCmds* pair = Button(tab, u"Pair", {Item(u"gone.itm"), keep});
    // Its only item is mapped to nothing, so the button goes as well, while Pair keeps its second
    // item. That makes two removed items but one removed button.
    Button(tab, u"Single", {Item(u"GONE.itm")});
    scripts.templates.InsertAt(untouched, -1);
    scripts.templates.InsertAt(def, -1);

    ButtonItemCheck check(&mapping);
    DynArray<int32_t> changed;
    EXPECT_TRUE(check.CheckTemplates(scripts, nullptr, &changed));
    ASSERT_EQ(1, changed.Count());
    // The list receives template ids, not positions, and only those of templates that were
    // altered.
    EXPECT_EQ(2, changed.At(0));
    ASSERT_EQ(1, tab->buttons.Count());
    EXPECT_EQ(pair, tab->buttons.Items()[0]);
    ASSERT_EQ(1, pair->items.Count());
    EXPECT_EQ(S(keep), S(pair->items.Items()[0]->path));
    EXPECT_EQ(2, check.removedItems);
    EXPECT_EQ(1, check.removedButtons);
    EXPECT_EQ(0, check.missingFiles);
    EXPECT_NE(std::u16string::npos, S(check.log).find(u"\n#8593: \"Single\""));
    // The leading line break ties each match to the start of a log line.
    EXPECT_EQ(2, Occurrences(check.log, u"\n#8587: "));
    // Read-only: reported, not offered for saving.
    EXPECT_EQ(S(VokText(u"#8594\n  2 #8595\n  1 #8596")), S(check.SummaryText(false)));
}

TEST_F(ButtonItemCheckTest, WithoutMappingMissingFilesAreListedAndGoneIconsCleared)
{
    const VokText present = folders.Touch(u"ITEMS/here.itm");
    const VokText icon = folders.Touch(u"IMAGES/here.png");
    SystemDef def;
    ButtonTab* tab = def.AddTab(u"Main");
    // Without a mapping an item whose file is missing is counted and listed but stays on its
    // button; only icon paths are emptied.
    ScriptCmds* b = Button(tab, u"B", {present, Item(u"sub/missing.itm")});
    b->items.Items()[0]->iconPath = icon;
    b->items.Items()[1]->iconPath = folders.Path(u"IMAGES/gone.png");
    b->iconPath = folders.Path(u"IMAGES/gone.bmp");

    ButtonItemCheck check(nullptr);
    EXPECT_TRUE(check.CheckTemplate(def, nullptr));
    EXPECT_EQ(2, b->items.Count());
    EXPECT_EQ(S(icon), S(b->items.Items()[0]->iconPath));
    EXPECT_TRUE(b->items.Items()[1]->iconPath.IsEmpty());
    EXPECT_TRUE(b->iconPath.IsEmpty());
    // One icon of an entry and one of the button itself.
    EXPECT_EQ(2, check.clearedIcons);
    EXPECT_EQ(1, check.missingFiles);
    EXPECT_EQ(u"sub/missing.itm", S(check.MissingText()));
    EXPECT_EQ(S(VokText(u"#8594\n  2 #8598\n  1 #8600 (#8601)\n\n#8602")),
              S(check.SummaryText(true)));

    // A second run finds nothing to change: no question.
    ButtonItemCheck again(nullptr);
    // The first run emptied the icon paths, so none is left to clear. The missing item is still
    // reported, but it does not count as a change, so the result is false and the summary omits
    // #8602 even when called with true.
    EXPECT_FALSE(again.CheckTemplate(def, nullptr));
    EXPECT_EQ(S(VokText(u"#8594 #8599\n  1 #8600 (#8601)")), S(again.SummaryText(true)));
}

} // namespace
