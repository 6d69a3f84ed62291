/*
 * Lets the user regroup a job's items in a list view that writes new values straight into the
 * items. To make that reversible, the constructor records the old values and a change flag per
 * item in arrays that share one index, and the view gets pointers to the flags. SetUpControls
 * loads the settings, fills the view and measures the layout, which LayOut keeps when the dialog
 * is resized. OnClose restores the items unless the dialog was accepted, then copies the view's
 * columns and grouping back into the settings and saves them.
 */
#include "job/jobviews/ItemOrgEditor.h"

#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "job/jobviews/ItemOrgView.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/layout/DataDictionary.h"
#include "reports/layout/TextObject.h"

namespace {

const DialogTemplate* ItemOrgTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 400, 240,
                u"^5347");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 9, 60, 8, 0xFFFF, u"^5348");
        t.Item(DialogTemplate::ComboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 7,
               120, 80, ItemOrgEditor::IdGroupBy, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 196, 6, 60, 14,
               ItemOrgEditor::IdColumns, u"^1772");
        // A placeholder that marks where the list goes; SetUpControls takes its rectangle, hides
        // it and puts the view there.
        t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 7, 25, 386, 188,
               ItemOrgEditor::IdListFrame, u"");
        // IdClose is 1, the value of IDOK, so this default button sends the standard OK command.
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 343, 219, 50, 14,
               ItemOrgEditor::IdClose, u"^1786");
    }
    return &t;
}

// Gives the control's rectangle in client coordinates of the dialog, as MoveWindow needs them. A
// missing control gives an all-zero rectangle.
RECT ChildRect(HWND dialog, int32_t id)
{
    RECT rect = {0, 0, 0, 0};
    HWND child = GetDlgItem(dialog, id);
    if (child) {
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

} // namespace

ItemOrgEditor::ItemOrgEditor(Window* parent, ManualNestJob* job)
    : FormDialog(parent, ItemOrgTemplate(), true, true), m_items(false), m_view(nullptr),
      m_settingsPath(ItemOrgInfo::DefaultPath()), m_viewMargin{0, 0}, m_buttonOffset{0, 0},
      m_laidOut(0), m_closed(0)
{
    SetPlacementName(u"Item Organiser Editor");
    // The four arrays grow together and null items are skipped, so index i means the same item in
    // each of them, but not always in the job: for A, null, B the item B has index 1. Pointers are
    // kept, so the job must outlive the dialog.
    if (job)
        for (int32_t i = 0; i < job->items.Count(); ++i)
            if (ItemStruct* item = job->items.Items()[i]) {
                m_items.InsertAt(item, -1);
                m_changed.InsertAt(0, -1);
                m_oldScanCounts.InsertAt(item->scanCount, -1);
                m_oldStructureTypes.InsertAt(item->structureType, -1);
            }
}

ItemOrgEditor::~ItemOrgEditor() = default;

LRESULT ItemOrgEditor::SetUpControls(const WinMessage&)
{
    m_info.Load(m_settingsPath);

    HWND combo = GetDlgItem(m_handle, IdGroupBy);
    // These are the two attributes ItemOrgInfo::Load accepts and ItemOrgView can read and write; a
    // new one has to be added in all three places.
    const int32_t attributes[] = {ItemOrgInfo::GroupByStructure, ItemOrgInfo::GroupByScanCount};
    for (int32_t id : attributes) {
        TextObject* data = DataDictionary::Instance().Find(id);
        // An attribute the dictionary does not know is left out of the combo box.
        if (!data || !combo)
            continue;
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(data->Name().CStr()));
        // The attribute id travels as item data, because the position in the combo box depends on
        // which attributes were found.
        if (at >= 0)
            SendMessageW(combo, CB_SETITEMDATA, at, id);
    }
    SelectGroupAttribute();

    const RECT frame = ChildRect(m_handle, IdListFrame);
    if (HWND marker = GetDlgItem(m_handle, IdListFrame))
        ShowWindow(marker, SW_HIDE);
    m_view = new ItemOrgView(this, StdSize::FromRect(frame), WS_CHILD | WS_VISIBLE | WS_TABSTOP, IdView);
    m_view->SetGroupAttribute(m_info.groupAttribute);
    m_view->Refresh(false);
    // The view keeps the addresses of these flags. m_changed must therefore not grow or shrink
    // from here on, since reallocation would leave the view writing to freed memory.
    for (int32_t i = 0; i < m_items.Count(); ++i)
        m_view->AddJobItem(m_items.Items()[i], &m_changed.At(i));
    // The columns have to be in place before Refresh(true), which builds the list's columns from
    // them.
    m_view->Columns().CopyFrom(m_info.columns);
    m_view->Refresh(true);
    if (m_view->Handle()) {
        MoveWindow(m_view->Handle(), frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, TRUE);
        ShowWindow(m_view->Handle(), SW_SHOW);
    }

    // Keeps the distances to the right and bottom edges of the client area. If the client is 600
    // wide and the frame ends at 590, the margin is 10, and after widening to 700 LayOut lets the
    // view end at 690.
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_handle, &client);
    m_viewMargin.cx = client.right - frame.right;
    m_viewMargin.cy = client.bottom - frame.bottom;
    const RECT button = ChildRect(m_handle, IdClose);
    m_buttonOffset.cx = client.right - button.left;
    m_buttonOffset.cy = client.bottom - button.top;
    // Until this is set LayOut does nothing, because a WM_SIZE arriving earlier would find the
    // margins still zero.
    m_laidOut = 1;

    BindButton(this, &ItemOrgEditor::OnCustomiseColumns, IdColumns);
    return 1;
}

