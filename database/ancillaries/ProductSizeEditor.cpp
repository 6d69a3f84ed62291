/*
 * Shows a table of widths, heights and product codes in a list grid and lets the user change it on
 * a private copy. EditProductSizeView turns table rows into cell texts and back and keeps
 * whole-table copies for undo and redo, while ProductSizeEditor owns the controls and turns
 * commands, double clicks and clipboard text into changes of that copy. Grid row n stands for
 * entry n of the table's array, so a change of the rows is followed by Reload. A recorded change
 * runs BeginChange, the change itself, then EndChange or Commit. The caller's table is written in
 * Accept alone, so a cancelled dialog leaves it as it was.
 */
#include "database/ancillaries/ProductSizeEditor.h"

#include <windows.h>
#include <commctrl.h>

#include <new>

#include "app/Clipboard.h"
#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/menus/ToolBar.h"
#include "gui/resources/VokResources.h"
#include "gui/views/GridEditSupport.h"
#include "gui/views/ListView.h"
#include "gui/window/ChildRect.h"
#include "gui/window/StdSize.h"

namespace {

// Heading text ids, indexed by the Column enum, so the two must keep the same order.
const int32_t kColumnTexts[EditProductSizeView::ColumnCount] = {50, 1, 461};

SetupInfo& EditorSetup()
{
    return VokDatabase::Get()->setup;
}

// A stored 0 is shown as text 4315 rather than as a number; StoreCell turns that text back into 0.
// A negative count of decimals is raised to 0 before it is used for formatting.
VokText LengthCellText(double value)
{
    if (value == 0)
        return VokText(UiText(4315));
    int32_t decimals = 0, max = 0;
    EditorSetup().GetDecimalPlaces(decimals, max);
    if (decimals < 0)
        decimals = 0;
    VokText text;
    if (EditorSetup().IsImperial())
        text.SetFeetInches(value, 0, decimals, false, true, true);
    else
        text.SetReal(value, decimals, decimals);
    return text;
}

int32_t CountChar(const VokText& text, char16_t c)
{
    int32_t n = 0;
    for (const char16_t* p = text.CStr(); p && *p; ++p)
        if (*p == c)
            ++n;
    return n;
}

} // namespace

// ---- EditProductSizeView ---------------------------------------------------

EditProductSizeView::EditProductSizeView(ProductSizeTable* table) : m_table(table)
{
}

EditProductSizeView::~EditProductSizeView()
{
    delete pendingSnapshot;
}

// The pending snapshot is a copy of the old table, so it is dropped before the switch; a later
// EndChange would otherwise compare the new table with it.
void EditProductSizeView::SetTable(ProductSizeTable* table)
{
    delete pendingSnapshot;
    pendingSnapshot = nullptr;
    m_table = table;
    Reload();
}

void EditProductSizeView::Attach(ListView* grid)
{
    m_grid = grid;
    Reload();
}

// Rebuilds the grid from the table. The selected row numbers are read first, because emptying the
// grid loses them, and are put back once the redraw pause has gone out of scope. They are plain
// positions: if row 2 was selected, row 2 is selected again, whatever it now holds.
void EditProductSizeView::Reload()
{
    DynArray<int32_t> before;
    GetSelectedRows(before);
    {
        GridRedrawPause pause(m_grid);
        if (pause.Live()) {
            m_grid->DeleteAllItems(false);
            // Columns are inserted just once, so later reloads keep the widths the user has
            // dragged.
            if (m_grid->GetColumnCount() == 0)
                for (int32_t c = 0; c < ColumnCount; ++c)
                    m_grid->InsertColumn(c, UiText(kColumnTexts[c]), LVCFMT_CENTER, 110);
            // An empty entry of the array still gets a grid row, with blank texts, so that grid
            // rows and array positions stay equal.
            for (int32_t row = 0; row < RowCount(); ++row) {
                int32_t at = m_grid->InsertItem(
                    new ListViewItem(m_grid, CellText(row, ColumnWidth), -1, nullptr));
                if (at < 0)
                    continue;
                m_grid->SetItemText(at, ColumnHeight, CellText(row, ColumnHeight).CStr());
                m_grid->SetItemText(at, ColumnCode, CellText(row, ColumnCode).CStr());
            }
        }
    }
    SelectRows(before);
}

