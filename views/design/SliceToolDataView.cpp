/*
 * Shows the slice tool's model as a list in which each row's user data tells what the row is: the
 * pointer of a cut line, or the index of a piece. FillRows lays the rows out, and LineOfRow and
 * PieceOfRow turn a row back into its line or piece, which cell texts, colours, selection, menu
 * and editors build on. Edits reach the model in two ways: a click opens an editor whose value
 * EndEdit stores, and a menu command goes through ApplyRowCommand to the selected pieces. Rows
 * hold copies of the model's texts, so a change to the model has to be followed by a refresh of
 * the cells.
 */
#include "views/design/SliceToolDataView.h"

#include <commctrl.h>

#include "core/UiText.h"
#include "database/services/ServiceType.h"
#include "geometry/model3d/Def3D.h"
#include "gui/controls/ComboBox.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/menus/Menu.h"
#include "item/ItemStruct.h"

namespace {

// The dictionary's text, or the wording given when it has none.
const char16_t* TextOr(int32_t id, const char16_t* wording)
{
    const char16_t* text = UiText(id);
    return text && *text ? text : wording;
}

}  // namespace

SliceToolDataView::SliceToolDataView(DialogFrame* dialog, int32_t controlId, DesignInterface* di,
                                     DynPtrArray<Line3D>* lines)
    : ListView(dialog, controlId), SliceToolModel(di, lines)
{
    SetUpColumns();
}

SliceToolDataView::~SliceToolDataView()
{
    delete m_editor;
}

void SliceToolDataView::SetUpColumns()
{
    // The column numbers are also the cases of GetCellText and the subitem numbers a click
    // reports, so a new column needs its place in both.
    InsertColumn(ColService, TextOr(4761, u"Service"), LVCFMT_CENTER, 160);
    InsertColumn(ColSize, TextOr(130, u"Size"), LVCFMT_CENTER, 100);
    InsertColumn(ColElevation, TextOr(5643, u"Elevation"), LVCFMT_CENTER, 50);
    InsertColumn(ColProcess, TextOr(3426, u"Process"), LVCFMT_CENTER, 50);
    InsertColumn(ColCode, TextOr(4838, u"Button Code"), LVCFMT_CENTER, 160);
}

void SliceToolDataView::FillRows()
{
    // An open editor goes without its value being stored; a caller that wants to keep the value
    // runs EndEdit first.
    delete m_editor;
    m_editor = nullptr;
    DeleteAllItems(false);
    void* lineData = nullptr;
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const int32_t line = lineIndexes.At(i);
        if (i == 0 || line != lineIndexes.At(i - 1)) {
            lineData = cutLines && line >= 0 && line < cutLines->Count() ? cutLines->Items()[line]
                                                                         : nullptr;
            VokText text;
            text.Format(u"Line %i", line + 1);
            InsertItem(new ListViewItem(this, text, -1, lineData));
        }
        // A null piece gets no row, but the later ones keep their own index, so row order and
        // piece index can drift apart.
        if (!pieces.Items()[i])
            continue;
        VokText text;
        text.Format(u"%i", i + 1);
        InsertItem(new ListViewItem(this, text, -1, reinterpret_cast<void*>(intptr_t(i))));
    }
    for (int32_t row = 0; row < GetItemCount(); ++row)
        for (int32_t c = ColService; c <= ColCode; ++c)
            SetItemText(row, c, GetCellText(row, c).CStr());
}

int32_t SliceToolDataView::Load()
{
    FillRows();
    return 1;
}

// Nothing is left to write here, as EndEdit and ApplyRowCommand put each change into the model
// when it is made.
int32_t SliceToolDataView::Save()
{
    return 1;
}

int32_t SliceToolDataView::LineOfRow(int32_t row)
{
    // The row is known by comparing its user data with the cut lines' pointers, so these must
    // still be the ones FillRows stored.
    ListViewItem* item = GetItem(row);
    for (int32_t c = 0; item && cutLines && c < cutLines->Count(); ++c)
        if (item->userData == cutLines->Items()[c])
            return c;
    return -1;
}

int32_t SliceToolDataView::PieceOfRow(int32_t row)
{
    ListViewItem* item = GetItem(row);
    // The line test has to come first: on a cut-line row the user data is a pointer, and the cast
    // below would make a meaningless index of it.
    if (!item || LineOfRow(row) >= 0)
        return -1;
    return int32_t(reinterpret_cast<intptr_t>(item->userData));
}

ItemStruct* SliceToolDataView::GetPieceItem(int32_t row)
{
    return PieceItem(PieceOfRow(row));
}

