#include "testing/VokTest.h"

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/NotesInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/tests/ModalSteps.h"
#include "item/FlowInfo.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "job/itemprops/EnterFlowInfo.h"
#include "job/itemprops/FlowCalc.h"
#include "job/itemprops/ItemDevelopments.h"
#include "job/itemprops/ItemPropertyGeneral.h"
#include "job/itemprops/ItemPropertyInfo.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "item/ConnDef.h"
#include "database/LocalSettings.h"
#include "patterns/model/PatternDim.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestPicture.h"

namespace {

// These ids tie the two edits in the template to the controls DimEntryPage binds and to the texts
// the tests type, so all three places must use the same constants.
const int kDimWidthId = 101;
const int kDimMaterialId = 102;

// Writes the item through its own stream code, so comparing two results covers all that an item
// stores at once. A field that is not streamed is not noticed. The explicit length keeps zero
// bytes inside the string instead of ending it there.
std::string DialogItemBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

const DialogTemplate* DimPageTemplate()
{
    // The template is static because pages are given its address and use it after this function
    // returns. The flag lets the first call describe the two edits and later calls reuse them.
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 200, 120, u"Dims");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 80, 12,
               kDimWidthId, u"");
        t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 30, 80, 12,
               kDimMaterialId, u"");
    }
    return &t;
}

// An entry page in the small form the dialog's page source gives: the
// pattern's first dim and the item's material of the working item.
class DimEntryPage : public PropertyPage
{
public:
    // The page takes the address of the dialog's working item, not of the item under test, so the
    // edits below can never write to the original.
    DimEntryPage(ItemPropertyPages& dialog, int32_t kindIn)
        : PropertyPage(&dialog, DimPageTemplate(), u"Dims", nullptr), kind(kindIn),
          item(&dialog.WorkingItem())
    {
    }
    LRESULT SetUpControls(const WinMessage&) override
    {
        // An item without a pattern, or with a pattern that has no first dim, leaves the width
        // edit unbound. Several tests open the dialog on such an item, so both checks are needed.
        if (item->pattern && item->pattern->GetDim(0))
            new RealEdit(this, kDimWidthId, &item->pattern->GetDim(0)->value, 0, 3, 0, 0, 0);
        new IntEdit(this, kDimMaterialId, &item->material, 0, 0);
        // Comes after both edits are attached, because only attached controls have a field to load
        // from.
        LoadControls();
        return 0;
    }
    // The number the dialog asked for, or a negative one for pages that are not asked for by kind:
    // -1 for options, -2 for the multiple-item page.
    int32_t kind;
    // Points into the dialog, so the page must not be used once the dialog is gone.
    ItemStruct* item;
};

// Gives a DimEntryPage for each request and records the requests and the write-back calls in
// order, which lets a test check the sequence without the production entry pages.
class TestPageSource : public ItemPropertyPageSource
{
public:
    PropertyPage* MakeEntryPage(ItemPropertyPages& dialog, int32_t kind, int32_t) override
    {
        made.push_back(kind);
        return new DimEntryPage(dialog, kind);
    }
    PropertyPage* MakeOptionsPage(ItemPropertyPages& dialog, const VokText&) override
    {
        optionsMade = true;
        return new DimEntryPage(dialog, -1);
    }
    int32_t ApplyMaterials(PropertyPage* page, Window*) override
    {
        // The unchecked cast holds because both Make methods above return a DimEntryPage, as does
        // the one MultiPageSource adds. A new kind of page here would need a checked cast.
        applied.push_back(static_cast<DimEntryPage*>(page)->kind);
        return applyAnswer;
    }
    // Grows over the life of the fixture, so a test that builds several dialogs clears it between
    // them.
    std::vector<int32_t> made;
    std::vector<int32_t> applied;
    bool optionsMade = false;
    // Zero plays a page that refuses the write-back; the dialog then stops and ApplyToItems
    // returns 0.
    int32_t applyAnswer = 1;
};

// A database of the test's own in use while it lives.
class ScopedDatabase
{
public:
    // The earlier override is read in the initialiser, before the body replaces it.
    ScopedDatabase() : previous(VokDatabase::GetCurrentOverride())
    {
        VokDatabase::RegisterStoredClasses();
        database.InitDefaults();
        VokDatabase::SetCurrent(&database);
    }
    // Runs before the database member is destroyed, so the current pointer never refers to a dead
    // database.
    ~ScopedDatabase() { VokDatabase::SetCurrent(previous); }
    VokDatabase database;

private:
    VokDatabase* previous;
};

// The message handler is a free function without a context argument, so its answer and its count
// live here. SetUp resets both for each test.
int32_t gDialogAnswer = IDYES;
int gDialogQuestions = 0;

int32_t DialogAnsweringBox(const UiMessageRequest& request)
{
    // The low four bits of the flags hold the button set, the higher ones icon and default button.
    // MB_YESNO with a question icon is 0x24, and 0x24 & 0xF gives 4, which is MB_YESNO again.
    // Boxes with other buttons are answered OK and not counted.
    if ((request.flags & 0xF) == MB_YESNO || (request.flags & 0xF) == MB_YESNOCANCEL) {
        ++gDialogQuestions;
        return gDialogAnswer;
    }
    return IDOK;
}

int KindOf(PropertyPage* page)
{
    DimEntryPage* entry = dynamic_cast<DimEntryPage*>(page);
    return entry ? entry->kind : -100;
}

