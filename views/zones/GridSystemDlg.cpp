/*
 * Edits a grid system through a private copy. The constructor makes the copy, SetUpControls ties
 * the edit, the combo box and the component list to it, and Accept assigns it back once the base
 * dialog agrees. Bar commands arrive in OnCommand and are passed to the list, while the list
 * handles its own menu commands. Both ways change the same copy, and UpdateCommandStates then sets
 * the buttons from the selection and the number of placements.
 */
#include "views/zones/GridSystemDlg.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/menus/ToolBar.h"
#include "gui/window/StdSize.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/EditComponentsView.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

constexpr int32_t kGridAddText = 744;
constexpr int32_t kGridDeleteText = 266;
constexpr int32_t kGridEditText = 1408;
constexpr int32_t kGridPlacedText = 7913;
constexpr int32_t kGridQuestionCaption = 268;

const DialogTemplate* GridSystemTemplate()
{
    // Built on the first call and shared by later dialogs; the item count tells whether that has
    // happened, so items are not added twice.
    static DialogTemplate t;
    if (t.ItemCount() != 0)
        return &t;
    using D = GridSystemDlg;
    t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 402, 225,
            u"^7863");
    t.Item(DialogTemplate::StaticClass, 0, 9, 11, 383, 20, D::IdBarHost, u"");
    t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 9, 34,
           383, 131, D::IdList, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 9, 166, 124, 44, 0xFFFF, u"^5421");
    t.Item(DialogTemplate::StaticClass, SS_RIGHT, 14, 178, 68, 8, 0xFFFF, u"^5662");
    t.Item(DialogTemplate::EditClass, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 86, 176, 40, 12,
           D::IdTileGap, u"");
    t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 14, 191, 113, 14,
           D::IdClearPlacements, u"^7864");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 140, 166, 212, 30, 0xFFFF, u"^6563");
    t.Item(DialogTemplate::StaticClass, SS_RIGHT, 146, 178, 80, 8, 0xFFFF, u"^2142");
    t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 230, 176,
           116, 160, D::IdTrimStyle, u"");
    t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 343, 206, 50, 14, IDOK,
           u"^1786");
    return &t;
}

} // namespace

GridSystemDlg::GridSystemDlg(Window* parent, ZoneGridSystemInfo* gridSystemValue,
                             DesignInterface* designInterfaceValue)
    : FormDialog(parent, GridSystemTemplate(), true, true), designInterface(designInterfaceValue),
      gridSystem(gridSystemValue), working(nullptr)
{
    if (gridSystem) {
        working = gridSystem->Clone(0);
        // The style names are handed over separately because the trim combo box takes its items
        // from the copy.
        if (working)
            working->trimStyleNames = gridSystem->trimStyleNames;
    }
    // Without a grid system, or when cloning gave nothing, an empty one stands in, so working is
    // not null and Working() can dereference it.
    if (!working)
        working = new ZoneGridSystemInfo();
    SetPlacementName(u"Grid System");
}

GridSystemDlg::~GridSystemDlg()
{
    delete working;
}

