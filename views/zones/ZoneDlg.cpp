/*
 * Builds the zone dialog from a template in memory, ties its controls to a private clone of the
 * zone's definition and writes the clone back when the input is accepted. Grid-system files and
 * the grid-system dialog work on the same clone, so their changes also reach the zone only through
 * Accept. The fill and clear buttons accept the input first and then close the dialog with a
 * result code that tells the caller what to run next. A change of kind is saved at once, because
 * the kind decides which grid controls are enabled.
 */
#include "views/zones/ZoneDlg.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/ColorSelButton.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/TextEdit.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/DialogTemplate.h"
#include "views/zones/GridSystemDlg.h"
#include "views/zones/GridSystemFile.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneObj.h"

namespace {

constexpr int32_t kGridTitleText = 5819;
constexpr int32_t kLoadText = 4917;
constexpr int32_t kSaveText = 2953;
constexpr int32_t kColourText = 3352;
// The database folder.
constexpr int kDatabaseFolder = 9;

void Label(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, const char16_t* text)
{
    // The text is 8 units high and the edit fields are 12, so a shift of (12 - 8) / 2 = 2 units
    // centres the label on its field.
    t.Item(DialogTemplate::StaticClass, SS_RIGHT, x, y + 2, cx, 8, 0xFFFF, text);
}

void Edit(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t id)
{
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, x, y, cx, 12,
           uint16_t(id), u"");
}

void List(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t id)
{
    // For a drop-down list the height of 100 covers the opened list as well; with 12 units, as for
    // an edit field, there would be no room to show the entries.
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, cx,
           100, uint16_t(id), u"");
}

void Push(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int32_t id, const char16_t* text)
{
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, 14, uint16_t(id),
           text);
}

void Group(DialogTemplate& t, int16_t x, int16_t y, int16_t cx, int16_t cy, const char16_t* text)
{
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, x, y, cx, cy, 0xFFFF, text);
}

const DialogTemplate* ZoneTemplate()
{
    static DialogTemplate t;
    // The template is static and filled on the first call only. A later call would otherwise
    // append all items a second time.
    if (t.ItemCount() != 0)
        return &t;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 284, 291, u"^7861");
    Group(t, 7, 11, 270, 107, u"^5954");
    Label(t, 12, 24, 70, u"^15");
    Edit(t, 86, 24, 180, ZoneDlg::IdName);
    Label(t, 12, 40, 70, u"^5758");
    List(t, 86, 40, 180, ZoneDlg::IdKind);
    Label(t, 12, 56, 70, u"^5819");
    Edit(t, 86, 56, 60, ZoneDlg::IdHeight1);
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 206, 55, 60, 14,
           ZoneDlg::IdColour1, u"^3352");
    Label(t, 12, 72, 70, u"^8498");
    Edit(t, 86, 72, 60, ZoneDlg::IdHeight2);
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 206, 71, 60, 14,
           ZoneDlg::IdColour2, u"^3352");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 86, 88, 90, 10,
           ZoneDlg::IdSwitch1, u"^7775");
    t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 180, 88, 86, 10,
           ZoneDlg::IdHidden, u"^4281");
    Label(t, 12, 101, 70, u"^7735 (%)");
    Edit(t, 86, 101, 40, ZoneDlg::IdPercentage);

    Group(t, 7, 119, 270, 143, u"^5819");
    Label(t, 12, 132, 70, u"^4702");
    Edit(t, 86, 132, 50, ZoneDlg::IdModuleX);
    t.Item(DialogTemplate::StaticClass, SS_CENTER, 138, 134, 8, 8, 0xFFFF, u"x");
    Edit(t, 148, 132, 50, ZoneDlg::IdModuleY);
    Label(t, 12, 148, 70, u"^1091");
    Edit(t, 86, 148, 50, ZoneDlg::IdAngle);
    Label(t, 12, 164, 70, u"^5758");
    List(t, 86, 164, 112, ZoneDlg::IdStyle);
    Push(t, 86, 181, 60, ZoneDlg::IdLoad, u"^4917...");
    Push(t, 150, 181, 60, ZoneDlg::IdSave, u"^2953...");
    Push(t, 214, 181, 58, ZoneDlg::IdGridSystem, u"^1408...");
    Group(t, 12, 199, 260, 42, u"^7696");
    Label(t, 16, 211, 66, u"^2593");
    List(t, 86, 211, 112, ZoneDlg::IdAlignX);
    Label(t, 16, 226, 66, u"^2592");
    List(t, 86, 226, 112, ZoneDlg::IdAlignY);
    Group(t, 12, 242, 260, 18, u"^5827");
    Push(t, 86, 245, 60, ZoneDlg::IdFill, u"^4901...");
    Push(t, 150, 245, 60, ZoneDlg::IdClear, u"^2429...");

    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 173, 270, 50, 14, IDOK,
           u"^47");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 227, 270, 50, 14, IDCANCEL,
           u"^48");
    return &t;
}

} // namespace