// Holds one item and the global hooks the dialog needs. The item is a member, so it is constructed
// before SetUp and destroyed after TearDown has deleted the application.
class ItemPropertyDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        RegisterItemClasses();
        RegisterProbe();
        previousBox = SetUiMessageHandler(&DialogAnsweringBox);
        gDialogAnswer = IDYES;
        gDialogQuestions = 0;
        // The dialog class keeps this pointer globally and not per dialog. It therefore has to be
        // installed before a dialog is built, and a test that wants the built-in pages replaces it
        // with null.
        ItemPropertyPages::SetPageSource(&source);
        item.description = u"Duct";
    }
    void TearDown() override
    {
        // The source is a member of the fixture, so the global pointer has to be cleared before
        // the fixture goes.
        ItemPropertyPages::SetPageSource(nullptr);
        SetUiMessageHandler(previousBox);
        delete app;
    }

    // A catalogue item of the probe pattern, developed.
    void MakeDevelopedItem()
    {
        // The probe is tied to the item before UpdateItem runs, since that call develops the item
        // from its pattern. The assertions here leave only this helper on failure; the calling
        // test goes on.
        ProbeStraight* probe = new ProbeStraight(866);
        probe->SetItem(&item);
        item.pattern = probe;
        item.catalogue = 1;
        item.material = 1;
        item.gauge = 1;
        ASSERT_TRUE(item.UpdateItem(false, 0));
        ASSERT_GT(item.storedParts.Count(), 0);
    }

    static double PartWidth(const ItemStruct& item)
    {
        // Redevelopment adds parts behind the earlier ones, so the last entry is the current one.
        // The result -1 stands for no part and cannot be mistaken for a width.
        const int32_t n = item.storedParts.Count();
        const StoredPart* stored = n ? item.storedParts.Items()[n - 1] : nullptr;
        if (!stored || !stored->part)
            return -1;
        Box2D b;
        stored->part->GetBounds(b, Part::CutProfile);
        return b.Width();
    }

    void RunDialog(ItemPropertyPages& dialog, bool ok,
                   const std::function<void(ItemPropertyPages&)>& edit)
    {
        // Run does not return until the dialog closes, so the edit and the closing click are
        // queued first and carried out from inside the modal loop. The callback therefore sees
        // live page windows.
        ModalSteps steps({[&] {
            edit(dialog);
            ModalSteps::Click(dialog.Handle(), ok ? IDOK : IDCANCEL);
        }});
        dialog.Run(true);
        // Fails the test if the dialog had to be ended by the helper and not by the click above.
        EXPECT_FALSE(steps.Rescued());
    }

    Application* app = nullptr;
    UiMessageHandler previousBox = nullptr;
    TestPageSource source;
    ItemStruct item;
};

} // namespace

TEST_F(ItemPropertyDialogTest, PagesFollowTheCaseAndTheItemInTheirOrder)
{
    // Full case: entry pages 1, 5, 3, then general, options, info, flow.
    {
        // A non-zero flags value replaces the defaults that 0 stands for, so the quantity page
        // stays out of this first dialog.
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0x8000, u"", 0, 0, 0);
        // The order of creation is also the page order: kind 1 becomes page 0, kind 5 page 1 and
        // kind 3 page 2.
        EXPECT_EQ((std::vector<int32_t>{1, 5, 3}), source.made);
        ASSERT_EQ(7, dialog.GetPageCount());
        EXPECT_EQ(1, KindOf(dialog.GetPage(0)));
        EXPECT_EQ(dialog.ItemPage(), dialog.GetPage(0));
        EXPECT_EQ(dialog.DesignPage(), dialog.GetPage(1));
        EXPECT_EQ(dialog.ExtraPage(), dialog.GetPage(2));
        EXPECT_EQ(dialog.GeneralPage(), dialog.GetPage(3));
        EXPECT_EQ(dialog.OptionsPage(), dialog.GetPage(4));
        EXPECT_EQ(dialog.InfoPage(), dialog.GetPage(5));
        EXPECT_EQ(static_cast<PropertyPage*>(dialog.FlowPage()), dialog.GetPage(6));
    }
    // Flags bit 2 (in the defaults) adds the quantity page; parts add the
    // developments page.
    source.made.clear();
    // The entry carries no actual part. That is enough, because the developments page depends on
    // the item having stored parts and not on what is in them.
    item.storedParts.InsertAt(new StoredPart(&item, nullptr, 0, 0, 0, 1, 1, 0), -1);
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        EXPECT_EQ((std::vector<int32_t>{1, 5, 3, 4}), source.made);
        // The seven pages from before plus two: quantity at index 3, after the entry pages, and
        // developments at index 7, which follows the info page.
        ASSERT_EQ(9, dialog.GetPageCount());
        EXPECT_EQ(4, KindOf(dialog.GetPage(3)));
        EXPECT_EQ(static_cast<PropertyPage*>(dialog.DevelopmentsPage()), dialog.GetPage(7));
    }
    // Set-up case: general first with its own caption, then options, entry
    // 6, 3 and 4, and the flow page; no info, connectors or developments.
    source.made.clear();
    // The stored part from the previous step stays and a connector is added, so the missing
    // developments and connectors pages below are due to the set-up case and not to an item with
    // nothing to show.
    ProbeStraight* probe = new ProbeStraight(866);
    probe->SetItem(&item);
    item.pattern = probe;
    item.AddConnector(1, u"Slip", 0);
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        EXPECT_EQ((std::vector<int32_t>{6, 3, 4}), source.made);
        ASSERT_EQ(6, dialog.GetPageCount());
        EXPECT_EQ(dialog.GeneralPage(), dialog.GetPage(0));
        EXPECT_EQ(dialog.OptionsPage(), dialog.GetPage(1));
        EXPECT_EQ(dialog.ItemPage(), dialog.GetPage(2));
        EXPECT_EQ(nullptr, dialog.InfoPage());
        EXPECT_EQ(nullptr, dialog.DevelopmentsPage());
        EXPECT_EQ(nullptr, dialog.ConnectionsPage());
    }
}

