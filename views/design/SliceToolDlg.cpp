/*
 * Runs the slice tool's dialog around the grid, which holds the model and does the cutting.
 * SetUpControls creates the grid and fills it with pieces, and Accept stores the open edit, cuts,
 * rebuilds if asked and empties the grid. Selection changes in the grid go through a delay timer
 * to SelectionChanged, which marks the chosen straights in the 3D view and unmarks the rest.
 * Cancelling or closing only takes those marks away.
 */
#include "views/design/SliceToolDlg.h"

#include <windows.h>
#include <commctrl.h>

#include "app/Timer.h"
#include "core/UiText.h"
#include "design/DesignInterface.h"
#include "design/NodeExpansion.h"
#include "gui/controls/Button.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/window/EvtFul.h"
#include "item/ItemStruct.h"
#include "views/design/SliceToolDataView.h"

namespace {

const DialogTemplate* SliceToolTemplate()
{
    static DialogTemplate t;
    // Filled on the first call and reused by later dialogs; being static, it outlives the pointer
    // returned.
    if (t.ItemCount() == 0) {
        t.Begin(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 362, 124,
                u"Slice Tool");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, 4, 4, 352, 86,
               SliceToolDlg::IdGrid, u"");
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 97, 213, 10,
               SliceToolDlg::IdRebuild, u"^9349");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 249, 102, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 307, 102, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

}  // namespace

SliceToolDlg::SliceToolDlg(Window* parent, DesignInterface* di, DynPtrArray<Line3D>* lines)
    : FormDialog(parent, SliceToolTemplate(), true, true),
      cutLines(lines),
      designInterface(di),
      rebuildStraights(lines && lines->Count() > 1 ? 1 : 0)
{
    SetPlacementName(u"Slice Tool Dialog");
}

SliceToolDlg::~SliceToolDlg()
{
    // The timer calls back with this dialog as its argument, so it must not outlive it.
    delete timer;
}

LRESULT SliceToolDlg::SetUpControls(const WinMessage&)
{
    HWND grid = GetDlgItem(m_handle, IdGrid);
    if (grid)
        SetWindowLongPtrW(grid, GWL_EXSTYLE, GetWindowLongPtrW(grid, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    dataView = new SliceToolDataView(this, IdGrid, designInterface, cutLines);
    dataView->Load();
    dataView->SetFullRowSelect(true);
    dataView->AddSelectionHandler(Bind(this, &SliceToolDlg::OnGridSelectionChanged));
    CheckBox* rebuild = new CheckBox(this, IdRebuild, &rebuildStraights, 1);
    const SizerEntry sizers[] = {
        {dataView, 1, 1, 2, 2},
        {rebuild, 1, 2, 1, 2},
        {GetOkButton(), 2, 2, 2, 2},
        {GetCancelButton(), 2, 2, 2, 2},
        {nullptr, 0, 0, 0, 0},
    };
    ApplySizers(sizers);
    SetFlags(Flags() | CentreOnParentToo);
    // The pieces have to be built before the rows are filled from them; Load above ran ahead of
    // this step.
    dataView->BuildPieces();
    dataView->FillRows();
    LoadControls();
    return 0;
}

int32_t SliceToolDlg::Accept()
{
    ValidateControls();
    if (!dataView)
        return 0;
    // A value still in an open cell editor must reach its piece before the cutting reads flags and
    // codes.
    dataView->EndEdit();
    dataView->SaveRememberedCodes();
    dataView->BuildSegments();
    dataView->CutPieces();
    if (rebuildStraights)
        dataView->RebuildSegments();
    // The grid is emptied after the last step that works on its pieces, and the view is redrawn
    // once everything is done.
    dataView->Clear();
    if (designInterface)
        designInterface->RefreshView();
    return 0;
}

int32_t SliceToolDlg::OnCancel()
{
    DeselectPieces();
    return 0;
}

LRESULT SliceToolDlg::OnClose(const WinMessage&)
{
    DeselectPieces();
    return 0;
}

void SliceToolDlg::DeselectPieces()
{
    if (!dataView || !designInterface)
        return;
    NodeExpansion shown;
    for (int32_t i = 0; i < dataView->PieceCount(); ++i)
        if (ItemStruct* item = dataView->PieceItem(i))
            shown.AddItem(int64_t(item->handle), item);
    designInterface->HighlightExpansion(shown, 0);
}

LRESULT SliceToolDlg::OnGridSelectionChanged(const WinMessage&)
{
    // Each further change starts the one timer again, so running through many rows updates the
    // view once, after the selection has rested for SelectionDelay.
    if (timer)
        timer->Start(false);
    else
        timer = new OneShotTimer(this, &SliceToolDlg::SelectionChanged, SelectionDelay,
                                 u"SliceToolDlg::SelectionChanged", true);
    return 0;
}

int32_t SliceToolDlg::SelectionChanged(void* dialog)
{
    SliceToolDlg* self = static_cast<SliceToolDlg*>(dialog);
    SliceToolDataView* grid = self ? self->dataView : nullptr;
    if (!grid || !self->designInterface)
        return 0;
    DynArray<int32_t> selected;
    grid->GetSelectedPieces(selected);
    NodeExpansion chosen, others;
    DynPtrArray<ItemStruct> taken(false);
    for (int32_t i = 0; i < selected.Count(); ++i) {
        ItemStruct* item = grid->PieceItem(selected.At(i));
        // A straight is added once even if its piece is listed twice or several of its pieces are
        // selected.
        if (item && taken.AddUnique(item))
            chosen.AddItem(int64_t(item->handle), item);
    }
    for (int32_t i = 0; i < grid->PieceCount(); ++i) {
        ItemStruct* item = grid->PieceItem(i);
        bool listed = false;
        for (int32_t k = 0; item && k < taken.Count(); ++k)
            listed = listed || taken.Items()[k] == item;
        // A straight with any selected piece counts as chosen. If pieces 0 and 1 share one and
        // only piece 0 is selected, piece 1 must not put it among the others, or the second
        // highlight call would unmark it again.
        if (item && !listed) {
            taken.InsertAt(item, -1);
            others.AddItem(int64_t(item->handle), item);
        }
    }
    self->designInterface->HighlightExpansion(chosen, 1);
    self->designInterface->HighlightExpansion(others, 0);
    return 0;
}