// An out-of-range row, an empty entry or an unknown column gives an empty text, so callers need no
// checks of their own.
VokText EditProductSizeView::CellText(int32_t row, int32_t column) const
{
    const ProductSizeMap* map =
        m_table && row >= 0 && row < m_table->Count() ? m_table->maps.Items()[row] : nullptr;
    if (!map)
        return VokText();
    switch (column) {
    case ColumnWidth: return LengthCellText(map->size.Width());
    case ColumnHeight: return LengthCellText(map->size.Height());
    case ColumnCode: return map->productCode;
    default: return VokText();
    }
}

// The cell is checked before BeginChange, so a refused call leaves no snapshot behind. EndChange
// then compares the table with the snapshot, and retyping the value a cell already has adds no
// undo step.
bool EditProductSizeView::StoreCell(int32_t row, int32_t column, const VokText& text)
{
    if (!m_table || row < 0 || row >= m_table->Count() || column < 0 || column >= ColumnCount)
        return false;
    ProductSizeMap* map = m_table->maps.At(row);
    if (!map)
        return false;
    BeginChange();
    if (column == ColumnCode) {
        map->productCode = text;
    } else {
        VokText value(text);
        value.Trim();
        // Stays 0, meaning any, when the text is empty or is text 4315 in upper or lower case.
        double length = 0;
        if (!value.IsEmpty() && !value.EqualsNoCase(UiText(4315)))
            length = value.ParseLength(EditorSetup().IsImperial(), false, true);
        (column == ColumnWidth ? map->size.Width() : map->size.Height()) = length;
    }
    EndChange();
    Reload();
    return true;
}

// Copies the whole table as it is before a change. There is one snapshot at a time: a second call
// before EndChange or Commit replaces the first, so changes cannot be nested.
void EditProductSizeView::BeginChange()
{
    delete pendingSnapshot;
    pendingSnapshot = m_table ? m_table->Clone() : nullptr;
}

void EditProductSizeView::EndChange()
{
    if (!pendingSnapshot)
        return;
    if (m_table && !m_table->Equals(*pendingSnapshot)) {
        Commit();
        return;
    }
    delete pendingSnapshot;
    pendingSnapshot = nullptr;
}

// Makes the snapshot an undo step without comparing it, for callers that know they changed the
// table. The stack takes over the copy, so the pointer is cleared to keep the destructor and the
// next BeginChange from deleting it.
void EditProductSizeView::Commit()
{
    if (!pendingSnapshot)
        return;
    undoStack.InsertAt(pendingSnapshot, -1);
    pendingSnapshot = nullptr;
    // With 100 steps kept, the 101st pushes out the oldest, which is at index 0.
    if (undoStack.Count() > MaxUndo)
        undoStack.RemoveAt(0, true);
    // The redo copies continue from a state that this change has just left, so they no longer
    // apply.
    redoStack.DeleteAll();
}

bool EditProductSizeView::Undo()
{
    return Step(undoStack, redoStack);
}

bool EditProductSizeView::Redo()
{
    return Step(redoStack, undoStack);
}

// Serves both directions. With the table at C and undo copies A, B, an undo puts C on the redo
// stack, restores B and leaves A; a redo then puts B back on the undo stack and restores C. One
// copy leaves a stack as one joins the other, so stepping does not raise their total and needs no
// limit here.
bool EditProductSizeView::Step(DynPtrArray<ProductSizeTable>& from,
                               DynPtrArray<ProductSizeTable>& to)
{
    if (!m_table || from.Count() == 0)
        return false;
    // Copied before anything is changed, so a failed allocation leaves the table and both stacks
    // as they were.
    ProductSizeTable* current = m_table->Clone();
    if (!current)
        return false;
    to.InsertAt(current, -1);
    ProductSizeTable* last = from.Last();
    // Assign clones the rows, so the stacked copy can be deleted straight afterwards.
    m_table->Assign(*last);
    from.RemoveAt(-1, true);
    Reload();
    return true;
}