TEST_F(ItemPropertyDialogTest, StartRoleChoosesTheFirstPageShown)
{
    // One row per dialog: whether the item has a pattern that puts it in the set-up case, the
    // start role passed in, and the page index expected on opening.
    struct Case
    {
        bool setUp;
        int32_t role;
        int32_t shown;
    };
    // In the full case the role picks the entry page of that kind: role 3 gives index 2 because
    // the pages run 1, 5, 3. Role 9 matches no page and falls back to index 0. In the set-up case
    // general and options come first, so role 1 opens options at index 1, role 3 the entry page at
    // index 2, and role 5 falls back to general.
    const Case cases[] = {
        {false, 0, 0}, {false, 1, 0}, {false, 3, 2}, {false, 5, 1}, {false, 9, 0},
        {true, 1, 1},  {true, 3, 2},  {true, 5, 0},
    };
    for (const Case& c : cases) {
        ItemStruct one;
        if (c.setUp) {
            ProbeStraight* probe = new ProbeStraight(866);
            probe->SetItem(&one);
            one.pattern = probe;
        }
        ItemPropertyPages dialog(nullptr, &one, nullptr, 0, u"", 0, c.role, 0);
        // Stays -1 if the step never runs, which no row expects.
        int32_t shown = -1;
        ModalSteps steps({[&] {
            shown = dialog.GetCurrentIndex();
            ModalSteps::Click(dialog.Handle(), IDCANCEL);
        }});
        dialog.Run(true);
        EXPECT_EQ(c.shown, shown) << "set-up " << c.setUp << " role " << c.role;
    }
}

TEST_F(ItemPropertyDialogTest, DimChangedOnAPageReachesTheItemAndItsPartsOnlyAfterOk)
{
    MakeDevelopedItem();
    const double widthBefore = PartWidth(item);
    // The probe's own default width. It must differ from the 640 typed below, or the test could
    // not tell a write from no change.
    ASSERT_NEAR(500, widthBefore, 1e-6);
    const std::string before = DialogItemBytes(item);

    // Cancel: the item's stream is as it was, byte for byte.
    {
        // Both edits are changed before Cancel, so a value that leaked from either one would alter
        // the stream compared below.
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        RunDialog(dialog, false, [](ItemPropertyPages& d) {
            SetDlgItemTextW(d.ItemPage()->Handle(), kDimWidthId, u"640");
            SetDlgItemTextW(d.ItemPage()->Handle(), kDimMaterialId, u"2");
        });
        EXPECT_FALSE(dialog.AllPagesAccepted());
    }
    EXPECT_EQ(before, DialogItemBytes(item));
    EXPECT_TRUE(source.applied.empty());

    // OK with the redevelopment asked for: the dim and the parts follow.
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        RunDialog(dialog, true, [](ItemPropertyPages& d) {
            SetDlgItemTextW(d.ItemPage()->Handle(), kDimWidthId, u"640");
            SetDlgItemTextW(d.ItemPage()->Handle(), kDimMaterialId, u"2");
            // Forces the frame and all its child controls to paint now, so that the picture shows
            // the typed values.
            RedrawWindow(d.Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            VokTestWritePicture(d.Handle(), "item-property-dialog.png");
        });
        ASSERT_TRUE(dialog.AllPagesAccepted());
        // OK has been accepted and the item still has its old width of 500; only the working copy
        // holds 640 until the next line applies it.
        EXPECT_NEAR(500, item.pattern->GetDim(0)->value, 1e-9);
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    // Counts both dialogs. The cancelled one asked nothing, and width and material changed
    // together lead to a single question.
    EXPECT_EQ(1, gDialogQuestions);
    // The design page, then the item page and the extra page.
    EXPECT_EQ((std::vector<int32_t>{5, 1, 3}), source.applied);
    EXPECT_NEAR(640, item.pattern->GetDim(0)->value, 1e-9);
    EXPECT_EQ(2, item.material);
    // The probe keeps its earlier parts: the newest one is the new width.
    EXPECT_NEAR(640, PartWidth(item), 1e-6);
}

TEST_F(ItemPropertyDialogTest, AnswerNoOrARefusedEntryPageWritesNothing)
{
    MakeDevelopedItem();
    const std::string before = DialogItemBytes(item);
    gDialogAnswer = IDNO;
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        // The working copy is changed directly and the dialog never runs. ApplyToItems needs only
        // the constructed dialog, and it finds the changes by itself.
        dialog.WorkingItem().material = 3;
        dialog.WorkingItem().pattern->GetDim(0)->value = 700;
        // In this single-item form a No gives up the whole write-back, not just the redevelopment.
        // The multiple-item form differs: there the values are written even after a No.
        EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
    }
    EXPECT_EQ(before, DialogItemBytes(item));
    gDialogAnswer = IDYES;
    source.applyAnswer = 0;
    // Drops whatever the round answered with No may have recorded, so the list below belongs to
    // the refused round alone.
    source.applied.clear();
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        dialog.WorkingItem().description = u"Never";
        EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
        // The first refusal stops the write-back.
        EXPECT_EQ(std::vector<int32_t>{5}, source.applied);
    }
    EXPECT_EQ(before, DialogItemBytes(item));
}