VokText SliceToolDataView::GetCellText(int32_t row, int32_t column)
{
    VokText text;
    const int32_t line = LineOfRow(row);
    if (line >= 0) {
        if (column == ColService)
            text.Format(u"Cut Line %i", line + 1);
        return text;
    }
    const int32_t piece = PieceOfRow(row);
    ItemStruct* item = PieceItem(piece);
    if (!item)
        return text;
    // Size and elevation are both read at the first main end, s; the other end is not shown.
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    switch (column) {
    case ColService: {
        ServiceType* service = PieceService(piece);
        text = service ? service->name : VokText(u"Unknown");
        break;
    }
    case ColSize: {
        double w = 0, d = 0;
        SliceEndSize(item, s, w, d);
        // End shape 4 shows the width alone; other shapes show both measures, so 12 by 8 reads
        // "12.0x8.0".
        if (item->GetEndShape(s) == 4)
            text.Format(u"%3.1f", w);
        else
            text.Format(u"%3.1fx%3.1f", w, d);
        break;
    }
    case ColElevation:
        text.Format(u"%3.1f", item->GetEndPoint(s).z);
        break;
    case ColProcess:
        text = processFlags.At(piece) == 1 ? TextOr(66, u"Yes") : TextOr(65, u"No");
        break;
    case ColCode:
        text = buttonCodes.At(piece);
        break;
    default:
        break;
    }
    return text;
}

bool SliceToolDataView::GetCellColours(int32_t row, int32_t, COLORREF& back, COLORREF&)
{
    if (LineOfRow(row) < 0)
        return false;
    back = GetSysColor(COLOR_BTNFACE);
    return true;
}

// Appends to the list handed in and returns its whole length, so callers pass an empty one.
// Selecting a cut-line row together with one of its pieces gives that piece twice.
int32_t SliceToolDataView::GetSelectedPieces(DynArray<int32_t>& out)
{
    DynArray<int32_t> rows;
    GetSelectedRows(rows, true);
    for (int32_t i = 0; i < rows.Count(); ++i) {
        const int32_t line = LineOfRow(rows.At(i));
        if (line >= 0) {
            PiecesOfLine(line, out);
        } else {
            const int32_t piece = PieceOfRow(rows.At(i));
            if (piece >= 0 && piece < pieces.Count())
                out.InsertAt(piece, -1);
        }
    }
    return out.Count();
}

void SliceToolDataView::RowMenuCodes(DynArray<VokText>& codes)
{
    for (int32_t i = 0; i < rememberedCodes.Count(); ++i)
        if (!rememberedCodes.At(i).IsEmpty() && codes.Find(rememberedCodes.At(i)) < 0)
            codes.InsertAt(rememberedCodes.At(i), -1);
    DynArray<int32_t> selected;
    // Only the first selected piece decides which service's codes are offered, even when the
    // selection spans several services.
    if (GetSelectedPieces(selected) == 0 || !PieceItem(selected.At(0)))
        return;
    DynArray<VokText> service;
    ServiceButtonCodes(PieceItem(selected.At(0))->service, service);
    for (int32_t i = 0; i < service.Count(); ++i)
        if (codes.Find(service.At(i)) < 0)
            codes.InsertAt(service.At(i), -1);
}

int32_t SliceToolDataView::FillItemMenu(Menu* menu)
{
    // The list is kept in a member because a command carries only a position in it:
    // ApplyRowCommand reads the code back from the same list. It must not change between showing
    // the menu and the command.
    m_menuCodes.RemoveAll();
    RowMenuCodes(m_menuCodes);
    Menu* codes = new Menu(nullptr);
    for (int32_t i = 0; i < m_menuCodes.Count(); ++i)
        codes->AddText(m_menuCodes.At(i).CStr(), CmdFirstCode + i);
    menu->AddText(u"Process -> Yes", CmdProcessYes);
    menu->AddText(u"Process -> No", CmdProcessNo);
    menu->AddSeparator();
    menu->AddSubMenu(codes, u"Set Button Code");
    menu->AddSeparator();
    menu->AddText(u"Clear Button Code(s)", CmdClearCodes);
    return menu->GetPartCount();
}

bool SliceToolDataView::ApplyRowCommand(int32_t command)
{
    DynArray<int32_t> selected;
    GetSelectedPieces(selected);
    // Position in the menu's code list: command 105 gives k = 2, the third code. A position
    // outside the list is refused before any piece is touched.
    const int32_t k = command - CmdFirstCode;
    if (command != CmdProcessYes && command != CmdProcessNo && command != CmdClearCodes &&
        (k < 0 || k >= m_menuCodes.Count()))
        return false;
    // A piece listed twice just gets the same value twice.
    for (int32_t i = 0; i < selected.Count(); ++i) {
        const int32_t piece = selected.At(i);
        if (command == CmdProcessYes || command == CmdProcessNo)
            SetProcess(piece, command == CmdProcessYes ? 1 : 0);
        else if (command == CmdClearCodes)
            SetButtonCode(piece, VokText());
        else
            SetButtonCode(piece, m_menuCodes.At(k));
    }
    // The rows keep their selection over the reload.
    DynArray<int32_t> rows;
    // Row numbers can be carried over the reload because the commands change flags and codes, not
    // the pieces or their order.
    GetSelectedRows(rows, true);
    FillRows();
    for (int32_t i = 0; i < rows.Count(); ++i)
        Select(rows.At(i), false);
    return selected.Count() > 0;
}