int32_t EditProductSizeView::GetSelectedRows(DynArray<int32_t>& rows) const
{
    return m_selection.Get(m_grid, RowCount(), true, rows);
}

void EditProductSizeView::SelectRows(const DynArray<int32_t>& rows)
{
    m_selection.Set(m_grid, RowCount(), rows);
}

// ---- ProductSizeEditor -----------------------------------------------------

ProductSizeEditor::ProductSizeEditor(Window* parent, ProductSizeTable* target, bool readOnly)
    : FormDialog(parent, ResourceRef(IDD_PRODUCT_SIZE_EDITOR, GetGuiResourceModule().CStr()),
                 true, true),
      targetTable(target), m_readOnly(readOnly), m_view(&workingTable)
{
    // Editing works on this copy. It is sorted here once and not again during editing, so new rows
    // stay at the end; on Accept the target takes over this order too.
    if (target)
        workingTable.Assign(*target);
    workingTable.Sort();
    SetPlacementName(u"Product Size Editor");
}

ProductSizeEditor::~ProductSizeEditor() = default;

// An open cell editor is stored first, or its text would be missing from the copied rows. A
// non-zero result from the base means it refused, and the target is then left alone.
int32_t ProductSizeEditor::Accept()
{
    EndCellEdit(true);
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    if (targetTable)
        targetTable->Assign(workingTable);
    return 0;
}

// Appends a row of any width, any height and no code, then opens its width for typing. The
// insertion is its own undo step, so after a width has been typed it takes two undos to remove the
// row.
void ProductSizeEditor::InsertRow()
{
    if (m_readOnly)
        return;
    m_view.BeginChange();
    workingTable.maps.InsertAt(new (std::nothrow) ProductSizeMap(0, 0, VokText()), -1);
    // The grid must have the new row before it can be selected, so the reload comes first.
    m_view.Reload();
    DynArray<int32_t> last;
    last.InsertAt(workingTable.Count() - 1, -1);
    m_view.SelectRows(last);
    // Commits without the comparison in EndChange, since the row was added on purpose.
    m_view.Commit();
    RefreshCommands();
    if (m_grid && m_grid->Handle())
        EditCell(workingTable.Count() - 1, EditProductSizeView::ColumnWidth);
}

void ProductSizeEditor::DeleteRows()
{
    if (m_readOnly)
        return;
    DynArray<int32_t> rows;
    if (m_view.GetSelectedRows(rows) == 0)
        return;
    if (!AskYesNo(VokText(UiText(2694)), 268))
        return;
    m_view.BeginChange();
    // Runs from the last row down so that the numbers still to be handled stay valid. With rows 1
    // and 3 selected out of five, 3 goes first and 1 is still row 1.
    for (int32_t row = workingTable.Count() - 1; row >= 0; --row)
        if (rows.Find(row) >= 0)
            workingTable.maps.RemoveAt(row, true);
    // Cleared before the reload, which would otherwise select the same numbers again and so mark
    // rows that have moved up.
    m_view.SelectRows(DynArray<int32_t>());
    m_view.Reload();
    m_view.Commit();
    RefreshCommands();
}

void ProductSizeEditor::UndoStep()
{
    m_view.Undo();
    RefreshCommands();
}

void ProductSizeEditor::RedoStep()
{
    m_view.Redo();
    RefreshCommands();
}