TEST_F(ItemPropertyDialogTest, DesignFlowFormHasTheFlowPageAlone)
{
    // The design flow form brings its own flow page, so it works with no page source installed.
    ItemPropertyPages::SetPageSource(nullptr);
    // Sets up the flow record as well as the kind, so the next line can write through the pointer.
    item.SetFlowKind(1);
    item.flow->flow = 0.5;
    ItemPropertyPages dialog(nullptr, u"", &item);
    ASSERT_EQ(1, dialog.GetPageCount());
    EXPECT_EQ(static_cast<PropertyPage*>(dialog.FlowPage()), dialog.GetPage(0));
    RunDialog(dialog, true, [](ItemPropertyPages&) {});
    ASSERT_TRUE(dialog.AllPagesAccepted());
    ASSERT_NE(nullptr, dialog.GetWorkingItem().flow);
    // An exact comparison is right here: 0.5 has an exact binary form, and a trip through the page
    // without typing must not change it.
    EXPECT_EQ(0.5, dialog.GetWorkingItem().flow->flow);

    // A null item is accepted and gives a dialog without pages.
    ItemPropertyPages none(nullptr, u"", nullptr);
    EXPECT_EQ(0, none.GetPageCount());
}

// ---- the flow page ------------------------------------------------------------------------

namespace {

// A missing id gives a null window, which Windows reports as not enabled, so a control that does
// not exist reads as disabled.
bool ItemEnabled(PropertyPage* page, int id)
{
    return IsWindowEnabled(GetDlgItem(page->Handle(), id)) != FALSE;
}

bool ItemVisible(PropertyPage* page, int id)
{
    // Reads the control's own style bit. IsWindowVisible would also require each parent to be
    // visible and so mix the page's state into the answer.
    return (GetWindowLongW(GetDlgItem(page->Handle(), id), GWL_STYLE) & WS_VISIBLE) != 0;
}

void ChooseKind(PropertyPage* page, int kind)
{
    HWND combo = GetDlgItem(page->Handle(), EnterFlowInfo::IdFlowKind);
    // Windows sends no CBN_SELCHANGE when a program sets the selection, so the notification that a
    // user's choice would cause is sent by hand. The kind is used as the row index, which relies
    // on the combo listing the kinds in number order from 0.
    SendMessageW(combo, CB_SETCURSEL, kind, 0);
    SendMessageW(page->Handle(), WM_COMMAND,
                 MAKEWPARAM(EnterFlowInfo::IdFlowKind, CBN_SELCHANGE), LPARAM(combo));
}

void Click(PropertyPage* page, int id)
{
    // BM_CLICK presses the button as a user would, so its check mark changes and the page gets its
    // notification.
    SendMessageW(GetDlgItem(page->Handle(), id), BM_CLICK, 0, 0);
}

VokText ItemText(PropertyPage* page, int id)
{
    // Text longer than 127 characters would be cut, so this suits labels and short fields.
    char16_t text[128] = {};
    GetDlgItemTextW(page->Handle(), id, text, 128);
    return VokText(text);
}

// The probe with its length dim as the centre line.
class LengthProbe : public ProbeStraight
{
public:
    LengthProbe() : ProbeStraight(866) {}
    // The length of 1200 that the friction loss is worked out from comes through this override.
    double GetCentreLineLength() override { return GetDimValue(2); }
};

} // namespace

TEST_F(ItemPropertyDialogTest, FlowPageEnablesWhatTheSwitchesLeaveInUse)
{
    ItemPropertyPages::SetPageSource(nullptr);
    item.SetFlowKind(1);
    // Starts with the rules off and the loss typed in. Each click in the callback builds on the
    // state left by the one before, so their order matters.
    item.flow->useRule = 0;
    item.flow->basis = 1;
    item.flow->option = 1;
    ItemPropertyPages dialog(nullptr, u"", &item);
    RunDialog(dialog, true, [](ItemPropertyPages& d) {
        PropertyPage* page = d.FlowPage();
        // Typed loss as an equivalent length: its unit shows, its label says so.
        EXPECT_TRUE(ItemEnabled(page, EnterFlowInfo::IdLossValue));
        EXPECT_FALSE(ItemEnabled(page, EnterFlowInfo::IdRuleName));
        EXPECT_FALSE(ItemEnabled(page, EnterFlowInfo::IdPressureDrop));
        EXPECT_TRUE(ItemVisible(page, EnterFlowInfo::IdLengthUnit));
        // Compared with the text table and not with a literal, so the check survives a change of
        // wording or language.
        EXPECT_EQ(VokText(UiText(6537)), ItemText(page, EnterFlowInfo::IdLossLabel));
        // Rules on, chosen automatically: the list gives way to the rule text.
        Click(page, EnterFlowInfo::IdUseRule);
        EXPECT_TRUE(ItemEnabled(page, EnterFlowInfo::IdRuleText));
        EXPECT_FALSE(ItemVisible(page, EnterFlowInfo::IdRuleName));
        EXPECT_TRUE(ItemVisible(page, EnterFlowInfo::IdRuleText));
        EXPECT_FALSE(ItemEnabled(page, EnterFlowInfo::IdLossValue));
        // Not calculated: the pressure drop is typed.
        Click(page, EnterFlowInfo::IdCalculate);
        EXPECT_TRUE(ItemEnabled(page, EnterFlowInfo::IdPressureDrop));
        EXPECT_FALSE(ItemEnabled(page, EnterFlowInfo::IdUseRule));
        SetDlgItemTextW(page->Handle(), EnterFlowInfo::IdPressureDrop, u"12.5");
    });
    ASSERT_TRUE(dialog.AllPagesAccepted());
    const FlowInfo* flow = dialog.GetWorkingItem().flow;
    ASSERT_NE(nullptr, flow);
    EXPECT_EQ(0, flow->calculate);
    EXPECT_EQ(1, flow->useRule);
    EXPECT_DOUBLE_EQ(12.5, flow->loss);
    // Nothing reaches the item itself.
    EXPECT_EQ(0, item.flow->useRule);
}