// The zone may be null or have no definition. The dialog then edits a fresh default definition,
// and Accept has nothing to write back to.
ZoneDlg::ZoneDlg(Window* parent, ZoneObj* zoneValue, DesignInterface* designInterfaceValue)
    : FormDialog(parent, ZoneTemplate(), true, true), designInterface(designInterfaceValue),
      zone(zoneValue), copy(nullptr), gridControls(false)
{
    ZoneDefinition* own = zone ? zone->definition : nullptr;
    if (own) {
        if (own->colour1 == ZoneDefinition::kNoColour)
            own->colour1 = RGBColour(0, 255, 0).Word();
        if (own->colour2 == ZoneDefinition::kNoColour)
            own->colour2 = RGBColour(0, 0, 255).Word();
        // Both sides must be 0 for the default to apply; a module of 600 x 0 is kept as it is.
        if (own->gridInfo && own->gridInfo->moduleSize.X() == 0 &&
            own->gridInfo->moduleSize.Y() == 0)
            own->gridInfo->moduleSize.Set(600, 600);
        // Cloning comes after the defaults are filled in, so the copy starts with them too. Mode 0
        // keeps the name without a prefix and carries both switches over.
        copy = own->Clone(0);
    }
    if (!copy)
        copy = new ZoneDefinition();
    // The colour buttons edit RGBColour members, while the definition holds plain words. Accept
    // converts them back.
    colour1 = RGBColour(copy->colour1);
    colour2 = RGBColour(copy->colour2);
    SetPlacementName(u"Zone");
}

ZoneDlg::~ZoneDlg()
{
    delete copy;
}

LRESULT ZoneDlg::SetUpControls(const WinMessage&)
{
    // Without a database the fields use two decimals and unit system 0.
    VokDatabase* database = VokDatabase::Get();
    int32_t decimals = 2, maxDecimals = 2;
    if (database)
        database->setup.GetDecimalPlaces(decimals, maxDecimals);
    const int32_t imperial = database ? database->setup.unitSystem : 0;
    const double big = 2147483647.0;
    // The controls receive addresses of fields in the clone, so the clone has to stay the same
    // object for as long as the controls are in use.
    new TextEdit(this, IdName, &copy->name);
    new CheckBox(this, IdSwitch1, &copy->switch1);
    new CheckBox(this, IdHidden, &copy->hidden);
    new RealEdit(this, IdHeight1, &copy->height1, 0, decimals, -big, big, imperial);
    new RealEdit(this, IdHeight2, &copy->height2, 0, decimals, -big, big, imperial);
    new IntEdit(this, IdPercentage, &copy->percentage, 0, 100);
    new ColorSelButton(this, IdColour1, &colour1, UiText(kColourText), nullptr);
    new ColorSelButton(this, IdColour2, &colour2, UiText(kColourText), nullptr);
    kindCombo = new ComboBox(this, IdKind, &copy->kind);
    kindCombo->SetItems(&copy->kindNames);
    kindCombo->AddSelChangeHandler(Bind(this, &ZoneDlg::OnKindChanged));

    // Relies on the clone having a grid record, which the ZoneDefinition constructor creates. The
    // controls below point into this record, so deleting or replacing it while the dialog is open
    // would leave them with dangling addresses.
    ZoneGridInfo& grid = *copy->gridInfo;
    // The angle is no length, so it gets unit system 0 whatever the database says, and it may be
    // negative. The module sizes follow the unit system and start at 0.
    gridControls.InsertAt(new RealEdit(this, IdAngle, &grid.angle, 0, decimals, -big, big, 0), -1);
    gridControls.InsertAt(
        new RealEdit(this, IdModuleX, &grid.moduleSize.X(), 0, decimals, 0, big, imperial), -1);
    gridControls.InsertAt(
        new RealEdit(this, IdModuleY, &grid.moduleSize.Y(), 0, decimals, 0, big, imperial), -1);
    ComboBox* alignX = new ComboBox(this, IdAlignX, &grid.alignX);
    alignX->SetItems(&grid.alignNames);
    gridControls.InsertAt(alignX, -1);
    ComboBox* alignY = new ComboBox(this, IdAlignY, &grid.alignY);
    alignY->SetItems(&grid.alignNames);
    gridControls.InsertAt(alignY, -1);
    ComboBox* style = new ComboBox(this, IdStyle, &grid.style);
    style->SetItems(&grid.styleNames);
    gridControls.InsertAt(style, -1);
    // These buttons are wrapped as controls so that UpdateGridControls can switch them with the
    // rest; their clicks arrive in OnCommand.
    for (int32_t id : {int32_t(IdGridSystem), int32_t(IdFill), int32_t(IdClear), int32_t(IdLoad),
                       int32_t(IdSave)})
        gridControls.InsertAt(new PushButton(this, id), -1);
    // Runs after all controls exist, so that each one is filled from the clone. The enabling after
    // it reads the kind from the clone, not from the combo box.
    LoadControls();
    UpdateGridControls();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

LRESULT ZoneDlg::OnKindChanged(const WinMessage&)
{
    // Writes the new selection into the clone first. Without it UpdateGridControls would still see
    // the former kind.
    if (kindCombo)
        kindCombo->Save();
    UpdateGridControls();
    return 0;
}

void ZoneDlg::UpdateGridControls()
{
    // Changing the kind from 0 to 2 enables the six grid fields and the five grid buttons; going
    // back to 0 disables them but keeps their values in the clone.
    const bool grid = copy->kind == 1 || copy->kind == 2;
    for (int32_t i = 0; i < gridControls.Count(); ++i)
        if (Window* control = gridControls.At(i))
            control->Enable(grid);
}

LRESULT ZoneDlg::OnCommand(const WinMessage& message)
{
    if (HIWORD(message.wParam) == BN_CLICKED) {
        switch (LOWORD(message.wParam)) {
        case IdFill:
            CloseFor(ClosedForFill);
            return 1;
        case IdClear:
            CloseFor(ClosedForClear);
            return 1;
        case IdGridSystem:
            EditGridSystem();
            return 1;
        case IdLoad:
            TransferGridSystemFile(true);
            return 1;
        case IdSave:
            TransferGridSystemFile(false);
            return 1;
        default:
            break;
        }
    }
    return FormDialog::OnCommand(message);
}

void ZoneDlg::CloseFor(int32_t code)
{
    // The code is set before the input is checked and taken back when it is refused. Otherwise a
    // refused click on the fill button, followed by a plain OK, would still report ClosedForFill.
    resultCode = code;
    if (Accept() != 0) {
        resultCode = ClosedPlain;
        return;
    }
    // Fill and clear both end with IDOK, so only resultCode tells them apart from a normal OK.
    if (Handle())
        EndDialog(Handle(), IDOK);
}

// The base class goes first, and a nonzero result from it means the input was refused: the zone is
// then left untouched and the dialog stays open for CloseFor. The colours are added next, since
// they live outside the clone, and Assign comes last so that the zone receives the complete set.
int32_t ZoneDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    copy->colour1 = colour1.Word();
    copy->colour2 = colour2.Word();
    if (zone && zone->definition)
        zone->definition->Assign(*copy);
    return 0;
}