// Line breaks go between rows and not after the last one. Cells are copied as shown, so lengths
// carry the displayed decimals rather than the full stored value.
VokText ProductSizeEditor::CopyText() const
{
    const char16_t separator = Clipboard::Separator();
    DynArray<int32_t> rows;
    const_cast<EditProductSizeView&>(m_view).GetSelectedRows(rows);
    VokText text;
    for (int32_t i = 0; i < rows.Count(); ++i) {
        if (i > 0)
            text.AppendChar(u'\n');
        for (int32_t c = 0; c < EditProductSizeView::ColumnCount; ++c) {
            if (c > 0)
                text.AppendChar(separator);
            text += m_view.CellText(rows.At(i), c);
        }
    }
    return text;
}

void ProductSizeEditor::CopyRows()
{
    VokText text = CopyText();
    if (!text.IsEmpty())
        WriteClipboard(text);
}

// The copy is made before the question is asked, so answering no keeps the rows but still leaves
// them on the clipboard.
void ProductSizeEditor::CutRows()
{
    CopyRows();
    DeleteRows();
}

// Reads the text character by character, and a line break or the end of the text closes a line and
// makes a row of it. With ';' as separator, "100;200;A" and "150;;B" on two lines add two rows,
// the second with height 0, meaning any.
int32_t ProductSizeEditor::PasteText(const VokText& text, bool tableText)
{
    if (m_readOnly || text.IsEmpty())
        return 0;
    const char16_t listSeparator = Clipboard::Separator();
    char16_t separator = listSeparator;
    // Plain text may come from a program that separates by tabs. The more frequent character wins
    // and a tie keeps the list separator: with ';' as list separator, two tabs against one ';'
    // chooses the tab, and the ';' stays part of its field.
    if (!tableText && CountChar(text, u'\t') > CountChar(text, listSeparator))
        separator = u'\t';
    const int32_t first = workingTable.Count();
    VokText line;
    const char16_t* p = text.CStr();
    for (;;) {
        const char16_t c = *p;
        if (c != 0 && c != u'\n') {
            line.AppendChar(c);
            ++p;
            continue;
        }
        line.Trim();
        // An empty line adds no row: a row of (any, any, no code) would match
        // every size and, pasted last, blank every lookup.
        if (!line.IsEmpty()) {
            VokText fields[3];
            int32_t field = 0;
            for (const char16_t* q = line.CStr(); q && *q; ++q) {
                if (*q == separator) {
                    ++field;
                    continue;
                }
                // Fields after the third are counted but dropped.
                if (field < 3)
                    fields[field].AppendChar(*q);
            }
            double size[2] = {0, 0};
            for (int32_t k = 0; k < 2; ++k) {
                fields[k].Trim();
                if (!fields[k].IsEmpty())
                    size[k] = fields[k].ParseLength(false, false, false);
            }
            fields[2].Trim();
            workingTable.maps.InsertAt(new (std::nothrow) ProductSizeMap(size[0], size[1],
                                                                          fields[2]),
                                       -1);
        }
        line = VokText();
        // Tested after the row is added, so a last line without a line break is not lost.
        if (c == 0)
            break;
        ++p;
    }
    m_view.Reload();
    RefreshCommands();
    return workingTable.Count() - first;
}

void ProductSizeEditor::PasteRows()
{
    bool tableText = false;
    VokText text = ReadClipboard(tableText);
    PasteText(text, tableText);
}

bool ProductSizeEditor::CanPaste() const
{
    return !m_readOnly && ClipboardOffersRows();
}

bool ProductSizeEditor::AskYesNo(const VokText& text, int32_t captionId)
{
    MessageBoxCall box(this, text.CStr(), UiText(captionId), MB_YESNO | MB_ICONWARNING);
    return box.Answer() == IDYES;
}

// Table text is preferred over plain text. The flag is passed on to PasteText, which then keeps
// the list separator instead of counting tabs.
VokText ProductSizeEditor::ReadClipboard(bool& tableText) const
{
    Clipboard clipboard(Handle());
    VokText table = clipboard.GetTable();
    tableText = !table.IsEmpty();
    if (tableText)
        return table;
    return clipboard.HasText() ? clipboard.GetText() : VokText();
}