TEST_F(ItemPropertyDialogTest, FlowKindWithoutFlowDisablesTheControlsAndDropsTheRecord)
{
    ItemPropertyPages::SetPageSource(nullptr);
    // Kind 2 carries a flow record and kind 3 does not. The test moves from one to the other so
    // that there is a record to drop.
    item.SetFlowKind(2);
    ItemPropertyPages dialog(nullptr, u"", &item);
    RunDialog(dialog, true, [](ItemPropertyPages& d) {
        PropertyPage* page = d.FlowPage();
        EXPECT_TRUE(ItemEnabled(page, EnterFlowInfo::IdCalculate));
        ChooseKind(page, 3);
        for (int id : {EnterFlowInfo::IdCalculate, EnterFlowInfo::IdUseRule,
                       EnterFlowInfo::IdRuleName, EnterFlowInfo::IdLossValue,
                       EnterFlowInfo::IdLossKind, EnterFlowInfo::IdPressureDrop})
            EXPECT_FALSE(ItemEnabled(page, id)) << id;
    });
    ASSERT_TRUE(dialog.AllPagesAccepted());
    EXPECT_EQ(3, dialog.GetWorkingItem().flowKind);
    EXPECT_EQ(nullptr, dialog.GetWorkingItem().flow);
    // Only the copy lost its record. The item's own must survive, which also shows that the two do
    // not share one.
    ASSERT_NE(nullptr, item.flow);
}

TEST_F(ItemPropertyDialogTest, FlowPageWorksTheDuctLossesOutByHand)
{
    // A round 300 duct 1200 long with 0.5 m3/s and a typed loss
    // coefficient of 0.4: velocity, fitting loss and friction loss.
    ScopedDatabase scoped;
    VokDatabase& database = scoped.database;
    ProbeStraight* probe = new ProbeStraight(866);
    probe->SetItem(&item);
    item.pattern = probe;
    item.catalogue = 1;
    probe->GetDim(0)->value = 300;
    probe->GetDim(1)->value = 300;
    ASSERT_TRUE(item.UpdateItem(false, 0));
    item.AddConnector(2, u"Slip", 0);
    item.connectors.At(0)->width = 300;
    item.connectors.At(0)->depth = 300;
    // End sizes are read from the connectors.
    bool local[LocalSettings::SettingCount] = {};
    // Only the entry for setting 7 is marked local, the one whose value is set two lines below;
    // the rest of the array stays false.
    local[7] = true;
    database.localSettings.SetLocalIds(local);
    database.localSettings.value7 = 1;
    item.SetFlowKind(1);
    item.flow->flow = 0.5;
    item.flow->useRule = 0;
    // Basis 0 takes the typed loss as a coefficient, where basis 1 in the test above takes it as
    // an equivalent length.
    item.flow->basis = 0;
    item.flow->coefficient = 0.4;
    ItemStruct* working = nullptr;
    EnterFlowInfo* page = nullptr;
    ItemPropertyPages::SetPageSource(nullptr);
    ItemPropertyPages dialog(nullptr, u"", &item);
    page = dialog.FlowPage();
    working = &dialog.GetWorkingItem();
    // The dialog made its copy from the plain probe, which does not report its length dim as the
    // centre line. The copy's pattern is deleted and replaced, and the new one is tied to the
    // working item and not to the original.
    delete working->pattern;
    LengthProbe* measured = new LengthProbe();
    measured->SetItem(working);
    working->pattern = measured;
    // The page worked out its figures from the pattern that has just been replaced, so they have
    // to be redone before they are compared.
    page->Recalculate();

    double width = 0, depth = 0;
    working->GetEndSize(0, width, depth);
    // The width is used below to get an area that 0.5 is divided by, so zero must stop the test
    // here.
    ASSERT_GT(width, 0);
    FlowCalc calc(0.15, 1.204, 0.0000151, 0);
    if (VokDatabase::Get())
        calc.SetUpForItem(working, nullptr);
    calc.SetDiameter(width, 0x20000000);
    calc.SetFlow(0.5, 0x20080000);
    calc.SolveFromFlowAndDiameter();
    const double v = calc.GetVelocitySI();
    // The width is in millimetres: 300 gives a radius of 0.15 m and an area of about 0.0707 m2, so
    // 0.5 m3/s flows at about 7.07 m/s.
    const double area = 3.14159265358979 * std::pow(width / 1000 / 2, 2);
    EXPECT_NEAR(0.5 / area, v, 1e-6);
    // Read back from the calculator and not repeated as a literal, so the check uses the density
    // in force after the set-up for the item.
    const double rho = calc.GetDensity();
    const double g = calc.GetPressureGradient(0x20070000);
    // Velocity pressure times the coefficient. At 7.07 m/s and a density of 1.204 that is about
    // 30.1 * 0.4, or roughly 12 Pa.
    EXPECT_NEAR(v * v * rho * 0.5 * 0.4, page->GetFittingLoss(), 1e-9);
    const double length = working->pattern->GetItemCentreLineLength();
    EXPECT_NEAR(1200, length, 1e-9);
    // Without this a gradient of zero would let the friction check below pass with nothing
    // calculated.
    EXPECT_GT(g, 0);
    // The gradient is per metre and the length in millimetres, so 1200 counts as 1.2.
    EXPECT_NEAR(length / 1000 * g, page->GetFrictionLoss(), 1e-9);
    EXPECT_NEAR(v, page->GetFlow().value2, 1e-9);
    EXPECT_NEAR(page->GetFittingLoss() + page->GetFrictionLoss(), page->GetFlow().loss, 1e-9);
}

// ---- the general page ---------------------------------------------------------------------

namespace {

std::vector<std::pair<VokText, intptr_t>> ComboEntries(HWND combo)
{
    std::vector<std::pair<VokText, intptr_t>> entries;
    // A failed CB_GETCOUNT gives -1, the loop does not run and the result is empty.
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT takes no buffer size, so entries have to stay below 128 characters here.
        char16_t text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, LPARAM(text));
        entries.push_back({VokText(text), intptr_t(SendMessageW(combo, CB_GETITEMDATA, i, 0))});
    }
    return entries;
}

} // namespace