bool ZoneDlg::ChooseGridSystemFile(bool load, VokText& path)
{
    VokText title;
    title.Format(u"%s %s", UiText(load ? kLoadText : kSaveText), UiText(kGridTitleText));
    VokText folder;
    GetProgramPath(folder, kDatabaseFolder);
    // The list holds a label and its pattern, and the null pointer marks its end.
    const char16_t* filters[] = {UiText(kGridTitleText), u"*.cil", nullptr};
    if (load) {
        FileOpenForm form(this, title.CStr(), folder.CStr(), filters, 0, false);
        if (form.result != 1)
            return false;
        path = form.GetFileName();
    } else {
        FileSaveAsForm form(this, title.CStr(), folder.CStr(), filters, 0, false);
        if (form.result != 1)
            return false;
        path = form.GetFileName();
    }
    return !path.IsEmpty();
}

bool ZoneDlg::EditGridSystem()
{
    if (!copy->gridSystem)
        return false;
    // The inner dialog edits the clone's grid system, so its OK takes effect on the zone only if
    // this dialog is accepted as well.
    GridSystemDlg dialog(this, copy->gridSystem, designInterface);
    return dialog.Run(true) && dialog.IsAccepted();
}

bool ZoneDlg::TransferGridSystemFile(bool load)
{
    VokText path;
    if (!ChooseGridSystemFile(load, path))
        return false;
    return TransferGridSystemPath(load, path.CStr());
}

// Kept apart from the file dialog so that a known path can be used directly. A null or empty path
// returns false before any file is touched.
bool ZoneDlg::TransferGridSystemPath(bool load, const char16_t* path)
{
    if (!path || !*path)
        return false;
    if (!load)
        return WriteGridSystemFile(path, *copy);
    ValidateControls();
    if (!ReadGridSystemFile(path, *copy, false))
        return false;
    // Reading changes the clone behind the controls, so they are refilled from it and then enabled
    // again by its kind. Leaving this out would let the next save of the controls overwrite the
    // loaded values.
    LoadControls();
    UpdateGridControls();
    return true;
}
