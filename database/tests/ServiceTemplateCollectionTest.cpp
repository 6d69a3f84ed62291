/*
 * These tests check ScriptManager, the collection of service templates with their tabs, buttons
 * and items, by building small collections in memory and comparing what comes back. Free helpers
 * add templates and buttons, and WriteLegacyFile lays out an old-format file by hand so that the
 * loading code can be run against known content. ProbeCollection replaces the refresh, the Shift
 * key and the question with recorded or chosen answers, and FakeServices supplies the template ids
 * in use. Paths come from the ServiceTestFolders of the fixture. Tests that provoke message boxes
 * swap in a counting handler and must put the previous one back, because the handler outlives the
 * single test.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/VokPath.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ScriptManager.h"
#include "database/services/SystemDef.h"
#include "database/tests/ServiceTestFolders.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"
#include "testing/VokStreamCuts.h"

namespace {

// The collection with the questions answered and Shift chosen by the test.
class ProbeCollection : public ScriptManager
{
public:
    bool shift = false;
    bool answer = false;
    // Counts the calls of AskClearIcons, so a test can tell "asked and refused" from "not asked".
    int32_t asked = 0;
    std::vector<SystemDef*> refreshed;

protected:
    // Notes the template instead of visiting its buttons. The fixed 10 makes the caller's sum
    // count the calls: two templates refreshed give 20.
    int32_t RefreshTemplate(SystemDef& t, bool, ProgressBar*, VokText&, int32_t, int32_t) override
    {
        refreshed.push_back(&t);
        return 10;
    }
    bool IsShiftHeld() const override { return shift; }
    bool AskClearIcons() override
    {
        ++asked;
        return answer;
    }
};

// Ids may repeat or name a template that does not exist; the tests use both. The index is not
// checked, so callers must stay within 0 to ServiceCount() - 1.
class FakeServices : public ServiceTemplateSource
{
public:
    explicit FakeServices(std::vector<int32_t> ids) : m_ids(std::move(ids)) {}
    int32_t ServiceCount() const override { return int32_t(m_ids.size()); }
    int32_t ServiceTemplateId(int32_t index) const override { return m_ids[size_t(index)]; }

private:
    std::vector<int32_t> m_ids;
};

// Adds at the end, so templates keep the order of the calls and At(0) is the one added first. The
// id is not checked for duplicates.
SystemDef* AddCollectionTemplate(ScriptManager& m, int32_t id, const char16_t* name)
{
    SystemDef* t = new SystemDef(0, name, u"", true);
    t->templateId = id;
    m.templates.InsertAt(t, -1);
    return t;
}

ScriptCmds* AddCollectionButton(ButtonTab* tab, const char16_t* title, const char16_t* code)
{
    ScriptCmds* button = new ScriptCmds(title);
    button->code = code;
    tab->buttons.InsertAt(button, -1);
    return button;
}

// A loose button belongs to no tab yet. Its templateId and tabIndex are the only link to the place
// where loading should put it.
ScriptCmds* LooseButton(const char16_t* title, int32_t templateId, int32_t tabIndex)
{
    ScriptCmds* button = new ScriptCmds(title);
    button->templateId = templateId;
    button->tabIndex = tabIndex;
    return button;
}

// A legacy template file: loose buttons, a section break, then templates.
bool WriteLegacyFile(const VokText& path, DynPtrArray<ScriptCmds>& buttons,
                     DynPtrArray<SystemDef>& templates)
{
    // The body is written by the lambda but stored under ScriptManager's class id, so a reader
    // takes the result for a real collection.
    storetest::Forged raw(ScriptManager::ClassIdValue, [&](StoreArchive& a) {
        int32_t n = buttons.Count();
        // Each list is preceded by its own count. Transfer takes a variable, which is why n is
        // filled again before the second list.
        a.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            a.WriteObject(buttons.At(i));
        a.NextSection();
        n = templates.Count();
        a.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            a.WriteObject(templates.At(i));
    });
    StoreArchive out(path.CStr(), StoreArchive::Writing, 4, 0, nullptr, false,
                     StoreArchive::TextModeUnicode);
    out.WriteObject(&raw);
    // Both checks are needed: an error noted while writing the object would be missed if only the
    // close were looked at.
    return out.CloseFile() && out.ErrorBits() == 0;
}

// Dereferences each template and tab, so it is meant for collections without null entries in those
// lists. A null button would still be counted.
int32_t CollectionButtonCount(ScriptManager& m)
{
    int32_t n = 0;
    for (int32_t t = 0; t < m.templates.Count(); ++t)
        for (int32_t k = 0; k < m.templates.At(t)->tabs.Count(); ++k)
            n += m.templates.At(t)->tabs.At(k)->buttons.Count();
    return n;
}

// Global because CountCollectionBox is a free function without state of its own. It keeps its
// value between tests, so a test that reads it must set it to 0 first.
int32_t g_collectionBoxes = 0;

// Answering IDOK at once lets the code that raised the message go on without a user.
int32_t CountCollectionBox(const UiMessageRequest&)
{
    ++g_collectionBoxes;
    return IDOK;
}

class ServiceTemplateCollectionTest : public ::testing::Test
{
protected:
    ServiceTestFolders folders;
};

} // namespace

// Writes a collection to memory and reads it back as a new object, then reads a damaged block into
// that same object. The second template has a tab without buttons, so an empty list passes through
// the stream as well.
TEST_F(ServiceTemplateCollectionTest, CollectionReadsBackWithTemplatesTabsButtonsAndItems)
{
    ScriptManager m;
    SystemDef* a = AddCollectionTemplate(m, 4, u"Supply");
    ButtonTab* tab = a->AddTab(u"Fittings");
    ScriptCmds* bend = AddCollectionButton(tab, u"Bend 90", u"Bend");
    bend->AddItemFile(folders.Touch(u"ITEMS/b90.itm").CStr(), 0);
    AddCollectionTemplate(m, 9, u"Return")->AddTab(u"Empty");

    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&m, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    // An object of another class becomes null in the dynamic_cast, and the ASSERT below then stops
    // the test before back is used.
    std::unique_ptr<ScriptManager> back(dynamic_cast<ScriptManager*>(in.ReadObjectFromBuffer(block)));
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, in.ErrorBits());
    ASSERT_EQ(2, back->templates.Count());
    EXPECT_EQ(4, back->templates.At(0)->templateId);
    EXPECT_EQ(u"Return", Text(back->templates.At(1)->name));
    ASSERT_EQ(1, back->templates.At(0)->tabs.Count());
    ScriptCmds* read = back->templates.At(0)->tabs.At(0)->buttons.At(0);
    ASSERT_TRUE(read);
    EXPECT_EQ(u"Bend", Text(read->code));
    ASSERT_EQ(1, read->items.Count());
    EXPECT_EQ(Text(folders.Path(u"ITEMS/b90.itm")), Text(read->items.At(0)->path));
    // The test never fills the command names, yet the collection that was read has one entry per
    // script command.
    EXPECT_EQ(ButtonScript::CommandCount, back->commandNames.Count());

    // Reading replaces what the collection held, and a damaged count fails.
    storetest::Forged damaged(ScriptManager::ClassIdValue, [](StoreArchive& a) {
        // The largest int32_t, 2147483647, with no object behind it, so the read cannot be
        // completed.
        int32_t n = 0x7fffffff;
        a.Transfer(n);
    });
    ByteBuffer bad;
    StoreArchive out2(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out2.WriteObjectToBuffer(&damaged, bad));
    StoreArchive in2(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    // Reads into the collection that still holds two templates. They must be gone even though the
    // read fails, unlike LoadLegacyFile, which keeps the old content on failure.
    in2.ReadIntoObjectFromBuffer(back.get(), bad);
    EXPECT_NE(0u, in2.ErrorBits());
    EXPECT_EQ(0, back->templates.Count());
}

// Four loose buttons go through a legacy file, and each takes a different path: a tab past the
// named ones, an unknown template, a negative index and a huge index.
TEST_F(ServiceTemplateCollectionTest, LegacyFileDistributesLooseButtonsIntoTabs)
{
    DynPtrArray<SystemDef> templates(true);
    SystemDef* seven = new SystemDef(0, u"Seven", u"", true);
    seven->templateId = 7;
    // Two names give tabs 0 and 1. The button "Third tab" asks for index 2, so loading has to add
    // a third tab, which gets an empty name.
    seven->legacyTabNames.InsertAt(new VokText(u"Straights"), -1);
    seven->legacyTabNames.InsertAt(new VokText(u"Bends"), -1);
    templates.InsertAt(seven, -1);
    SystemDef* eight = new SystemDef(0, u"Eight", u"", true);
    eight->templateId = 8;
    templates.InsertAt(eight, -1);

    DynPtrArray<ScriptCmds> buttons(true);
    buttons.InsertAt(LooseButton(u"Third tab", 7, 2), -1);
    buttons.InsertAt(LooseButton(u"Orphan", 99, 0), -1);
    buttons.InsertAt(LooseButton(u"Negative tab", 8, -3), -1);
    // This index fits an int32_t, but making tabs up to it would mean two thousand million of
    // them, so the loader has to refuse it rather than fill the gap.
    buttons.InsertAt(LooseButton(u"Far tab", 8, 2000000000), -1);

    const VokText path = folders.Path(u"MAIN/Sysscr.vok");
    ASSERT_TRUE(WriteLegacyFile(path, buttons, templates));
    // LoadLegacyFile takes no path, so the file just written must lie exactly where it looks.
    EXPECT_EQ(Text(path), Text(ScriptManager::LegacyFilePath()));

    ScriptManager m;
    ASSERT_TRUE(m.LoadLegacyFile());
    EXPECT_EQ(0, m.legacyFlag);
    ASSERT_EQ(2, m.templates.Count());
    SystemDef* t7 = m.FindTemplate(7);
    ASSERT_TRUE(t7);
    ASSERT_EQ(3, t7->tabs.Count());
    EXPECT_EQ(u"Straights", Text(t7->tabs.At(0)->name));
    EXPECT_EQ(u"Bends", Text(t7->tabs.At(1)->name));
    EXPECT_EQ(u"", Text(t7->tabs.At(2)->name));
    ASSERT_EQ(1, t7->tabs.At(2)->buttons.Count());
    EXPECT_EQ(u"Third tab", Text(t7->tabs.At(2)->buttons.At(0)->title));

    SystemDef* t8 = m.FindTemplate(8);
    ASSERT_TRUE(t8);
    // The negative index is raised to 0; an index beyond any sane tab count
    // makes no tabs and the button is dropped with the orphan.
    ASSERT_EQ(1, t8->tabs.Count());
    // The index stored in the button is corrected too, from -3 to 0, not just the tab it is placed
    // in.
    EXPECT_EQ(0, t8->tabs.At(0)->buttons.At(0)->tabIndex);
    // Of the four buttons written, "Third tab" and "Negative tab" remain.
    EXPECT_EQ(2, CollectionButtonCount(m));
}

// Covers two failures, a file that does not exist and one whose content is damaged. In both cases
// the template added beforehand must survive, so loading may not empty the collection before it
// knows that the file is good.
TEST_F(ServiceTemplateCollectionTest, MissingOrDamagedLegacyFileLeavesTheCollection)
{
    ScriptManager m;
    AddCollectionTemplate(m, 1, u"Kept");
    EXPECT_FALSE(m.LoadLegacyFileFrom(folders.Path(u"MAIN/none.vok").CStr()));
    ASSERT_EQ(1, m.templates.Count());

    // A template count the file cannot hold.
    storetest::Forged damaged(ScriptManager::ClassIdValue, [](StoreArchive& a) {
        // The button list is empty and valid, so reading gets past the section break and fails
        // only at the template count, 5000000 with nothing behind it.
        int32_t n = 0;
        a.Transfer(n);
        a.NextSection();
        n = 5000000;
        a.Transfer(n);
    });
    const VokText path = folders.Path(u"MAIN/Sysscr.vok");
    {
        StoreArchive out(path.CStr(), StoreArchive::Writing, 5, 0, nullptr, false,
                         StoreArchive::TextModeUnicode);
        out.WriteObject(&damaged);
        ASSERT_TRUE(out.CloseFile());
    }
    g_collectionBoxes = 0;
    UiMessageHandler previous = SetUiMessageHandler(&CountCollectionBox);
    // The result is kept and checked only after the handler is back. An ASSERT that fails leaves
    // the function at once and would otherwise leave the counting handler installed.
    const bool loaded = m.LoadLegacyFile();
    SetUiMessageHandler(previous);
    EXPECT_FALSE(loaded) << "a damaged file is not reported as read";
    EXPECT_GT(g_collectionBoxes, 0) << "the stream reports the damage";
    ASSERT_EQ(1, m.templates.Count());
    EXPECT_EQ(u"Kept", Text(m.templates.At(0)->name));
}

// The legacy file is only read (its templates move into the services): every
// cut or damaged copy fails and leaves the collection as it was.
TEST_F(ServiceTemplateCollectionTest, EveryCutOrDamagedLegacyFileFails)
{
    // The handler only keeps message boxes from waiting for a user here; the count is not looked
    // at.
    UiMessageHandler previous = SetUiMessageHandler(&CountCollectionBox);
    VokCheckStoredKind({"legacy scripts",
                        [](const std::u16string& path) {
                            // One template with a tab name and one button that fits it put an
                            // object in both sections of the file, so damage can hit either of
                            // them.
                            DynPtrArray<SystemDef> templates(true);
                            SystemDef* seven = new SystemDef(0, u"Seven", u"", true);
                            seven->templateId = 7;
                            seven->legacyTabNames.InsertAt(new VokText(u"Straights"), -1);
                            templates.InsertAt(seven, -1);
                            DynPtrArray<ScriptCmds> buttons(true);
                            buttons.InsertAt(LooseButton(u"First tab", 7, 0), -1);
                            return WriteLegacyFile(VokText(path.c_str()), buttons, templates);
                        },
                        [](const std::u16string& path) {
                            // A new collection for each call keeps one damaged copy from affecting
                            // the next. The count is checked only after a failed read, since a
                            // good file replaces the content.
                            ScriptManager m;
                            AddCollectionTemplate(m, 1, u"Kept");
                            const bool read = m.LoadLegacyFileFrom(path.c_str());
                            if (!read)
                                EXPECT_EQ(1, m.templates.Count());
                            return read;
                        }},
                       folders.Path(u"MAIN/Sysscr.vok").CStr());
    SetUiMessageHandler(previous);
}

// CachedIndex shows how FindTemplate got its answer. The test gives two templates the same id, so
// a walk from the start and the remembered position lead to different objects.
TEST_F(ServiceTemplateCollectionTest, FindTemplateUsesItsCachedPositionUntilCleared)
{
    ScriptManager m;
    SystemDef* first = AddCollectionTemplate(m, 3, u"First");
    SystemDef* second = AddCollectionTemplate(m, 5, u"Second");
    EXPECT_EQ(-1, m.CachedIndex());
    EXPECT_EQ(second, m.FindTemplate(5));
    EXPECT_EQ(1, m.CachedIndex());
    // A walk would now find the first; the cached position answers.
    first->templateId = 5;
    EXPECT_EQ(second, m.FindTemplate(5));
    // A failed lookup forgets the position, so the next one walks.
    EXPECT_EQ(nullptr, m.FindTemplate(42));
    EXPECT_EQ(-1, m.CachedIndex());
    // Both templates now have id 5. With the position forgotten, the walk meets the one at
    // position 0 first.
    EXPECT_EQ(first, m.FindTemplate(5));
    m.Clear();
    EXPECT_EQ(-1, m.CachedIndex());
    EXPECT_EQ(nullptr, m.FindTemplate(5));
}

// The buttons carry "Bend", "bend", an empty code and "Bend" again. Only the first two are added:
// letter case makes a difference, empty codes are skipped, and a repeat in another tab does not
// count.
TEST_F(ServiceTemplateCollectionTest, ButtonCodesAreCollectedOnceWithLetterCaseCounting)
{
    ScriptManager m;
    SystemDef* t = AddCollectionTemplate(m, 2, u"T");
    ButtonTab* one = t->AddTab(u"One");
    AddCollectionButton(one, u"a", u"Bend");
    AddCollectionButton(one, u"b", u"bend");
    ButtonTab* two = t->AddTab(u"Two");
    AddCollectionButton(two, u"c", u"");
    AddCollectionButton(two, u"d", u"Bend");

    DynPtrArray<VokText> codes(true);
    // A code already in the list stays at position 0, and the new ones follow it. The return value
    // counts just the added codes, so it is 2 while the list holds 3.
    codes.InsertAt(new VokText(u"Tee"), -1);
    EXPECT_EQ(2, m.CollectButtonCodes(2, codes));
    ASSERT_EQ(3, codes.Count());
    EXPECT_EQ(u"Bend", Text(*codes.At(1)));
    EXPECT_EQ(u"bend", Text(*codes.At(2)));
    // The codes are already listed, so nothing is added. Id 77 below has no template and gives 0
    // as well.
    EXPECT_EQ(0, m.CollectButtonCodes(2, codes));
    EXPECT_EQ(0, m.CollectButtonCodes(77, codes));
}

TEST_F(ServiceTemplateCollectionTest, RefreshSetTakesEachTemplateOnce)
{
    ProbeCollection m;
    SystemDef* a = AddCollectionTemplate(m, 1, u"A");
    SystemDef* b = AddCollectionTemplate(m, 2, u"B");
    AddCollectionTemplate(m, 3, u"Unused");

    // The second 2 is a duplicate and 99 is unknown, so the set is B, A. It follows the order of
    // the ids, not the order of the collection.
    DynArray<int32_t> ids;
    for (int32_t id : {2, 2, 99, 1})
        ids.InsertAt(id, -1);
    DynPtrArray<SystemDef> set(false);
    EXPECT_EQ(2, m.CollectRefreshSet(&ids, set));
    EXPECT_EQ(b, set.At(0));
    EXPECT_EQ(a, set.At(1));

    // Without ids: the templates the services use, in service order.
    FakeServices services({2, 5, 2, 1});
    m.SetServiceSource(&services);
    DynPtrArray<SystemDef> used(false);
    EXPECT_EQ(2, m.CollectRefreshSet(nullptr, used));
    EXPECT_EQ(b, used.At(0));
    EXPECT_EQ(a, used.At(1));

    // Refreshing a twice-named template runs it once; the counts add up.
    DynArray<int32_t> twice;
    twice.InsertAt(2, -1);
    twice.InsertAt(2, -1);
    EXPECT_EQ(10, m.RefreshButtons(nullptr, false, &twice, 0, 0));
    EXPECT_EQ(std::vector<SystemDef*>{b}, m.refreshed);
    // The probe keeps adding to its list, so it is emptied before the next run is compared.
    m.refreshed.clear();
    // Null ids fall back to the service source set above: B and A at 10 each give 20.
    EXPECT_EQ(20, m.RefreshButtons(nullptr, false, nullptr, 0, 0));
    EXPECT_EQ((std::vector<SystemDef*>{b, a}), m.refreshed);
}

// Uses a plain ScriptManager, so the real RefreshTemplate does the counting. Template 1 has x, y
// and z, and the null entry between y and z is passed over, which gives 3. Adding template 2 with
// its button w gives 4.
TEST_F(ServiceTemplateCollectionTest, RefreshButtonsSumsTheButtonsEachTemplateVisits)
{
    ScriptManager m;
    SystemDef* a = AddCollectionTemplate(m, 1, u"A");
    AddCollectionButton(a->AddTab(u"T1"), u"x", u"Bend");
    ButtonTab* second = a->AddTab(u"T2");
    AddCollectionButton(second, u"y", u"Tee");
    second->buttons.InsertAt(nullptr, -1);
    AddCollectionButton(second, u"z", u"Elbow");
    AddCollectionButton(AddCollectionTemplate(m, 2, u"B")->AddTab(u"T"), u"w", u"Bend");

    DynArray<int32_t> ids;
    ids.InsertAt(1, -1);
    EXPECT_EQ(3, m.RefreshButtons(nullptr, true, &ids, 0, 0));
    ids.InsertAt(2, -1);
    EXPECT_EQ(4, m.RefreshButtons(nullptr, false, &ids, 0, 0));
}

// Assign replaces the old content, keeps a null entry at its position and makes new objects.
// Changing a button code in the copy must therefore not reach the source.
TEST_F(ServiceTemplateCollectionTest, AssignCopiesTemplatesDeeply)
{
    ScriptManager m;
    AddCollectionButton(AddCollectionTemplate(m, 1, u"A")->AddTab(u"T"), u"x", u"Bend");
    m.templates.InsertAt(nullptr, -1);
    AddCollectionTemplate(m, 3, u"C");

    ScriptManager copy;
    AddCollectionTemplate(copy, 9, u"Old");
    copy.Assign(m);
    ASSERT_EQ(3, copy.templates.Count());
    EXPECT_EQ(nullptr, copy.templates.At(1));
    ASSERT_NE(m.templates.At(0), copy.templates.At(0));
    copy.templates.At(0)->tabs.At(0)->buttons.At(0)->code = u"Changed";
    EXPECT_EQ(u"Bend", Text(m.templates.At(0)->tabs.At(0)->buttons.At(0)->code));
    EXPECT_EQ(nullptr, copy.FindTemplate(9));
}

// The files exist only in the current folders, while the stored paths point to an OLD folder that
// is never created. Paths that can be matched are rewritten, and picture paths that cannot are
// emptied.
TEST_F(ServiceTemplateCollectionTest, RelinkFindsMovedPicturesAndLearnsTheOldFolder)
{
    const VokText first = folders.Touch(u"IMAGES/a.bmp");
    const VokText nested = folders.Touch(u"IMAGES/sub/b.bmp");
    const VokText item = folders.Touch(u"ITEMS/duct.itm");
    const VokText old = folders.Path(u"OLD/IMAGES");

    ScriptManager m;
    ButtonTab* tab = AddCollectionTemplate(m, 1, u"A")->AddTab(u"T");
    ScriptCmds* one = AddCollectionButton(tab, u"one", u"");
    // The file a.bmp lies directly in the images folder, which shows that OLD/IMAGES now
    // corresponds to IMAGES. Taking that prefix off the next button's path leaves sub/b.bmp, which
    // exists there.
    one->iconPath = old + u"/a.bmp";
    ScriptCmds* two = AddCollectionButton(tab, u"two", u"");
    // Not directly in the images folder: found through the learnt prefix.
    two->iconPath = old + u"/sub/b.bmp";
    ScriptCmds* gone = AddCollectionButton(tab, u"gone", u"");
    gone->iconPath = old + u"/none.bmp";
    CacheItem* entry = new CacheItem();
    // The item file is relinked by the same call, against the items folder, although the picture
    // of this entry cannot be found.
    entry->path = folders.Path(u"OLD/ITEMS/duct.itm");
    entry->iconPath = old + u"/missing.bmp";
    gone->items.InsertAt(entry, -1);

    m.RelinkIcons();
    EXPECT_EQ(Text(first), Text(one->iconPath));
    EXPECT_EQ(Text(nested), Text(two->iconPath));
    EXPECT_EQ(u"", Text(gone->iconPath));
    EXPECT_EQ(Text(item), Text(entry->path));
    EXPECT_EQ(u"", Text(entry->iconPath));
}

// A path may be moved into the base folder only if the result stays below it. LocateFile returns 1
// and rewrites the path in place when it finds the file; otherwise it returns 0 and leaves the
// path alone.
TEST_F(ServiceTemplateCollectionTest, LocateFileStaysInsideTheBaseFolder)
{
    folders.Touch(u"ITEMS/x.itm");
    // Lies beside ITEMS, so ITEMS/../secret.itm names a file that does exist. The refusal is thus
    // not just a missing file.
    folders.Touch(u"secret.itm");
    const VokText base = folders.Path(u"ITEMS");
    DynPtrArray<VokText> prefixes(true);
    prefixes.InsertAt(new VokText(folders.Path(u"OLD/deeper")), -1);

    // A null result means that the path must stay as it was; an empty one means an empty path.
    struct Case { const char16_t* path; int32_t found; const char16_t* result; };
    const Case cases[] = {
        {u"", 0, u""},
        // Behind the prefix it climbs out of the base folder to a file there.
        {u"OLD/deeper/../secret.itm", 0, nullptr},
        {u"OLD/x.itm", 1, u"ITEMS/x.itm"},
        {u"OLD/deeper/../secret.itm", 0, nullptr},
        {u"OLD/none.itm", 0, nullptr},
    };
    // The cases share one prefix list and run in order, so the climbing path is tried again after
    // OLD/x.itm has been found.
    for (const Case& c : cases) {
        VokText path = *c.path ? folders.Path(c.path) : VokText();
        const VokText before = path;
        EXPECT_EQ(c.found, LocateFile(path, base, prefixes)) << VokTestNarrow(before.CStr());
        if (c.result)
            EXPECT_EQ(*c.result ? Text(folders.Path(c.result)) : u"", Text(path));
        else
            EXPECT_EQ(Text(before), Text(path));
    }
}

// RelinkOrClearIcons is run three times: Shift with No, Shift with Yes, and without Shift. It
// returns 0 only for the refusal, and 1 both after clearing and after relinking.
TEST_F(ServiceTemplateCollectionTest, ShiftAsksBeforeClearingEveryPicture)
{
    ProbeCollection m;
    ScriptCmds* button = AddCollectionButton(AddCollectionTemplate(m, 1, u"A")->AddTab(u"T"), u"b", u"");
    button->iconPath = folders.Touch(u"IMAGES/a.bmp");
    CacheItem* entry = new CacheItem();
    entry->iconPath = folders.Touch(u"IMAGES/i.bmp");
    button->items.InsertAt(entry, -1);

    m.shift = true;
    m.answer = false;
    EXPECT_EQ(0, m.RelinkOrClearIcons());
    EXPECT_EQ(1, m.asked);
    EXPECT_FALSE(button->iconPath.IsEmpty());

    m.answer = true;
    EXPECT_EQ(1, m.RelinkOrClearIcons());
    EXPECT_TRUE(button->iconPath.IsEmpty());
    EXPECT_TRUE(entry->iconPath.IsEmpty());

    // Without Shift: relink only, no question.
    m.shift = false;
    // The Yes above emptied the path but the file is still there, so relinking finds the picture
    // and keeps it.
    button->iconPath = folders.Path(u"IMAGES/a.bmp");
    EXPECT_EQ(1, m.RelinkOrClearIcons());
    // Still 2, one question for each of the two calls with Shift held.
    EXPECT_EQ(2, m.asked);
    EXPECT_FALSE(button->iconPath.IsEmpty());
}