TEST_F(ItemPropertyDialogTest, GeneralPageOffersExtraOverOnlyForAnItemFileInThatMode)
{
    ItemPropertyPages::SetPageSource(nullptr);
    struct Case
    {
        const char16_t* path;
        int32_t mode;
        bool costedByLength;
        std::vector<intptr_t> values;
        bool enabled;
    };
    // The combo is enabled only when there is an item file path and the mode is 0x10; the first
    // two rows each lack one of them. The values are the item data of the entries, so the last row
    // shows value 1 taken out while 2 keeps its number.
    const Case cases[] = {
        {u"", 0x10, false, {0, 1, 2}, false},
        {u"C:/items/a.ITM", 0, false, {0, 1, 2}, false},
        {u"C:/items/a.ITM", 0x10, false, {0, 1, 2}, true},
        // A straight priced by length is never priced as an extra over.
        {u"C:/items/a.ITM", 0x10, true, {0, 2}, true},
    };
    for (const Case& c : cases) {
        ItemStruct one;
        ProbeStraight* probe = new ProbeStraight(866);
        probe->SetItem(&one);
        one.pattern = probe;
        one.catalogue = 1;
        one.cost.lengthCosted = c.costedByLength ? 1 : 0;
        ItemPropertyPages dialog(nullptr, &one, nullptr, 0, c.path, 0, 0, c.mode);
        std::vector<intptr_t> values;
        bool enabled = false;
        RunDialog(dialog, false, [&](ItemPropertyPages& d) {
            ItemPropertyGeneral* general = d.GeneralPage();
            // Brings the general page to the front, wherever it stands in the page order, before
            // its combo is read.
            d.SelectPage(d.IndexOfPage(general), true);
            HWND combo = GetDlgItem(general->Handle(), ItemPropertyGeneral::IdExtraOver);
            for (const auto& entry : ComboEntries(combo))
                values.push_back(entry.second);
            // Copied out while the dialog is open, since the window no longer exists after
            // RunDialog returns.
            enabled = IsWindowEnabled(combo) != FALSE;
        });
        EXPECT_EQ(c.values, values) << "mode " << c.mode << " length " << c.costedByLength;
        EXPECT_EQ(c.enabled, enabled) << "mode " << c.mode;
    }
}

TEST_F(ItemPropertyDialogTest, GeneralPageNotesOfferTheDatabaseNotesAndTakeATypedOne)
{
    ItemPropertyPages::SetPageSource(nullptr);
    ScopedDatabase scoped;
    NotesInfo notes;
    notes.Add(VokText(u"Fit on site"));
    notes.Add(VokText(u"Paint red"));
    scoped.database.notes = &notes;
    // Takes the notes away from the database again, even when an assertion leaves the test early.
    // It is declared last and so destroyed first, before the notes and the database, which would
    // otherwise be left with a pointer to a dead object.
    struct Forget
    {
        VokDatabase& db;
        ~Forget() { db.notes = nullptr; }
    } forget{scoped.database};
    // The second of the two database notes, so that finding it shown proves the item's note was
    // loaded and not just the first entry.
    item.notes = u"Paint red";
    {
        ItemPropertyPages dialog(nullptr, &item, nullptr, 0, u"", 0, 0, 0);
        std::vector<std::pair<VokText, intptr_t>> entries;
        VokText shown;
        RunDialog(dialog, true, [&](ItemPropertyPages& d) {
            HWND combo = GetDlgItem(d.GeneralPage()->Handle(), ItemPropertyGeneral::IdNotes);
            entries = ComboEntries(combo);
            char16_t text[64] = {};
            GetWindowTextW(combo, text, 64);
            shown = text;
            // The new text is not in the list, which checks that the combo takes free text and not
            // only its entries.
            SetWindowTextW(combo, u"Lag with wool");
        });
        ASSERT_EQ(2u, entries.size());
        EXPECT_EQ(VokText(u"Fit on site"), entries[0].first);
        EXPECT_EQ(VokText(u"Paint red"), shown);
        ASSERT_TRUE(dialog.AllPagesAccepted());
        EXPECT_EQ(1, dialog.ApplyToItems(nullptr));
    }
    EXPECT_EQ(VokText(u"Lag with wool"), item.notes);
}

// ---- the multiple-item form ---------------------------------------------------------------

namespace {

// Adds the entry page of the multiple-item form and notes how many cut types came with the
// request. A count of -1 means that the page was never asked for.
class MultiPageSource : public TestPageSource
{
public:
    PropertyPage* MakeMultiEntryPage(ItemPropertyPages& dialog, const DynArray<int32_t>& cutTypes,
                                     int32_t) override
    {
        presets = cutTypes.Count();
        return new DimEntryPage(dialog, -2);
    }
    int32_t presets = -1;
};

} // namespace

// Two items with equal values, so that a test creates a difference just by changing one field of
// one of them.
class ItemMultiPropertyTest : public ItemPropertyDialogTest
{
protected:
    void SetUp() override
    {
        // The base class installs its own source, so it has to run first for the next line to
        // replace it. Its TearDown clears whichever source is in place.
        ItemPropertyDialogTest::SetUp();
        ItemPropertyPages::SetPageSource(&multiSource);
        for (ItemStruct* one : {&a, &b}) {
            ProbeStraight* probe = new ProbeStraight(866);
            probe->SetItem(one);
            one->pattern = probe;
            one->catalogue = 1;
            one->material = 1;
            one->gauge = 1;
            one->quantity = 2;
            one->notes = u"Same";
        }
        // Index -1 appends, so a comes before b. The order matters in merge mode, where the first
        // item's property list sets the order.
        list.InsertAt(&a, -1);
        list.InsertAt(&b, -1);
    }