// Finds the entry by its item data; when the attribute is not in the combo box, the selection
// stays as it is.
void ItemOrgEditor::SelectGroupAttribute()
{
    HWND combo = GetDlgItem(m_handle, IdGroupBy);
    if (!combo)
        return;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, i, 0) == m_info.groupAttribute) {
            SendMessageW(combo, CB_SETCURSEL, i, 0);
            return;
        }
}

// Keeps the view's top left corner and stretches it to the stored margins, while the button keeps
// its size and moves with the bottom right corner.
void ItemOrgEditor::LayOut()
{
    if (!m_laidOut || !m_view || !m_view->Handle())
        return;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_handle, &client);
    const RECT view = ChildRect(m_handle, IdView);
    const int32_t width = client.right - m_viewMargin.cx - view.left;
    const int32_t height = client.bottom - m_viewMargin.cy - view.top;
    // A dialog smaller than the margins would give a negative size, so zero is the lower limit.
    MoveWindow(m_view->Handle(), view.left, view.top, width > 0 ? width : 0,
               height > 0 ? height : 0, TRUE);
    if (HWND button = GetDlgItem(m_handle, IdClose)) {
        const RECT old = ChildRect(m_handle, IdClose);
        MoveWindow(button, client.right - m_buttonOffset.cx, client.bottom - m_buttonOffset.cy,
                   old.right - old.left, old.bottom - old.top, TRUE);
    }
}

LRESULT ItemOrgEditor::OnMessage(const WinMessage& message)
{
    // Goes on to the base class as well; the combo box branch below ends the message here.
    if (message.message == WM_SIZE)
        LayOut();
    else if (message.message == WM_COMMAND && LOWORD(message.wParam) == IdGroupBy &&
             HIWORD(message.wParam) == CBN_SELCHANGE) {
        HWND combo = GetDlgItem(m_handle, IdGroupBy);
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (at >= 0 && m_view) {
            m_info.groupAttribute = static_cast<int32_t>(SendMessageW(combo, CB_GETITEMDATA, at, 0));
            m_view->SetGroupAttribute(m_info.groupAttribute);
            // The columns do not depend on the grouping, so the rows are rebuilt and the columns
            // with their current widths stay.
            m_view->Refresh(false);
        }
        return 0;
    }
    return FormDialog::OnMessage(message);
}

void ItemOrgEditor::StoreSettings()
{
    if (m_view) {
        // Must come before the copy, which would otherwise take over the widths from before the
        // user dragged the column borders.
        m_view->StoreColumnWidths();
        m_info.columns.CopyFrom(m_view->Columns());
        m_info.groupAttribute = m_view->GroupAttribute();
    }
    m_info.Save(m_settingsPath);
}

// Resets all items, changed or not, since one move can also shift items the user did not select.
// Clearing the flags makes GetChangedItems report nothing after a cancelled dialog.
void ItemOrgEditor::RestoreValues()
{
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        ItemStruct* item = m_items.Items()[i];
        item->scanCount = m_oldScanCounts.At(i);
        item->structureType = m_oldStructureTypes.At(i);
        m_changed.At(i) = 0;
    }
}

LRESULT ItemOrgEditor::OnClose(const WinMessage&)
{
    // A second call does nothing, so values set in the items after closing are not overwritten by
    // the old ones.
    if (m_closed)
        return 0;
    m_closed = 1;
    if (!IsAccepted())
        RestoreValues();
    StoreSettings();
    return 0;
}

// Expects an empty list: it appends, and the returned count covers entries that were there before.
int32_t ItemOrgEditor::GetChangedItems(DynPtrArray<ItemStruct>& items) const
{
    // The cast makes At usable in a const method; the flag is only read.
    for (int32_t i = 0; i < m_items.Count(); ++i)
        if (const_cast<DynArray<int32_t>&>(m_changed).At(i))
            items.InsertAt(m_items.Items()[i], -1);
    return items.Count();
}

// The column dialog edits m_info.columns directly, while the view's own columns stay untouched and
// serve as the copy to return to on Cancel.
LRESULT ItemOrgEditor::OnCustomiseColumns(const WinMessage&)
{
    if (!m_view)
        return 0;
    // Stores the widths on screen first, so that the rebuilt list keeps what the user had set by
    // hand.
    m_view->StoreColumnWidths();
    m_info.columns.CopyFrom(m_view->Columns());
    StandardPropertyDialog dialog(this, UiText(1772), 128, true, true,
                                  u"Customise Item Organiser Editor");
    dialog.SetMinimumSize(SIZE{246, 148});
    dialog.AddPage(new EditCustomOrderList(&dialog, &m_info.columns, UiText(2014), false, true), 0);
    if (!dialog.Run(true) || !dialog.AllPagesAccepted()) {
        m_info.columns.CopyFrom(m_view->Columns());
        return 0;
    }
    m_view->Columns().CopyFrom(m_info.columns);
    m_view->Refresh(true);
    // Saved at once, so the chosen columns do not depend on how the editor is closed later.
    m_info.Save(m_settingsPath);
    return 0;
}
