// The grid-system dialog and its component editor driven as a user would:
// rows chosen in the list, bar commands and keys posted, fields typed.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/menus/ToolBar.h"
#include "gui/menus/ToolBarPart.h"
#include "gui/tests/ModalSteps.h"
#include "persist/StoreArchive.h"
#include "testing/VokTestPicture.h"
#include "testing/patternbench/PatternBench.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPropertiesDlg.h"
#include "views/zones/EditComponentsView.h"
#include "views/zones/GridSystemDlg.h"
#include "views/zones/ZoneClasses.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

// Writes the whole system through the archive into memory and returns the raw bytes, so one
// comparison of two results covers the fields it stores, placements and mappings included. The
// explicit length keeps zero bytes in the data from cutting the string short.
std::string Bytes(ZoneGridSystemInfo& system)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&system, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

void SetText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<const WCHAR*>(text));
}

void Choose(HWND dialog, int id, int index)
{
    // CB_SETCURSEL changes the choice without notifying the parent, so CBN_SELCHANGE is sent by
    // hand afterwards. Without it the dialog would not react as it does to a user's choice.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, WPARAM(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Keys typed into a combo box's field.
void TypeInto(HWND combo, const char16_t* text)
{
    // Only a combo box with an editable field has this child window. The assertion below leaves
    // just this helper, not the step that called it.
    HWND edit = FindWindowExW(combo, nullptr, u"Edit", nullptr);
    ASSERT_NE(nullptr, edit);
    SetFocus(edit);
    // Selects all the old text so that the first character replaces it. Otherwise "24" would be
    // inserted into the value already there.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (const char16_t* c = text; *c; ++c)
        SendMessageW(edit, WM_CHAR, WPARAM(*c), 1);
}

// Selects exactly the rows, as clicks with Ctrl would.
void SelectRows(HWND dialog, std::initializer_list<int> rows)
{
    HWND list = GetDlgItem(dialog, GridSystemDlg::IdList);
    // Index -1 addresses every row, so the old selection is cleared first and an empty list of
    // rows leaves nothing selected. With several rows the focus ends on the last one named.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : rows)
        ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A bar button's command as the bar sends it; posted, since it may open a
// dialog of its own.
void PostBarCommand(HWND dialog, int id)
{
    // A sent message would return only after the dialog it opens has closed, and the step would be
    // stuck. Posting lets the step end, so that the next one can run with that dialog open.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Recognises the dialog by a control id instead of its title, so it does not depend on the texts
// in use. It also serves as the wait condition, where null means not shown yet.
HWND GridShown()
{
    return ModalSteps::FindDialogWithItem(GridSystemDlg::IdTrimStyle);
}

HWND EditorShown()
{
    return ModalSteps::FindDialogWithItem(ComponentPropertiesDlg::IdRotationZ);
}

// A missing bar or a missing command also reads as disabled, so only a result of true shows that
// the button exists.
bool BarEnabled(GridSystemDlg& dialog, int id)
{
    ToolBarPart* part = dialog.Bar() ? dialog.Bar()->FindCommand(id) : nullptr;
    return part && part->IsEnabled();
}

// Texts of all message boxes asked for since the fixture was built, each closed by "|". These are
// globals because the handler is a plain function with no context of its own.
std::u16string g_boxes;
int32_t g_answer = IDYES;

// Stands in for the message box: it notes the text and answers at once, so no window opens. A null
// text still adds the separator, which means an empty g_boxes proves that nothing was asked.
int32_t RecordBox(const UiMessageRequest& request)
{
    g_boxes += request.text ? request.text : u"";
    g_boxes += u"|";
    return g_answer;
}

struct GridSystemFixture
{
    // The test texts are installed in the initialiser of the first member, hence before the
    // database and the system are constructed.
    GridSystemFixture() : previous(SetUiTextSource(DatabaseTestTexts))
    {
        // An application is created only if none exists. When one does, app stays null and the
        // destructor leaves the existing instance alone.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        previousBoxes = SetUiMessageHandler(&RecordBox);
        // The globals outlive the fixture, so each new one starts them afresh. A test that wants
        // another answer must set g_answer after constructing its fixture.
        g_boxes.clear();
        g_answer = IDYES;
        RegisterZoneClasses();
        // The standard mappings and the two user mappings below make up the seven rows the tests
        // count. Ids 0 and 4 are standard, 7 and 8 are not.
        ZoneGridComponents::AddStandardMappings(&system);
        ComponentMapping light(7, ComponentMapping::RoleOther, u"Light panel", 0, 0, u"Lights",
                               u"LP");
        light.size1 = 300;
        system.AddOrReplaceMapping(light, 0);
        system.AddOrReplaceMapping(
            ComponentMapping(8, ComponentMapping::RoleOther, u"Grille", 0, 0, nullptr, nullptr), 0);
        // One placement each for ids 7, 8 and 4: deleting mapping 7 must leave two of the three,
        // clearing must leave none.
        system.placements.InsertAt(ComponentPlacement(7, Point2D(300, 300), Point2D(1, 0)), -1);
        system.placements.InsertAt(ComponentPlacement(8, Point2D(900, 300), Point2D(1, 0)), -1);
        system.placements.InsertAt(ComponentPlacement(4, Point2D(900, 900), Point2D(1, 0)), -1);
        system.tileGap = 2;
    }
    ~GridSystemFixture()
    {
        SetUiTextSource(previous);
        SetUiMessageHandler(previousBoxes);
        // Runs while system and database still exist, since members are destroyed after this body.
        // The instance pointer is reset first so that it never refers to an application being
        // deleted.
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    UiTextSource previous;
    UiMessageHandler previousBoxes = nullptr;
    BenchDatabase database;
    Application* app = nullptr;
    ZoneGridSystemInfo system;
};

} // namespace

TEST(GridSystemDlgTest, RowsAreGroupedByRoleAndShowTheirSizes)
{
    GridSystemFixture f;
    GridSystemDlg dialog(nullptr, &f.system, nullptr);
    // Run blocks until the dialog closes, so the checks are handed over beforehand as a step that
    // runs while it is open. The step must end by closing the dialog.
    ModalSteps steps({[&] {
        EditComponentsView& list = *dialog.List();
        ASSERT_EQ(7, list.GetItemCount());
        // each role's rows together, the groups in natural order of their names
        for (int32_t row = 1; row < list.GetItemCount(); ++row)
            EXPECT_LE(list.rowGroups.At(row - 1), list.rowGroups.At(row)) << row;
        // Strictly less, so the test also fails if two groups share a name.
        for (int32_t g = 1; g < list.groups.Count(); ++g)
            EXPECT_LT(list.groups.At(g - 1).CompareNatural(list.groups.At(g), true, false), 0);
        const int32_t light = list.FindRowById(7);
        const int32_t grille = list.FindRowById(8);
        // Stops here if the row is missing, before -1 would be used as an index below.
        ASSERT_GE(light, 0);
        EXPECT_EQ(list.rowGroups.At(light), list.rowGroups.At(grille));
        EXPECT_EQ(VokText(u"Lights"), list.GetItemText(light, 2));
        EXPECT_EQ(VokText(u"-"), list.GetItemText(grille, 2)) << "an empty service shows a dash";
        EXPECT_EQ(VokText(u"-"), list.GetItemText(grille, 3));
        // Text 553 stands for a size of 0. The grille has no first size and the light panel no
        // second one, while the light panel's size1 of 300 must show as something else in column
        // 4.
        EXPECT_EQ(VokText(UiText(553)), list.GetItemText(grille, 4)) << "a size of 0";
        EXPECT_EQ(VokText(UiText(553)), list.GetItemText(light, 5));
        EXPECT_NE(VokText(UiText(553)), list.GetItemText(light, 4));
        EXPECT_EQ(-1, list.FindRowById(99));
        VokTestWritePicture(GridShown(), "grid-system-dialog.png");
        ModalSteps::Click(GridShown(), IDOK);
    }});
    steps.WaitFor([] { return GridShown() != nullptr; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
}

TEST(GridSystemDlgTest, StandardMappingsCanBeEditedButNotDeleted)
{
    GridSystemFixture f;
    GridSystemDlg dialog(nullptr, &f.system, nullptr);
    // Button states noted inside the step and checked after Run. They start as false, so the
    // expectations of true fail if the step never got that far.
    struct State
    {
        bool edit, remove;
    };
    State none{}, standard{}, user{}, standardPair{}, mixed{};
    bool clearEnabled = false;
    auto read = [&](State& s) {
        // Brings the buttons in line with the selection just made before they are read.
        dialog.UpdateCommandStates();
        s = {BarEnabled(dialog, EditComponentsView::CmdEdit),
             BarEnabled(dialog, EditComponentsView::CmdDelete)};
    };
    ModalSteps steps({[&] {
        HWND h = GridShown();
        EditComponentsView& list = *dialog.List();
        clearEnabled = IsWindowEnabled(GetDlgItem(h, GridSystemDlg::IdClearPlacements)) != 0;
        SelectRows(h, {});
        read(none);
        SelectRows(h, {list.FindRowById(0)});
        read(standard);
        SelectRows(h, {list.FindRowById(7)});
        read(user);
        SelectRows(h, {list.FindRowById(0), list.FindRowById(4)});
        read(standardPair);
        SelectRows(h, {list.FindRowById(0), list.FindRowById(8)});
        read(mixed);
        // the Delete key on standard rows only asks nothing and removes nothing
        SelectRows(h, {list.FindRowById(0), list.FindRowById(4)});
        // False means nothing was removed. That no question was asked shows after Run, where
        // g_boxes must still be empty.
        EXPECT_FALSE(list.DeleteMappings());
        ModalSteps::Click(h, IDOK);
    }});
    steps.WaitFor([] { return GridShown() != nullptr; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(clearEnabled) << "the system has placed components";
    EXPECT_FALSE(none.edit || none.remove);
    EXPECT_TRUE(standard.edit && !standard.remove);
    EXPECT_TRUE(user.edit && user.remove);
    // Edit needs exactly one row, standard or not. Delete needs at least one user mapping among
    // the rows: 0 with 4 enables neither, 0 with 8 enables Delete alone.
    EXPECT_FALSE(standardPair.edit || standardPair.remove);
    EXPECT_TRUE(!mixed.edit && mixed.remove);
    EXPECT_EQ(u"", g_boxes);
    EXPECT_EQ(7, f.system.mappings.Count());
}

TEST(GridSystemDlgTest, AddEditAndDeleteReachTheSystemOnlyOnOk)
{
    for (bool ok : {false, true}) {
        GridSystemFixture f;
        const std::string before = Bytes(f.system);
        // Taken before the dialog opens, as the added mapping is expected to get this id. The
        // later steps find its row by it.
        const int32_t freeId = f.system.NextFreeMappingId();
        GridSystemDlg dialog(nullptr, &f.system, nullptr);
        // Different start values, so the comparison after Run fails if the step that sets them was
        // never reached.
        int32_t addedGroup = -1, tileGroup = -2;
        // Each step ends with the action that brings about the state the next one needs: Add opens
        // the editor, its OK returns to the grid dialog, and the Delete key changes the list
        // before the last step reads it.
        ModalSteps steps({[&] {
                              HWND h = GridShown();
                              SetText(h, GridSystemDlg::IdTileGap, u"5");
                              Choose(h, GridSystemDlg::IdTrimStyle, 1);
                              PostBarCommand(h, EditComponentsView::CmdAdd);
                          },
                          [&] {
                              HWND e = EditorShown();
                              ASSERT_NE(nullptr, e);
                              SetText(e, ComponentPropertiesDlg::IdName, u"Acoustic tile");
                              // The role's value is used as the list index, so the combo box must
                              // offer the roles in the order of their values.
                              Choose(e, ComponentPropertiesDlg::IdRole, ComponentMapping::RoleTile);
                              SetText(e, ComponentPropertiesDlg::IdButton, u"AT1");
                              SetText(e, ComponentPropertiesDlg::IdRotationZ, u"15");
                              if (ok)
                                  VokTestWritePicture(e, "component-properties-dialog.png");
                              ModalSteps::Click(e, IDOK);
                          },
                          [&] {
                              EditComponentsView& list = *dialog.List();
                              const int32_t row = list.FindRowById(freeId);
                              ASSERT_GE(row, 0);
                              EXPECT_TRUE(list.IsSelected(row)) << "the new row is selected";
                              addedGroup = list.rowGroups.At(row);
                              tileGroup = list.rowGroups.At(list.FindRowById(4));
                              // the light panel goes, and with it its placed component
                              HWND h = GridShown();
                              SelectRows(h, {list.FindRowById(7)});
                              // Posted to the list itself, as a real key would arrive. The
                              // question it raises is answered by RecordBox with the fixture's
                              // IDYES.
                              PostMessageW(GetDlgItem(h, GridSystemDlg::IdList), WM_KEYDOWN,
                                           VK_DELETE, 0);
                          },
                          [&] {
                              HWND h = GridShown();
                              EXPECT_EQ(-1, dialog.List()->FindRowById(7));
                              ModalSteps::Click(h, ok ? IDOK : IDCANCEL);
                          }});
        steps.WaitFor([] { return GridShown() != nullptr; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(addedGroup, tileGroup) << "a tile mapping joins the tiles' group";
        // The closing "|" comes from RecordBox and pins the quoted name to the end of the
        // question. This holds for both passes, because the question comes with the deletion and
        // not with OK.
        EXPECT_NE(std::u16string::npos, g_boxes.find(u" \"Light panel\"?|")) << "one row: asked by name";
        if (!ok) {
            // The gap, the trim style, the new mapping and the deletion were all made in the
            // dialog by now, so equal bytes show that none of them reached the system.
            EXPECT_EQ(before, Bytes(f.system)) << "Cancel leaves the grid system as it was";
            continue;
        }
        EXPECT_EQ(5, f.system.tileGap);
        EXPECT_EQ(1, f.system.trimStyle);
        ComponentMapping* added = f.system.FindMapping(freeId);
        ASSERT_NE(nullptr, added);
        EXPECT_EQ(VokText(u"Acoustic tile"), added->name);
        EXPECT_EQ(ComponentMapping::RoleTile, added->role);
        EXPECT_EQ(VokText(u"AT1"), added->buttonCode);
        EXPECT_EQ(15, added->rotation.z);
        EXPECT_EQ(0, added->standard);
        EXPECT_EQ(nullptr, f.system.FindMapping(7));
        ASSERT_EQ(2, f.system.placements.Count()) << "the light panel's placement went with it";
        for (int32_t i = 0; i < f.system.placements.Count(); ++i)
            EXPECT_NE(7, f.system.placements.At(i).componentId);
    }
}

TEST(GridSystemDlgTest, TheComponentEditorKeepsAStandardNameAndChangesNothingOnCancel)
{
    GridSystemFixture f;
    // The editor works on this mapping inside the system, so a copy is kept for comparison.
    ComponentMapping& runner = *f.system.FindMapping(0);
    const ComponentMapping before = runner;
    bool nameReadOnly = false, roleGreyed = false;
    // Cancel comes first, on the same mapping. If it let the tick through, the click in the second
    // pass would take it off again and the final check for 1 would fail.
    for (bool ok : {false, true}) {
        ComponentPropertiesDlg dialog(nullptr, &runner, nullptr);
        ModalSteps steps({[&] {
            HWND e = EditorShown();
            // The name is locked by the read-only style, the role by disabling its window, hence
            // two different tests.
            nameReadOnly = (GetWindowLongW(GetDlgItem(e, ComponentPropertiesDlg::IdName),
                                           GWL_STYLE) & ES_READONLY) != 0;
            roleGreyed = !IsWindowEnabled(GetDlgItem(e, ComponentPropertiesDlg::IdRole));
            TypeInto(GetDlgItem(e, ComponentPropertiesDlg::IdSize1), u"24");
            SendDlgItemMessageW(e, ComponentPropertiesDlg::IdExcluded, BM_CLICK, 0, 0);
            ModalSteps::Click(e, ok ? IDOK : IDCANCEL);
        }});
        steps.WaitFor([] { return EditorShown() != nullptr; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_TRUE(nameReadOnly && roleGreyed);
        if (!ok) {
            EXPECT_EQ(before.size1, runner.size1);
            EXPECT_EQ(before.excluded, runner.excluded);
        }
    }
    EXPECT_EQ(24, runner.size1);
    EXPECT_EQ(1, runner.excluded);
    EXPECT_EQ(before.name, runner.name);
    EXPECT_EQ(before.role, runner.role);
}

TEST(GridSystemDlgTest, ClearingPlacedComponentsAsksFirst)
{
    for (int32_t answer : {IDNO, IDYES}) {
        GridSystemFixture f;
        // Must follow the fixture, whose constructor sets the answer back to IDYES.
        g_answer = answer;
        GridSystemDlg dialog(nullptr, &f.system, nullptr);
        bool greyedAfter = false;
        ModalSteps steps({[&] {
                              HWND h = GridShown();
                              ModalSteps::Click(h, GridSystemDlg::IdClearPlacements);
                          },
                          [&] {
                              HWND h = GridShown();
                              greyedAfter = !IsWindowEnabled(
                                  GetDlgItem(h, GridSystemDlg::IdClearPlacements));
                              // Both passes close with OK, so three placements left after IDNO
                              // come from the refused question and not from a cancelled dialog.
                              ModalSteps::Click(h, IDOK);
                          }});
        steps.WaitFor([] { return GridShown() != nullptr; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // The fixture's three placements. The spaces keep the 3 from matching inside a longer
        // number such as 13.
        EXPECT_NE(std::u16string::npos, g_boxes.find(u" 3 ")) << "the count is asked about";
        EXPECT_EQ(answer == IDYES ? 0 : 3, f.system.placements.Count());
        EXPECT_EQ(answer == IDYES, greyedAfter);
    }
}