ComboBox* SliceToolDataView::CreateCellEditor(int32_t column, int32_t row)
{
    // The previous edit is stored first, since the edit members set below still belong to it until
    // then.
    EndEdit();
    const int32_t piece = PieceOfRow(row);
    if (piece < 0 || piece >= pieces.Count() || (column != ColProcess && column != ColCode))
        return nullptr;
    RECT cell = GetSubItemRect(row, column, LVIR_BOUNDS);
    m_editPiece = piece;
    m_editColumn = column;
    if (column == ColProcess) {
        // The box works on this member, not on the model; SetProcess gets the value only in
        // EndEdit. The item values 0 and 1 are the flags the model keeps.
        m_editFlag = processFlags.At(piece);
        ComboBox* box = new ComboBox(this, nullptr, WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL,
                                     EditorId, &m_editFlag);
        box->SetItemDataBinding(1);
        box->AddItem(TextOr(65, u"No"), 0);
        box->AddItem(TextOr(66, u"Yes"), 1);
        box->Load();
        m_editor = box;
    } else {
        m_editCode = buttonCodes.At(piece);
        // Emptied first so that codes of the service edited before don't stay in the list. It is a
        // member because the editor is handed its address.
        m_editorCodes.RemoveAll();
        if (ItemStruct* item = PieceItem(piece))
            ServiceButtonCodes(item->service, m_editorCodes);
        m_editor = new ComboBoxFull(this, nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_AUTOHSCROLL,
                                    EditorId, &m_editCode, &m_editorCodes);
    }
    if (m_editor->Handle()) {
        // For a combo box the height includes the dropped list, hence 160 rather than the height
        // of the cell.
        MoveWindow(m_editor->Handle(), cell.left, cell.top, cell.right - cell.left, 160, TRUE);
        ShowWindow(m_editor->Handle(), SW_SHOW);
        SetFocus(m_editor->Handle());
    }
    return m_editor;
}

void SliceToolDataView::EndEdit()
{
    if (!m_editor)
        return;
    ComboBox* editor = m_editor;
    // Cleared before the editor is saved and destroyed: losing the focus on the way can send
    // CBN_KILLFOCUS, and OnCommand would then post another end. A late EndEditCode also finds no
    // editor and does nothing.
    m_editor = nullptr;
    editor->Save();
    if (m_editColumn == ColProcess)
        SetProcess(m_editPiece, m_editFlag);
    else if (m_editColumn == ColCode)
        SetButtonCode(m_editPiece, m_editCode);
    delete editor;
    m_editPiece = m_editColumn = -1;
    // All rows are refreshed, not just the edited one, but only in the two columns that can be
    // edited.
    for (int32_t row = 0; row < GetItemCount(); ++row)
        for (int32_t c = ColProcess; c <= ColCode; ++c)
            SetItemText(row, c, GetCellText(row, c).CStr());
}

void SliceToolDataView::Clear()
{
    // The open edit is dropped rather than stored, as its piece is about to go from the model.
    delete m_editor;
    m_editor = nullptr;
    SliceToolModel::Clear();
    FillRows();
}

LRESULT SliceToolDataView::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (header && m_handle && header->hwndFrom == m_handle) {
        if (header->code == NM_CLICK) {
            const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
            // A click beside the rows reports item -1 and opens nothing.
            if (click->iItem >= 0)
                CreateCellEditor(click->iSubItem, click->iItem);
            return 0;
        }
        if (header->code == NM_CUSTOMDRAW) {
            NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(message.lParam);
            // Windows sends the per-row draw stage below only when this is returned for the whole
            // list.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                COLORREF back = 0, text = GetSysColor(COLOR_WINDOWTEXT);
                if (GetCellColours(int32_t(draw->nmcd.dwItemSpec), 0, back, text))
                    draw->clrTextBk = back;
                return CDRF_DODEFAULT;
            }
            return CDRF_DODEFAULT;
        }
    }
    return ListView::OnNotify(message);
}

LRESULT SliceToolDataView::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    const int32_t code = HIWORD(message.wParam);
    if (id == EditorId && code == EndEditCode) {
        EndEdit();
        return 1;
    }
    if (id == EditorId && m_editor) {
        // A choice in the Process list, or leaving either editor, commits it
        // once the editor's own message is done.
        if ((code == CBN_SELENDOK && m_editColumn == ColProcess) || code == CBN_KILLFOCUS)
            PostMessageW(m_handle, WM_COMMAND, MAKEWPARAM(EditorId, EndEditCode), 0);
        return 1;
    }
    // Menu commands come with lParam 0 and code 0, which keeps them apart from notifications of
    // controls.
    if (message.lParam == 0 && code == 0 && id >= CmdProcessYes) {
        ApplyRowCommand(id);
        return 1;
    }
    return ListView::OnCommand(message);
}
