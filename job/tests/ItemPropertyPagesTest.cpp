/*
 * Drives the item properties dialog with real windows and checks what reaches the item. Scripted
 * steps run inside the modal loop, type into controls and press OK or Cancel; the dialog gathers
 * the edits in a working item. The real item changes only when ApplyToItems is called afterwards,
 * which returns 1 if it wrote the item and 0 if not. Where nothing may change, tests compare the
 * item's serialised bytes. One test goes through the button editor, which opens the pages itself
 * and saves the item file.
 */
#include "testing/VokTest.h"
#include "testing/VokTestRights.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/CacheItem.h"
#include "database/services/GenericOrderList.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "geometry/flat/StoredPart.h"
#include "gui/resources/VokResources.h"
#include "gui/tests/ModalSteps.h"
#include "gui/views/ListView.h"
#include "item/ItemClasses.h"
#include "job/itemprops/EnterFlowInfo.h"
#include "job/itemprops/ItemDevelopments.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyGeneral.h"
#include "job/itemprops/ItemPropertyInfo.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemPropertyOther.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "patterns/model/PatternOption.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "testing/VokTestFolder.h"

namespace {

// Serialises the item to memory, so one comparison covers each field its archive form stores; a
// field that is not stored goes unnoticed.
std::string PropsItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// A file that cannot be opened yields a marker text, so it is not mistaken for an empty one.
std::string PropsFileBytes(const VokText& path)
{
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return "<missing>";
    std::string bytes(size_t(file.Size()), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

// The control must be a direct child of the page, since SetDlgItemTextW looks no deeper. The cast
// is needed because char16_t and wchar_t are distinct types.
void PropsType(HWND page, int id, const char16_t* text)
{
    SetDlgItemTextW(page, id, reinterpret_cast<LPCWSTR>(text));
}

struct PropsSearch
{
    int id;
    HWND found;
};

BOOL CALLBACK PropsSearchOne(HWND child, LPARAM p)
{
    PropsSearch* s = reinterpret_cast<PropsSearch*>(p);
    if (GetDlgCtrlID(child) == s->id) {
        s->found = child;
        // FALSE ends the enumeration, so the first match wins; without one, found keeps its
        // initial null.
        return FALSE;
    }
    return TRUE;
}

// A control with the id anywhere below the window.
HWND PropsFindControl(HWND top, int id)
{
    PropsSearch search = {id, nullptr};
    // EnumChildWindows also visits grandchildren, which GetDlgItem does not, so a control on a
    // page inside the tabbed dialog is found. A null top would list top-level windows instead.
    EnumChildWindows(top, PropsSearchOne, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Answers OK at once in place of a message box, which would halt the test until someone pressed a
// button.
int32_t PropsQuietBox(const UiMessageRequest&)
{
    return IDOK;
}

// Each test gets a fresh application and an item with four known values. The item is a member, so
// it is destroyed after TearDown has deleted the application.
class ItemPropertyPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&PropsQuietBox);
        item.description = u"Plain";
        item.alias = u"A1";
        item.comment = u"First line";
        item.cid = 12;
    }
    // Undoes SetUp in reverse, so tests outside the fixture do not inherit the silent box.
    void TearDown() override
    {
        SetUiMessageHandler(previousBox);
        delete app;
    }

    // Runs the dialog: edits(page handles) then OK or Cancel.
    void RunDialog(ItemPropertyPages& dialog, bool ok,
                   const std::function<void(ItemPropertyPages&)>& edit)
    {
        // Run blocks until the dialog closes, so the edits and the closing click must be queued
        // before it starts. The click is what lets Run return.
        ModalSteps steps({[&] {
            edit(dialog);
            ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    ItemStruct item;
};

} // namespace

TEST_F(ItemPropertyPagesTest, OkAppliesTheEditsOfEveryPageToTheItem)
{
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    // An item without pattern, connectors or stored parts gets just the general, info and flow
    // pages, in that order.
    ASSERT_EQ(3, dialog.GetPageCount());
    EXPECT_EQ(dialog.GeneralPage(), dialog.GetPage(0));
    EXPECT_EQ(dialog.InfoPage(), dialog.GetPage(1));
    EXPECT_EQ(static_cast<PropertyPage*>(dialog.FlowPage()), dialog.GetPage(2));
    RunDialog(dialog, true, [](ItemPropertyPages& d) {
        HWND general = d.GeneralPage()->Handle();
        PropsType(general, ItemPropertyGeneral::IdDescription, u"Renamed");
        PropsType(general, ItemPropertyGeneral::IdCid, u"77");
        d.SelectPage(1, true);
        PropsType(d.InfoPage()->Handle(), ItemPropertyInfo::IdInfoText, u"New info");
    });
    ASSERT_TRUE(dialog.AllPagesAccepted());
    // Nothing reaches the item before the apply step.
    EXPECT_EQ(VokText(u"Plain"), item.description);
    EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    EXPECT_EQ(VokText(u"Renamed"), item.description);
    EXPECT_EQ(77, item.cid);
    EXPECT_EQ(VokText(u"New info"), item.comment);
    EXPECT_EQ(VokText(u"A1"), item.alias);
}

// The inner block destroys the dialog before the last comparison, so its destructor is covered
// too.
TEST_F(ItemPropertyPagesTest, CancelLeavesTheItemByteForByte)
{
    const std::string before = PropsItemBytes(item);
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        RunDialog(dialog, false, [](ItemPropertyPages& d) {
            PropsType(d.GeneralPage()->Handle(), ItemPropertyGeneral::IdDescription, u"Lost");
            PropsType(d.GeneralPage()->Handle(), ItemPropertyGeneral::IdNotes, u"Lost too");
        });
        EXPECT_FALSE(dialog.AllPagesAccepted());
    }
    EXPECT_EQ(before, PropsItemBytes(item));
}

TEST_F(ItemPropertyPagesTest, ReadOnlyDialogTakesNoEditsAndAppliesNothing)
{
    const std::string before = PropsItemBytes(item);
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    dialog.SetReadOnly(true);
    // Both flags start at the opposite of the expected result, so a step that never ran would fail
    // the test.
    bool descriptionEnabled = true;
    bool infoReadOnly = false;
    RunDialog(dialog, true, [&](ItemPropertyPages& d) {
        HWND general = d.GeneralPage()->Handle();
        descriptionEnabled =
            IsWindowEnabled(GetDlgItem(general, ItemPropertyGeneral::IdDescription)) != 0;
        d.SelectPage(1, true);
        HWND info = GetDlgItem(d.InfoPage()->Handle(), ItemPropertyInfo::IdInfoText);
        infoReadOnly = (GetWindowLongW(info, GWL_STYLE) & ES_READONLY) != 0;
        // Even a value forced into the working copy is not written back.
        d.WorkingItem().description = u"Forced";
    });
    EXPECT_FALSE(descriptionEnabled);
    EXPECT_TRUE(infoReadOnly);
    EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
    EXPECT_EQ(before, PropsItemBytes(item));
}

TEST_F(ItemPropertyPagesTest, DefaultFlagsFollowCatalogueAndRight)
{
    // A catalogue item adds 0x0A to the low byte: 0x74 | 0x0A = 0x7E. A missing right clears
    // 0x8000, so 0x8006D374 becomes 0x80065374. The casts are there because these constants exceed
    // the positive int32_t range.
    struct Case
    {
        bool catalogue;
        bool right;
        int32_t flags;
    } cases[] = {
        {false, true, int32_t(0x8006D374)},
        {true, true, int32_t(0x8006D37E)},
        {false, false, int32_t(0x8006D374 & ~0x8000)},
        {true, false, int32_t(0x8006D37E & ~0x8000)},
    };
    for (const Case& c : cases) {
        ItemStruct one;
        one.catalogue = c.catalogue ? 1 : 0;
        EXPECT_EQ(c.flags, ItemPropertyPages::DefaultFlagsFor(one, c.right)) << c.catalogue;
    }
    // Flags 0 take the defaults; a given word is kept.
    ItemPropertyPages byDefault(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    // The expected word uses the user's actual answer for right 0x10, so the test holds whether or
    // not the right is granted.
    EXPECT_EQ(ItemPropertyPages::DefaultFlagsFor(item, CurrentUser().HasRights(0x10)),
              byDefault.GetFlags());
    ItemPropertyPages given(nullptr, &item, nullptr, -66, u"", 0, 0, 0);
    EXPECT_EQ(-66, given.GetFlags());
}

TEST_F(ItemPropertyPagesTest, WithoutAnItemTheDialogHasNoPages)
{
    ItemPropertyPages dialog(nullptr, nullptr, u"T", 0, u"", 0, 0, 0);
    EXPECT_EQ(0, dialog.GetPageCount());
    EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
}

// Puts a saved item file behind a button and runs the editor once per case: the first step opens
// the pages, the second edits and closes them, the third closes the editor. The cases share one
// file, so the saving case must come last; the others expect to read Bend.
TEST_F(ItemPropertyPagesTest, ButtonEditorSavesTheItemFileOnlyAfterAnEditableOk)
{
    VokTestFolder folder("itemprops");
    ASSERT_TRUE(folder.Made());
    const VokText path(folder.Path(u"bend.itm").c_str());
    {
        ItemStruct stored;
        stored.description = u"Bend";
        ASSERT_TRUE(stored.SaveFile(path.CStr(), 0));
    }
    SystemDef systemDef(0, u"Supply", u"Ductwork", false);
    ScriptCmds* button = new ScriptCmds(u"Bend");
    CacheItem* entry = new CacheItem();
    entry->path = path;
    button->items.InsertAt(entry, -1);
    systemDef.AddTab(u"Fittings")->buttons.InsertAt(button, -1);

    struct Case
    {
        uint32_t rights;
        bool ok;
        bool saved;
    } cases[] = {
        {0, true, false},                              // read-only
        {GenericOrderList::RightEditItems, false, false}, // cancelled
        {GenericOrderList::RightEditItems, true, true},
    };
    for (const Case& c : cases) {
        const std::string before = PropsFileBytes(path);
        VokTestRights rights(c.rights);
        GenericOrderList editor(nullptr, 0, button, &systemDef, nullptr);
        bool descriptionEnabled = false;
        ModalSteps steps({[&] {
                              editor.ItemList()->SelectOnly(0, false);
                              // Posted: the pages run their own modal loop.
                              PostMessageW(editor.Handle(), WM_COMMAND,
                                           MAKEWPARAM(GenericOrderList::IdProperties, BN_CLICKED),
                                           0);
                          },
                          [&] {
                              // The editor creates this dialog itself, so the test has no pointer
                              // to it and recognises it by its tab control.
                              HWND pages = ModalSteps::FindDialogWithItem(IDC_PROPERTY_TABS);
                              HWND description =
                                  PropsFindControl(pages, ItemPropertyGeneral::IdDescription);
                              descriptionEnabled = description && IsWindowEnabled(description);
                              // SetWindowTextW changes a disabled control as well, so in the
                              // read-only case the new text is on the page when OK is pressed, and
                              // the file must still keep Bend.
                              SetWindowTextW(description, reinterpret_cast<LPCWSTR>(u"Edited bend"));
                              ModalSteps::Click(pages, c.ok ? IDOK : IDCANCEL);
                          },
                          [&] { ModalSteps::Click(editor.Handle(), IDCANCEL); }});
        editor.Run(true);
        // An unfinished script would also leave the file unchanged, which two cases expect; this
        // check tells them apart.
        EXPECT_TRUE(steps.AllDone()) << c.rights << c.ok;
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(c.rights != 0, descriptionEnabled);
        const std::string after = PropsFileBytes(path);
        EXPECT_EQ(c.saved, before != after) << c.rights << c.ok;
        // The byte comparison shows that something was written; loading the file shows that it was
        // the edited description.
        ItemStruct read;
        ASSERT_TRUE(read.LoadFile(path.CStr(), 0xFFFFFFFFu, 0, false, nullptr));
        EXPECT_EQ(c.saved ? VokText(u"Edited bend") : VokText(u"Bend"), read.description);
    }
}

// The page is absent for the plain item. After two AddConnector calls it exists, stands at page 0
// ahead of the general page, and its box has one row per connector, so 2.
TEST_F(ItemPropertyPagesTest, ConnectorsPageListsEndsAndSeamsOnlyWhenTheItemHasThem)
{
    {
        ItemPropertyPages plain(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        EXPECT_EQ(nullptr, plain.ConnectionsPage());
    }
    item.AddConnector(1, u"Slip", 0);
    item.AddConnector(1, u"Drive", 0);
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    ASSERT_NE(nullptr, dialog.ConnectionsPage());
    EXPECT_EQ(dialog.ConnectionsPage(), dialog.GetPage(0));
    // Starts at -1, so a step that did not run cannot pass for an empty box.
    LRESULT rows = -1;
    RunDialog(dialog, true, [&](ItemPropertyPages& d) {
        rows = d.ConnectionsPage()->ConnectorBox()->RowCount();
    });
    EXPECT_EQ(2, rows);
}

namespace {

// Answers the redevelop question as told and counts it.
class PropsAnsweringPages : public ItemPropertyPages
{
public:
    using ItemPropertyPages::ItemPropertyPages;
    // IDNO makes ApplyToItems write nothing. IDCANCEL does not abort here: it writes the item but
    // keeps its parts.
    int32_t answer = IDNO;
    int asked = 0;
    bool offeredKeep = false;

protected:
    // Takes the place of the question ApplyToItems asks, so no box opens and the preset answer
    // decides.
    int32_t AskRedevelop(Window*, bool offerKeep) override
    {
        ++asked;
        offeredKeep = offerKeep;
        return answer;
    }
};

} // namespace

// The connector is added on purpose: without a pattern it would bring a connectors page, so its
// absence shows that the set-up case takes precedence.
TEST_F(ItemPropertyPagesTest, SetUpItemShowsTheGeneralPageFirstAndNoItemPages)
{
    ProbeStraight* probe = new ProbeStraight(866);
    probe->SetItem(&item);
    item.pattern = probe;
    item.AddConnector(1, u"Slip", 0);
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
    EXPECT_TRUE(dialog.IsSetUpCase());
    ASSERT_EQ(2, dialog.GetPageCount());
    EXPECT_EQ(dialog.GeneralPage(), dialog.GetPage(0));
    EXPECT_EQ(static_cast<PropertyPage*>(dialog.FlowPage()), dialog.GetPage(1));
    EXPECT_EQ(nullptr, dialog.InfoPage());
    EXPECT_EQ(nullptr, dialog.ConnectionsPage());
}

// Edits the working item directly, without opening a window. The blocks build on each other: the
// second leaves material at 2, so the third dialog starts from 2 and its notes are the only
// difference.
TEST_F(ItemPropertyPagesTest, RedevelopQuestionDecidesWhatIsWritten)
{
    ProbeStraight* probe = new ProbeStraight(866);
    probe->SetItem(&item);
    item.pattern = probe;
    item.catalogue = 1;
    item.material = 1;
    item.gauge = 1;
    const std::string before = PropsItemBytes(item);
    {
        // No: nothing is written.
        PropsAnsweringPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        // Changing the material from 1 to 2 raises the question. Refusing drops the description as
        // well, though a text alone would need no question: the write is all or nothing.
        dialog.WorkingItem().material = 2;
        dialog.WorkingItem().description = u"Changed";
        EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
        EXPECT_EQ(1, dialog.asked);
        EXPECT_TRUE(dialog.offeredKeep);
    }
    EXPECT_EQ(before, PropsItemBytes(item));
    {
        // Keep the parts: written without a redevelopment.
        PropsAnsweringPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        dialog.answer = IDCANCEL;
        dialog.WorkingItem().material = 2;
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    EXPECT_EQ(2, item.material);
    {
        // A text alone asks nothing.
        PropsAnsweringPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        dialog.WorkingItem().notes = u"Only notes";
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
        EXPECT_EQ(0, dialog.asked);
    }
    EXPECT_EQ(VokText(u"Only notes"), item.notes);
}

// The working item only borrows the parts; if it owned them, closing the dialog would delete them.
// Applying must not copy that borrowed state back, or the real item would stop owning its parts.
TEST_F(ItemPropertyPagesTest, AppliedItemKeepsOwningItsStoredParts)
{
    StoredPart* part = new StoredPart(&item, nullptr, 0, 0, 0, 1, 1, 0);
    item.storedParts.InsertAt(part, -1);
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        EXPECT_FALSE(dialog.WorkingItem().storedParts.Owns());
        dialog.WorkingItem().description = u"With parts";
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    ASSERT_EQ(1, item.storedParts.Count());
    // The same pointer shows that the part was not replaced by a copy.
    EXPECT_EQ(part, item.storedParts.At(0));
    EXPECT_TRUE(item.storedParts.Owns());
    EXPECT_EQ(VokText(u"With parts"), item.description);
}

TEST_F(ItemPropertyPagesTest, OptionValuesShowChoiceTextsNotNumbers)
{
    PatternOption option(-1, 0, 310, 0, 0);
    // Index -1 appends, so 4001 becomes choice 0 and 4002 choice 1.
    option.choices.InsertAt(4001, -1);
    option.choices.InsertAt(4002, -1);
    // For KindSelect the value is a choice index: 1 gives 4002, while 5 lies past the two choices
    // and gives text 0. For KindInteger, ChoiceBase stands for choice 0, hence 4001, and 7 is
    // shown as a number. KindPlain yields an empty text.
    struct Case
    {
        int32_t kind;
        double value;
        std::u16string text;
    } cases[] = {
        {PatternOption::KindSelect, 1, UiText(4002)},
        {PatternOption::KindSelect, 5, UiText(0)},
        {PatternOption::KindInteger, PatternOption::ChoiceBase, UiText(4001)},
        {PatternOption::KindInteger, 7, u"7"},
        {PatternOption::KindPlain, 7, u""},
    };
    for (const Case& c : cases) {
        option.kind = c.kind;
        option.value = c.value;
        EXPECT_EQ(c.text, std::u16string(ItemPropertyInfo::OptionValueText(option).CStr()))
            << c.kind << " " << c.value;
    }
}

// The dialog gets an item path, but only the picture beside it is written, not the item file. The
// default picture name follows from that path: elbow.itm gives elbow.bmp.
TEST_F(ItemPropertyPagesTest, GeneralPageNamesThePictureAndFallsBackToTheDefault)
{
    VokTestFolder folder("itempicture");
    ASSERT_TRUE(folder.Made());
    const VokText itemPath(folder.Path(u"elbow.itm").c_str());
    {
        // A 1 by 1 pixel bitmap beside the item file.
        static const unsigned char bmp[] = {
            'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
            1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 255, 0};
        VokFile file(VokText(folder.Path(u"elbow.bmp").c_str()).CStr());
        ASSERT_TRUE(file.Open(VokFile::ModeWrite));
        file.Write(bmp, sizeof(bmp));
        ASSERT_TRUE(file.Close());
    }
    item.bitmap = u"missing.bmp";
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, itemPath.CStr(), 0, 0, 0);
    // Called only from within the running dialog. The zeroed buffer gives an empty string if the
    // control cannot be read.
    auto header = [&] {
        WCHAR text[200] = {};
        GetDlgItemTextW(dialog.GeneralPage()->Handle(), ItemPropertyGeneral::IdHeader, text, 200);
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    };
    std::u16string named;
    std::u16string fallenBack;
    VokText bitmapInPage;
    RunDialog(dialog, true, [&](ItemPropertyPages& d) {
        named = header();
        ModalSteps::Click(d.GeneralPage()->Handle(), ItemPropertyGeneral::IdDefaultPicture);
        fallenBack = header();
        bitmapInPage = d.WorkingItem().bitmap;
    });
    // A named picture appears in quotes even though its file does not exist; the default one has
    // no quotes. Choosing the default empties the field instead of storing elbow.bmp.
    EXPECT_EQ(std::u16string(UiText(251)) + u": \"missing.bmp\"", named);
    EXPECT_EQ(std::u16string(UiText(1604)) + u": elbow.bmp", fallenBack);
    EXPECT_TRUE(bitmapInPage.IsEmpty());
    // The item keeps its named picture until the dialog is applied.
    EXPECT_EQ(VokText(u"missing.bmp"), item.bitmap);
    EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    EXPECT_TRUE(item.bitmap.IsEmpty());
}

// Runs the same edits three times: cancelled, accepted with materials locked, and accepted with
// materials open. Only the first part is edited, so the second shows that stepping does not carry
// one part's values over to the next.
TEST_F(ItemPropertyPagesTest, DevelopmentsPageStepsThroughThePartsAndWritesThemOnlyOnOk)
{
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase database;
    database.InitDefaults();
    for (const char16_t* name : {u"Galv", u"Steel"}) {
        MaterialDef* material = new MaterialDef();
        material->name = name;
        material->gauges.InsertAt(new GaugeDef(0.5, 26), -1);
        material->gauges.InsertAt(new GaugeDef(0.7, 24), -1);
        database.materials.AddMaterial(material);
    }
    // Made current before a dialog is built, so the pages see these materials. The last line of
    // the test puts the earlier database back before this local one is destroyed.
    VokDatabase::SetCurrent(&database);
    StoredPart* first = new StoredPart(&item, nullptr, 0, 0, 0, 2, 2, 0);
    StoredPart* second = new StoredPart(&item, nullptr, 1, 1, 0, 3, 3, 0);
    item.storedParts.InsertAt(first, -1);
    item.storedParts.InsertAt(second, -1);
    const int32_t mode = ItemDevelopments::ModeNesting;
    const int32_t materials = ItemPropertyPages::DefaultCatalogueFlags;
    const std::string before = PropsItemBytes(item);

    // Records the starting index, whether the gauge is enabled, and the index after each Next
    // click. With two parts the second click wraps round, so an editable run gives 0, 1, 1, 0.
    auto edit = [](ItemPropertyPages& d, std::vector<int>& shown) {
        ItemDevelopments* page = d.DevelopmentsPage();
        d.SelectPage(d.IndexOfPage(page), true);
        HWND h = page->Handle();
        shown.push_back(page->GetIndex());
        shown.push_back(IsWindowEnabled(GetDlgItem(h, ItemDevelopments::IdGauge)) ? 1 : 0);
        PropsType(h, ItemDevelopments::IdDirection, u"45");
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the page has to read the selection from the list
        // itself. The message also works on a disabled list, which the run with locked materials
        // relies on.
        SendMessageW(GetDlgItem(h, ItemDevelopments::IdGauge), CB_SETCURSEL, 1, 0);
        ModalSteps::Click(h, ItemDevelopments::IdNext);
        shown.push_back(page->GetIndex());
        ModalSteps::Click(h, ItemDevelopments::IdNext);
        shown.push_back(page->GetIndex());
    };
    {
        // Stepping keeps the edits aside: Cancel leaves the parts as they were.
        std::vector<int> shown;
        ItemPropertyPages dialog(nullptr, &item, nullptr, materials, u"", 0, 0, mode);
        ASSERT_NE(nullptr, dialog.DevelopmentsPage());
        RunDialog(dialog, false, [&](ItemPropertyPages& d) { edit(d, shown); });
        EXPECT_EQ((std::vector<int>{0, 1, 1, 0}), shown);
    }
    EXPECT_EQ(before, PropsItemBytes(item));
    {
        // Without flags bit 1 the materials stay as they are.
        std::vector<int> shown;
        // Flags 0 take the defaults, which for an item outside the catalogue end in 0x74 with bit
        // 0x02 clear; the catalogue word ends in 0x7E with it set.
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, mode);
        RunDialog(dialog, true, [&](ItemPropertyPages& d) { edit(d, shown); });
        EXPECT_EQ(0, shown[1]);
        ASSERT_TRUE(dialog.AllPagesAccepted());
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    // The angle is written although the materials are locked; the gauge stays 0 despite entry 1
    // being selected in the disabled list.
    EXPECT_DOUBLE_EQ(45.0, first->fixedAngle);
    EXPECT_EQ(0, first->gauge);
    {
        std::vector<int> shown;
        ItemPropertyPages dialog(nullptr, &item, nullptr, materials, u"", 0, 0, mode);
        RunDialog(dialog, true, [&](ItemPropertyPages& d) { edit(d, shown); });
        ASSERT_TRUE(dialog.AllPagesAccepted());
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    EXPECT_DOUBLE_EQ(45.0, first->fixedAngle);
    EXPECT_EQ(1, first->gauge);
    EXPECT_EQ(0, first->material);
    EXPECT_EQ(1, second->material);
    EXPECT_EQ(1, second->gauge);
    VokDatabase::SetCurrent(previous);
}