LRESULT GridSystemDlg::SetUpControls(const WinMessage&)
{
    VokDatabase* database = VokDatabase::Get();
    // Two decimals and unit system 0 apply when there is no database.
    int32_t decimals = 2, maxDecimals = 2;
    if (database)
        database->setup.GetDecimalPlaces(decimals, maxDecimals);
    const int32_t imperial = database ? database->setup.unitSystem : 0;
    // The controls are given addresses inside working, so that object must stay the same one while
    // the dialog runs.
    new RealEdit(this, IdTileGap, &working->tileGap, 0, decimals, 0, 2147483647.0, imperial);
    ComboBox* trim = new ComboBox(this, IdTrimStyle, &working->trimStyle);
    trim->SetItems(&working->trimStyleNames);

    StaticText* host = new StaticText(this, IdBarHost);
    // The rectangle stays empty when the host has no window, and the bar then starts with no size.
    RECT hostRect = {};
    if (host->Handle())
        ::GetClientRect(host->Handle(), &hostRect);
    bar = new ToolBar(host, StdSize::FromRect(hostRect), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    if (!bar->UseApplicationImageList())
        bar->AddStandardImages();
    // The bar uses the same command ids as the list's menu, so both name the same actions.
    bar->AddButton(EditComponentsView::CmdAdd, 16, nullptr, 0, 0, nullptr, -1, UiText(kGridAddText));
    bar->AddButton(EditComponentsView::CmdDelete, 10, nullptr, 0, 0, nullptr, -1,
                   UiText(kGridDeleteText));
    bar->AddSeparator(false);
    bar->AddButton(EditComponentsView::CmdEdit, 12, nullptr, 0, 0, nullptr, -1,
                   UiText(kGridEditText));
    // Clicks on the bar have to reach OnCommand of this dialog, not the static control that hosts
    // it.
    bar->SetCommandTarget(this);
    bar->Realize();

    // The list edits the working copy as well, so its changes also wait for OK.
    list = new EditComponentsView(this, IdList, working, designInterface);
    list->AddSelectionHandler(Bind(this, &GridSystemDlg::OnListSelection));
    clearButton = new PushButton(this, IdClearPlacements);
    LoadControls();

    // The entry with the null control ends the table.
    SizerEntry rules[] = {{host, 1, 1, 2, 1}, {list, 1, 1, 2, 2}, {nullptr, 0, 0, 0, 0}};
    ApplySizers(rules);
    // Comes after the list, the bar and the clear button exist; earlier it would find no list and
    // return at once.
    UpdateCommandStates();
    SetFlags(Flags() | CentreOnParentToo);
    return 0;
}

LRESULT GridSystemDlg::OnListSelection(const WinMessage&)
{
    Window::RequestCommandUpdate(this);
    return 0;
}

LRESULT GridSystemDlg::OnUpdateCommands(const WinMessage&)
{
    UpdateCommandStates();
    return 0;
}

void GridSystemDlg::UpdateCommandStates()
{
    // The list is null until SetUpControls has made it, and there is no selection to judge before
    // that.
    if (!list)
        return;
    bool edit = false, remove = false;
    // A single standard mapping can be edited but not deleted. With several selected, editing is
    // off and deleting needs at least one that is not standard. With none selected both are off.
    if (list->GetSelectedCount() <= 1) {
        ComponentMapping* one =
            list->GetSelectedCount() == 1 ? list->MappingAt(list->GetSelectedIndex(0)) : nullptr;
        edit = one != nullptr;
        remove = one && !one->standard;
    } else {
        remove = list->CanDelete();
    }
    if (bar) {
        bar->EnableCommand(EditComponentsView::CmdAdd, 1);
        bar->EnableCommand(EditComponentsView::CmdEdit, edit ? 1 : 0);
        bar->EnableCommand(EditComponentsView::CmdDelete, remove ? 1 : 0);
    }
    if (clearButton)
        clearButton->Enable(working->placements.Count() > 0);
}

LRESULT GridSystemDlg::OnCommand(const WinMessage& message)
{
    switch (LOWORD(message.wParam)) {
    case EditComponentsView::CmdAdd:
        if (list)
            list->AddMapping();
        UpdateCommandStates();
        return 1;
    case EditComponentsView::CmdDelete:
        if (list)
            list->DeleteMappings();
        UpdateCommandStates();
        return 1;
    case EditComponentsView::CmdEdit:
        if (list)
            list->EditMapping();
        UpdateCommandStates();
        return 1;
    case IdClearPlacements:
        // Other notifications from the button go on to the base class.
        if (HIWORD(message.wParam) == BN_CLICKED) {
            ClearPlacements();
            return 1;
        }
        break;
    default:
        break;
    }
    return FormDialog::OnCommand(message);
}

bool GridSystemDlg::ClearPlacements()
{
    const int32_t count = working->placements.Count();
    // With nothing placed there is no question to ask.
    if (count == 0)
        return false;
    VokText question;
    question.Format(u"%s %i %s?", UiText(kGridDeleteText), int(count), UiText(kGridPlacedText));
    if (UiMessageBox(question.CStr(), UiText(kGridQuestionCaption), MB_ICONWARNING | MB_YESNO, 0,
                     Handle()) == IDNO)
        return false;
    working->placements.RemoveAll();
    // The count is now 0, so this disables the clear button.
    UpdateCommandStates();
    return true;
}

int32_t GridSystemDlg::Accept()
{
    // The base class goes first: if it refuses, its code is returned and the grid system keeps its
    // old values.
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (gridSystem)
        gridSystem->Assign(*working);
    return 0;
}