void ProductSizeEditor::WriteClipboard(const VokText& text)
{
    Clipboard clipboard(Handle());
    clipboard.SetTable(text, true);
}

// Sets the tool bar buttons from the stacks, the selection and the read-only state. The bars are
// null until SetUpControls has made them, hence the tests.
void ProductSizeEditor::RefreshCommands()
{
    DynArray<int32_t> rows;
    const bool selected = m_view.GetSelectedRows(rows) > 0;
    if (m_editBar && m_editBar->Handle()) {
        m_editBar->EnableCommand(CommandUndo, m_view.CanUndo());
        m_editBar->EnableCommand(CommandRedo, m_view.CanRedo());
    }
    if (m_rowBar && m_rowBar->Handle()) {
        m_rowBar->EnableCommand(CommandInsert, !m_readOnly);
        m_rowBar->EnableCommand(CommandDelete, !m_readOnly && selected);
    }
}

// ---- window ------------------------------------------------------------------

LRESULT ProductSizeEditor::SetUpControls(const WinMessage&)
{
    SetText(UiText(5976));
    // The two strips mark where the tool bars go: their rectangles are read, then they are hidden
    // and the bars are created in their place.
    StaticText* top = new StaticText(this, IdTopStrip);
    StaticText* left = new StaticText(this, IdLeftStrip);
    const RECT topRect = ChildRectInParent(top);
    const RECT leftRect = ChildRectInParent(left);
    top->Show(SW_HIDE);
    left->Show(SW_HIDE);

    m_editBar = new ToolBar(this, StdSize::FromRect(topRect),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, ToolBarEdit);
    if (!m_editBar->UseApplicationImageList())
        m_editBar->AddStandardImages();
    m_editBar->AddButton(CommandUndo, 5, nullptr, 0, 0, nullptr, -1, UiText(1030));
    m_editBar->AddButton(CommandRedo, 6, nullptr, 0, 0, nullptr, -1, UiText(1031));
    m_editBar->AddSeparator(false);
    m_editBar->SetCommandTarget(this);
    m_editBar->Realize();

    m_rowBar = new ToolBar(this, StdSize::FromRect(leftRect),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_VERT | 129, ToolBarRows);
    if (!m_rowBar->UseApplicationImageList())
        m_rowBar->AddStandardImages();
    m_rowBar->AddButton(CommandInsert, 16, nullptr, 0, 0, nullptr, -1, UiText(744));
    m_rowBar->AddButton(CommandDelete, 10, nullptr, 0, 0, nullptr, -1, UiText(266));
    m_rowBar->SetCommandTarget(this);
    m_rowBar->Realize();

    m_grid = new ListView(this, IdGrid);
    if (m_grid->Handle()) {
        ListView_SetExtendedListViewStyle(m_grid->Handle(),
                                          LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // A disabled window gets no mouse or keyboard input, so a read-only grid cannot start an
        // edit or change its selection by hand.
        if (m_readOnly)
            EnableWindow(m_grid->Handle(), FALSE);
    }
    // Attach fills the grid through Reload. The commands are refreshed last because they depend on
    // both the bars and the grid.
    m_view.Attach(m_grid);
    PlaceControls();
    RefreshCommands();
    return 0;
}

// The margins and buttons are in dialog units turned into pixels, so they follow the dialog font.
// A size message that arrives before the grid exists moves nothing.
void ProductSizeEditor::PlaceControls()
{
    HWND dialog = Handle();
    if (!dialog || !m_grid || !m_grid->Handle())
        return;
    RECT client;
    ::GetClientRect(dialog, &client);
    const DlgSize margin = DlgSize(3, 3).ToPixels();
    const DlgSize button = DlgSize(50, 14).ToPixels();
    const DlgSize corner = DlgSize(20, 16).ToPixels();
    // Worked from the bottom up. With a client height of 400, a margin of 6, buttons 28 high and a
    // top bar of 32, the buttons start at 366 and the grid is 328 high, ending 6 above them.
    const int32_t buttonsTop = client.bottom - margin.y - button.y;
    if (m_editBar && m_editBar->Handle())
        MoveWindow(m_editBar->Handle(), 0, 0, client.right, corner.y, TRUE);
    if (m_rowBar && m_rowBar->Handle())
        MoveWindow(m_rowBar->Handle(), 0, corner.y, corner.x, buttonsTop - margin.y - corner.y,
                   TRUE);
    MoveWindow(m_grid->Handle(), corner.x, corner.y, client.right - corner.x - margin.x,
               buttonsTop - margin.y - corner.y, TRUE);
    PlaceOkCancel(dialog, client.right, buttonsTop, margin.x, button.x, button.y);
}

LRESULT ProductSizeEditor::OnSize(const WinMessage& message)
{
    PlaceControls();
    return FormDialog::OnSize(message);
}

void ProductSizeEditor::EditCell(int32_t row, int32_t column)
{
    BeginCellEdit(row, column);
}

bool ProductSizeEditor::BeginCellEdit(int32_t row, int32_t column)
{
    // Stores an edit still open in another cell. That reloads the grid, so it has to happen before
    // the position of the new cell is measured.
    EndCellEdit(true);
    if (m_readOnly || !Handle() || !m_grid || !m_grid->Handle() || row < 0 ||
        row >= workingTable.Count() || column < 0 || column >= EditProductSizeView::ColumnCount)
        return false;
    HWND grid = m_grid->Handle();
    // Scrolling moves the rows, so the row is brought into view before its rectangle is read.
    ListView_EnsureVisible(grid, row, FALSE);
    RECT rect;
    // LVIR_LABEL matters for column 0, where the bounds would cover the whole row.
    if (!ListView_GetSubItemRect(grid, row, column, LVIR_LABEL, &rect))
        return false;
    // The editor is a child of the dialog, not of the grid, so that its notifications reach
    // OnCommand; the rectangle is converted to match, as two points.
    MapWindowPoints(grid, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    const bool length = column != EditProductSizeView::ColumnCode;
    // Four pixels more than the cell, two above and two below. For a drop-down box the window
    // height includes the opened list: a cell 18 high gives an edit of 22 and a combo box of 102.
    const int32_t height = rect.bottom - rect.top + 4;
    HWND editor = CreateWindowExW(
        0, reinterpret_cast<LPCWSTR>(length ? u"COMBOBOX" : u"EDIT"),
        reinterpret_cast<LPCWSTR>(u""),
        WS_CHILD | WS_TABSTOP | WS_BORDER |
            (length ? WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL : ES_AUTOHSCROLL),
        rect.left, rect.top - 2, rect.right - rect.left, length ? height + 80 : height, Handle(),
        nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!editor)
        return false;
    SendMessageW(editor, WM_SETFONT, SendMessageW(grid, WM_GETFONT, 0, 0), 0);
    if (length)
        SendMessageW(editor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(UiText(4315)));
    const VokText text = m_view.CellText(row, column);
    SetWindowTextW(editor, reinterpret_cast<LPCWSTR>(text.CStr()));
    SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // Set before the editor takes the focus, since OnCommand recognises its notifications by this
    // handle.
    m_cellEditor = editor;
    m_editRow = row;
    m_editColumn = column;
    ::SetFocus(editor);
    // Selects the whole text so that typing replaces it; a combo box has its own message for this.
    if (length)
        SendMessageW(editor, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    else
        SendMessageW(editor, EM_SETSEL, 0, -1);
    return true;
}

void ProductSizeEditor::EndCellEdit(bool store)
{
    HWND editor = m_cellEditor;
    if (!editor)
        return;
    // Cleared first: destroying the editor reports its lost focus.
    m_cellEditor = nullptr;
    // The text has to be read while the window still exists.
    VokText text;
    const int32_t length = GetWindowTextLengthW(editor);
    if (text.Reserve(length + 1, false)) {
        GetWindowTextW(editor, reinterpret_cast<LPWSTR>(text.CStr()), length + 1);
        text.UpdateLength();
    }
    // In a drop-down box the focus sits in its inner edit control, so children count too. The grid
    // gets the focus back only if the editor had it; otherwise the user has already moved to
    // another control.
    const bool hadFocus = GetFocus() == editor || IsChild(editor, GetFocus());
    DestroyWindow(editor);
    if (hadFocus && m_grid && m_grid->Handle())
        ::SetFocus(m_grid->Handle());
    // Needs the row and column, which are reset to -1 just below.
    if (store)
        m_view.StoreCell(m_editRow, m_editColumn, text);
    m_editRow = m_editColumn = -1;
    RefreshCommands();
}

// Cut and copy are greyed without a selection, while paste is left out when there is nothing to
// paste. Closing the menu without a choice matches none of the branches.
void ProductSizeEditor::ShowContextMenu(const WinMessage& message)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    DynArray<int32_t> rows;
    const bool selected = m_view.GetSelectedRows(rows) > 0;
    AppendMenuCommand(menu, CommandCut, 1167, !m_readOnly && selected);
    AppendMenuCommand(menu, CommandCopy, 1168, selected);
    if (CanPaste())
        AppendMenuCommand(menu, CommandPaste, 1169, true);
    const int32_t chosen = TrackContextMenu(menu, message, Handle());
    if (chosen == CommandCut)
        CutRows();
    else if (chosen == CommandCopy)
        CopyRows();
    else if (chosen == CommandPaste)
        PasteRows();
}

LRESULT ProductSizeEditor::OnCommand(const WinMessage& message)
{
    // Leaving the editor stores its text. The editor is created without an id, so it is told apart
    // by its handle, and the same code from other controls passes on.
    if (m_cellEditor) {
        const uint32_t code = HIWORD(message.wParam);
        if (reinterpret_cast<HWND>(message.lParam) == m_cellEditor &&
            (code == EN_KILLFOCUS || code == CBN_KILLFOCUS)) {
            EndCellEdit(true);
            return 1;
        }
    }
    switch (LOWORD(message.wParam)) {
    case CommandInsert: InsertRow(); return 1;
    case CommandDelete: DeleteRows(); return 1;
    case CommandUndo: UndoStep(); return 1;
    case CommandRedo: RedoStep(); return 1;
    case CommandCut: CutRows(); return 1;
    case CommandCopy: CopyRows(); return 1;
    case CommandPaste: PasteRows(); return 1;
    default: break;
    }
    return FormDialog::OnCommand(message);
}

LRESULT ProductSizeEditor::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (header && m_grid && header->hwndFrom == m_grid->Handle()) {
        if (header->code == NM_DBLCLK) {
            const NMITEMACTIVATE* hit = reinterpret_cast<const NMITEMACTIVATE*>(header);
            // A double click below the last row reports item -1, which BeginCellEdit refuses after
            // storing any open edit.
            EditCell(hit->iItem, hit->iSubItem);
            return 1;
        }
        // Covers selection changes, on which the delete button depends; the message still goes on
        // to the base.
        if (header->code == LVN_ITEMCHANGED)
            RefreshCommands();
    }
    return FormDialog::OnNotify(message);
}

LRESULT ProductSizeEditor::OnMessage(const WinMessage& message)
{
    // While a cell is edited, Enter stores it and Escape drops it; the dialog stays.
    if (m_cellEditor && message.message == WM_COMMAND &&
        (LOWORD(message.wParam) == IDOK || LOWORD(message.wParam) == IDCANCEL)) {
        // Clicking the OK button instead moves the focus first, so the edit is already stored and
        // closed and the click reaches the base as usual.
        EndCellEdit(LOWORD(message.wParam) == IDOK);
        return 1;
    }
    if (message.message == WM_CONTEXTMENU && m_grid &&
        reinterpret_cast<HWND>(message.wParam) == m_grid->Handle()) {
        ShowContextMenu(message);
        return 1;
    }
    return FormDialog::OnMessage(message);
}