    MultiPageSource multiSource;
    ItemStruct a;
    ItemStruct b;
    // Holds the addresses of the two members above, so it must never delete its entries.
    DynPtrArray<ItemStruct> list{false};
};

TEST_F(ItemMultiPropertyTest, OneItemIsCopiedWholeAndWrittenBackWhole)
{
    DynPtrArray<ItemStruct> one(false);
    one.InsertAt(&a, -1);
    a.section = 4;
    ItemPropertyPages dialog(nullptr, one, 0, 0, 0);
    EXPECT_EQ(4, dialog.WorkingItem().section);
    // A single item brings no cut types with it; the two-item test below gets nine.
    EXPECT_EQ(0, multiSource.presets);
    ASSERT_NE(nullptr, dialog.MultiPage());
    // Nothing gathered: every offered property stays common.
    for (int32_t i = 0; i < dialog.GetPropertyCount(); ++i)
        EXPECT_EQ(1, dialog.GetProperty(i)->common);
    dialog.WorkingItem().description = u"Whole";
    dialog.WorkingItem().section = 7;
    // Here 0 does not mean refused: the two checks that follow find the values written. In this
    // form the result cannot tell a write from no write, unlike the single-item form, which
    // returns 1 on success.
    EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
    EXPECT_EQ(VokText(u"Whole"), a.description);
    EXPECT_EQ(7, a.section);
    EXPECT_EQ(0, gDialogQuestions);
}

TEST_F(ItemMultiPropertyTest, ValuesTheItemsShareAreOfferedAndDifferencesLeaveMarkers)
{
    a.section = 3;
    b.section = 5;
    b.quantity = 6;
    ItemPropertyPages dialog(nullptr, list, 0, 0, 0);
    ASSERT_NE(nullptr, dialog.MultiPage());
    EXPECT_EQ(9, multiSource.presets);
    ItemStruct& w = dialog.WorkingItem();
    EXPECT_EQ(1, w.material);
    EXPECT_EQ(VokText(u"Same"), w.notes);
    // Where the items disagree, the copy holds this marker and no real value. On writing back, a
    // field that still has it is skipped, so each item keeps its own.
    EXPECT_EQ(ItemPropertyPages::KeepIndex, w.section);
    EXPECT_EQ(ItemPropertyPages::KeepIndex, w.quantity);
    ASSERT_NE(nullptr, dialog.FindProperty(29));
    EXPECT_EQ(0, dialog.FindProperty(29)->common);
    EXPECT_EQ(0, dialog.FindProperty(229)->common);
    EXPECT_EQ(1, dialog.FindProperty(8)->common);
    // The quantity page is not offered for different quantities.
    EXPECT_EQ(0, dialog.GetFlags() & ItemPropertyPages::FlagQuantityPage);
    EXPECT_EQ(nullptr, dialog.FindProperty(17));
    // The working copy stands for several items, so its file name is replaced by their number and
    // a word from the text table.
    VokText count;
    count.Format(u"%i %s", 2, UiText(808));
    EXPECT_EQ(count, w.fileName);

    // Untouched, the disagreeing section and quantity stay each item's own.
    EXPECT_EQ(0, dialog.ApplyToItems(nullptr));
    EXPECT_EQ(3, a.section);
    EXPECT_EQ(5, b.section);
    EXPECT_EQ(2, a.quantity);
    EXPECT_EQ(6, b.quantity);
    EXPECT_EQ(0, gDialogQuestions);
}

TEST_F(ItemMultiPropertyTest, ASharedQuantityIsRemembered)
{
    // Asks for the quantity page by its flag. It stays in the flags because both items have the
    // quantity 2 from SetUp.
    ItemPropertyPages dialog(nullptr, list, 0x4, 0, 0);
    EXPECT_EQ(2, dialog.GetSharedQuantity());
    EXPECT_EQ(2, dialog.WorkingItem().quantity);
    EXPECT_NE(0, dialog.GetFlags() & ItemPropertyPages::FlagQuantityPage);
}

TEST_F(ItemMultiPropertyTest, TextsAreWrittenWhenCommonOrSet)
{
    struct Case
    {
        const char16_t* notesB;
        const char16_t* typed;
        const char16_t* wantA;
        const char16_t* wantB;
    };
    // Whether an empty text counts as a change depends on whether the items agreed when the dialog
    // was built. Agreed and now empty means cleared; different and empty means untouched.
    const Case cases[] = {
        // A common text cleared by the user is cleared everywhere.
        {u"Same", u"", u"", u""},
        // A differing text left empty keeps each item's own.
        {u"Other", u"", u"Same", u"Other"},
        // A typed text goes to every item.
        {u"Other", u"New", u"New", u"New"},
    };
    for (const Case& c : cases) {
        // Each round writes to both items, for example the first leaves both notes empty, so the
        // starting texts are set again. The dialog comes after them because it compares the items
        // when it is constructed.
        a.notes = u"Same";
        b.notes = c.notesB;
        ItemPropertyPages dialog(nullptr, list, 0, 0, 0);
        dialog.WorkingItem().notes = c.typed;
        dialog.ApplyToItems(nullptr);
        EXPECT_EQ(VokText(c.wantA), a.notes) << "b " << VokTestNarrow(c.notesB);
        EXPECT_EQ(VokText(c.wantB), b.notes) << "b " << VokTestNarrow(c.notesB);
    }
    // Texts alone redevelop nothing and ask nothing.
    EXPECT_EQ(0, gDialogQuestions);
}

TEST_F(ItemMultiPropertyTest, ChangesTheDevelopmentsDependOnAskToRedevelop)
{
    // Both items need developments first; without them there would be nothing to redevelop.
    ASSERT_TRUE(a.UpdateItem(false, 0));
    ASSERT_TRUE(b.UpdateItem(false, 0));
    const int32_t partsA = a.storedParts.Count();
    // No: the gauge lock is written, nothing is redeveloped.
    gDialogAnswer = IDNO;
    {
        ItemPropertyPages dialog(nullptr, list, 0, 0, 0);
        // A No in this form holds back only the redevelopment, while the value still goes to both
        // items. In the single-item form a No writes nothing at all.
        dialog.WorkingItem().gaugeLock = 1;
        dialog.ApplyToItems(nullptr);
    }
    // One question covers the whole selection, not one for each item.
    EXPECT_EQ(1, gDialogQuestions);
    EXPECT_EQ(1, a.gaugeLock);
    EXPECT_EQ(1, b.gaugeLock);
    EXPECT_EQ(partsA, a.storedParts.Count());
    // Yes: a new material redevelops both items.
    gDialogAnswer = IDYES;
    {
        ItemPropertyPages dialog(nullptr, list, 0, 0, 0);
        dialog.WorkingItem().material = 2;
        dialog.ApplyToItems(nullptr);
    }
    EXPECT_EQ(2, gDialogQuestions);
    EXPECT_EQ(2, a.material);
    EXPECT_EQ(2, b.material);
    EXPECT_GT(a.storedParts.Count(), partsA);
    // In merge mode nothing is offered for redevelopment.
    {
        // The lock goes from 1 back to 0, a change that asked in the first round, so the unchanged
        // count of 2 is due to merge mode alone.
        ItemPropertyPages dialog(nullptr, list, 0, 0, 0x10000);
        dialog.WorkingItem().gaugeLock = 0;
        dialog.ApplyToItems(nullptr);
    }
    EXPECT_EQ(2, gDialogQuestions);
}

TEST_F(ItemMultiPropertyTest, MergeModeOffersWhatEveryItemsOwnListHas)
{
    // The two lists share 8, 27 and 229 but in a different order, and 5190 is in the first only.
    // The result keeps the first item's order and leaves 5190 out.
    for (int32_t id : {8, 27, 229, 5190})
        a.customTakeOff.InsertAt(CustomTakeOffInfo(id, -1), -1);
    for (int32_t id : {27, 229, 8})
        b.customTakeOff.InsertAt(CustomTakeOffInfo(id, -1), -1);
    a.AddConnector(2, u"Slip", 0);
    b.AddConnector(2, u"Slip", 0);
    ItemPropertyPages dialog(nullptr, list, 0, 0, 0x10000);
    ASSERT_TRUE(dialog.IsMergeMode());
    ASSERT_EQ(3, dialog.GetPropertyCount());
    EXPECT_EQ(8, dialog.GetProperty(0)->fieldId);
    EXPECT_EQ(27, dialog.GetProperty(1)->fieldId);
    EXPECT_EQ(229, dialog.GetProperty(2)->fieldId);
    // Only round first ends: the depth is not offered.
    EXPECT_EQ(0, dialog.FindProperty(27)->included);
    ASSERT_EQ(3, dialog.GetSharedSizes().Count());
    // The largest 32-bit signed integer fills the slot as a marker; it is not a size.
    EXPECT_EQ(2147483647.0, dialog.GetSharedSizes().At(1));
    // The entry page shows the offered properties only.
    EXPECT_EQ(2, dialog.WorkingItem().customTakeOff.Count());
}

TEST_F(ItemMultiPropertyTest, AnEmptySelectionOrPropertyListHasNoPage)
{
    DynPtrArray<ItemStruct> none(false);
    ItemPropertyPages empty(nullptr, none, 0, 0, 0);
    // No items and no common properties both end in a dialog without pages, so a caller can test
    // the page count before showing it.
    EXPECT_EQ(0, empty.GetPageCount());
    EXPECT_EQ(0, empty.ApplyToItems(nullptr));
    // Merge mode over items whose lists share nothing.
    a.customTakeOff.InsertAt(CustomTakeOffInfo(8, -1), -1);
    b.customTakeOff.InsertAt(CustomTakeOffInfo(229, -1), -1);
    ItemPropertyPages disjoint(nullptr, list, 0, 0, 0x10000);
    EXPECT_EQ(0, disjoint.GetPropertyCount());
    EXPECT_EQ(0, disjoint.GetPageCount());
}

TEST_F(ItemPropertyDialogTest, APictureFileThatDoesNotLoadCountsAsNoPicture)
{
    ItemPropertyPages::SetPageSource(nullptr);
    VokTestFolder folder("itempicture_bad");
    ASSERT_TRUE(folder.Made());
    // Only the path is needed: the item file is never written. The picture is looked for next to
    // it under the same base name, hence elbow.bmp below.
    const VokText itemPath(folder.Path(u"elbow.itm").c_str());
    {
        VokFile file(VokText(folder.Path(u"elbow.bmp").c_str()).CStr());
        ASSERT_TRUE(file.Open(VokFile::ModeWrite));
        // Writes the 12 characters without a terminating zero. The file exists and can be read but
        // has no bitmap header, so it is the loading that fails and not the search for the file.
        file.Write("not a bitmap", 12);
        // Closed before the dialog is built, so the write is finished and the file is free to be
        // opened.
        ASSERT_TRUE(file.Close());
    }
    ItemPropertyPages dialog(nullptr, &item, nullptr, 0, itemPath.CStr(), 0, 0, 0);
    VokText header;
    RunDialog(dialog, false, [&](ItemPropertyPages& d) {
        char16_t text[200] = {};
        GetDlgItemTextW(d.GeneralPage()->Handle(), ItemPropertyGeneral::IdHeader, text, 200);
        header = text;
    });
    EXPECT_EQ(VokText(UiText(2368)), header);
}
