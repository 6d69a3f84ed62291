/*
 * Shows the caller's candidates in a report list and returns the choice by moving it to slot 0 of
 * the caller's own array. SetUpControls creates the list and then calls FillList, which rebuilds
 * columns and rows from the column layout or, without one, from the candidate's name and path.
 * Customise edits the layout and refills the list. Accept maps the selected row back to its
 * candidate through the pointer stored on the row, and GetChosen reads slot 0 once the dialog was
 * accepted.
 */
#include "database/services/SelectProductDlg.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "gui/draw/ImageList.h"
#include "gui/views/ListView.h"
#include "gui/window/VokMessages.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

const DialogTemplate* SelectProductTemplate()
{
    static DialogTemplate t;
    // The template is static and filled on first use; without this test a second dialog would
    // append the controls to it again.
    if (t.ItemCount() == 0) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 300, 180,
                u"^5797");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 7, 7, 286, 8, SelectProductDlg::IdSize, u"");
        t.Item(u"SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER |
                                     WS_TABSTOP,
               7, 19, 286, 134, SelectProductDlg::IdList, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 7, 159, 60, 14,
               SelectProductDlg::IdCustomise, u"^1772");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 159, 50, 14, IDOK,
               u"^47");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 243, 159, 50, 14, IDCANCEL,
               u"^48");
    }
    return &t;
}

// Without a database the text falls back to one decimal place and non-imperial output.
VokText SelectProductLength(double value)
{
    VokText text;
    int32_t decimals = 1;
    int32_t most = 5;
    bool imperial = false;
    if (VokDatabase* database = VokDatabase::Get()) {
        database->setup.GetDecimalPlaces(decimals, most);
        imperial = database->setup.IsImperial();
    }
    text.SetFeetInches(value, 0, decimals, false, imperial, false);
    return text;
}

} // namespace

SelectProductDlg::SelectProductDlg(Window* parent, DynPtrArray<CacheItem>* candidates,
                                   CustomOrderList* layout)
    : FormDialog(parent, SelectProductTemplate(), true, true), m_candidates(candidates),
      m_layout(layout)
{
    SetPlacementName(u"Select Product");
    // Needed only with a layout, because the three standard columns take their text straight from
    // the candidate.
    if (m_layout)
        JobItemObject::AddPrototypes(DataDictionary::Instance());
}

SelectProductDlg::~SelectProductDlg() = default;

LRESULT SelectProductDlg::SetUpControls(const WinMessage&)
{
    double width = 0;
    double depth = 0;
    if (VokDatabase* database = VokDatabase::Get()) {
        width = database->workingWidth;
        depth = database->workingDepth;
    }
    VokText size;
    size.Format(u"%s: %s x %s", UiText(2155), SelectProductLength(width).CStr(),
                SelectProductLength(depth).CStr());
    SetDlgItemTextW(Handle(), IdSize, reinterpret_cast<const WCHAR*>(size.CStr()));

    m_list = new ListView(this, IdList);
    m_list->SetFullRowSelect(true);
    m_list->SetSmallImageList(new ImageList(SIZE{16, 16}, ILC_MASK | ILC_COLOR24, 0, 4), true);
    m_list->SetNormalImageList(new ImageList(SIZE{16, 16}, ILC_MASK | ILC_COLOR24, 0, 4), true);
    m_list->AddHandler(Bind(this, &SelectProductDlg::OnRowActivated), VokEvtRowActivated);
    // Customising needs a layout to change.
    EnableWindow(GetDlgItem(Handle(), IdCustomise), m_layout ? TRUE : FALSE);
    // Must come after m_list is created, since FillList returns at once without it.
    FillList();
    AddHotKey(IDOK, VK_END, 0);
    return 0;
}

// Runs at set-up and again after each accepted customising, so it first removes the old rows and
// columns. A layout without columns counts as no layout and gives the three standard columns.
void SelectProductDlg::FillList()
{
    if (!m_list)
        return;
    m_list->DeleteAllItems(true);
    // Column 0 is deleted repeatedly because the remaining columns move down by one each time.
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    const bool custom = m_layout && m_layout->Count() > 0;
    if (custom) {
        m_layout->BindContext();
        for (int32_t i = 0; i < m_layout->Count(); ++i) {
            ReportColumn* column = m_layout->At(i);
            // Alignment 0 is centred, 1 is right-aligned and any other value is left-aligned. A
            // column width of 8 is inserted as 80.
            const int32_t align = column->GetAlignment();
            m_list->InsertColumn(i, column->GetHeading().CStr(),
                                 align == 0 ? LVCFMT_CENTER
                                            : (align == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT),
                                 int32_t(column->width * 10));
        }
    } else {
        m_list->InsertColumn(0, UiText(1538), LVCFMT_LEFT, 100);
        m_list->InsertColumn(1, UiText(239), LVCFMT_LEFT, 100);
        m_list->InsertColumn(2, UiText(1911), LVCFMT_LEFT, 200);
    }
    for (int32_t i = 0; m_candidates && i < m_candidates->Count(); ++i) {
        CacheItem* candidate = m_candidates->At(i);
        if (!candidate)
            continue;
        const int32_t image = m_list->AddBitmap(candidate->LoadIconW(), true, RGBColour(255, 255, 255));
        // The candidate pointer travels with the row and comes back as userData in Accept, so a
        // row number need not match an array position. They differ as soon as a null candidate or
        // a failed insertion is skipped.
        const int32_t row =
            m_list->InsertItem(new ListViewItem(m_list, candidate->productText, image, candidate), -1);
        if (row < 0)
            continue;
        if (custom) {
            FillLayoutRow(row, candidate);
            continue;
        }
        const VokText path = candidate->GetShownPath(true);
        m_list->SetItemText(row, 0, candidate->productText.CStr());
        m_list->SetItemText(row, 1, FileNameOf(path.CStr(), false).CStr());
        m_list->SetItemText(row, 2, FolderOf(path.CStr(), false).CStr());
    }
    // Sizing waits until the rows are in, so that their text can count.
    m_list->AutoSizeColumns(0, m_list->GetColumnCount() - 1);
    // A selected first row lets OK work without a click. After customising, this also replaces
    // whatever row was selected before.
    if (m_list->GetItemCount() > 0)
        m_list->SelectOnly(0, true);
}

// Expects a bound layout, so FillList calls it only in the custom case. Each call loads one item
// file, which makes a long candidate list cost one file read per row.
void SelectProductDlg::FillLayoutRow(int32_t row, CacheItem* candidate)
{
    // The row shows the columns' values for the candidate's item; it stays
    // empty when the item file cannot be read.
    m_list->SetItemText(row, 0, u"");
    ItemStruct item;
    if (!item.LoadFile(candidate->path.CStr(), 0xFFFFFFFFu, 0, false, nullptr))
        return;
    // The loaded item takes the candidate's product text, so a column showing the description
    // agrees with the candidate and not with the file.
    item.description = candidate->productText;
    m_layout->context.SetObject(&item, 0);
    for (int32_t i = 0; i < m_layout->Count(); ++i)
        m_list->SetItemText(row, i, m_layout->At(i)->GetCurrentText().CStr());
    // The context points at the local item, so it is cleared before that item is destroyed;
    // otherwise the layout would keep a dangling pointer.
    m_layout->context.SetObject(nullptr, 0);
}

LRESULT SelectProductDlg::OnCommand(const WinMessage& message)
{
    if (LOWORD(message.wParam) == IdCustomise && HIWORD(message.wParam) == BN_CLICKED) {
        Customise();
        return 1;
    }
    return FormDialog::OnCommand(message);
}

// The editor page works on the caller's layout itself. Rows are refilled only after acceptance,
// and m_customised then stays set even if a later edit is cancelled.
bool SelectProductDlg::Customise()
{
    if (!m_layout || !m_list)
        return false;
    m_layout->BindContext();
    // Painting is off while the list is torn down and rebuilt. Both outcomes must reach the
    // WM_SETREDRAW TRUE below, or the list would stay frozen.
    SendMessageW(m_list->Handle(), WM_SETREDRAW, FALSE, 0);
    StandardPropertyDialog editor(this, UiText(5748), 0, true, true, u"Customise Select Product");
    editor.SetMinimumSize(SIZE{246, 148});
    editor.AddPage(new EditCustomOrderList(&editor, m_layout, nullptr, true, true), 0);
    const bool accepted = editor.Run(true) && editor.AllPagesAccepted();
    if (accepted) {
        FillList();
        m_customised = true;
    }
    SendMessageW(m_list->Handle(), WM_SETREDRAW, TRUE, 0);
    // Turning redraw on again does not repaint what changed meanwhile, so the whole list is
    // invalidated.
    InvalidateRect(m_list->Handle(), nullptr, TRUE);
    return accepted;
}

// Returns 0 to accept and non-zero to stay open. The base class decides first; a refusal from it
// is passed on before the candidates are touched.
int32_t SelectProductDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // Without a choice the dialog stays open, not accepted.
    if (!m_list || m_list->GetSelectedCount() == 0 || !m_candidates) {
        // The base class has already agreed here, so the accepted mark is withdrawn; GetChosen
        // depends on it.
        m_accepted = 0;
        return 1;
    }
    ListViewItem* item = m_list->GetItem(m_list->GetSelectedIndex(0));
    CacheItem* chosen = item ? static_cast<CacheItem*>(item->userData) : nullptr;
    // Searches by pointer. The loop has no break, so a candidate listed twice yields its last
    // position.
    int32_t at = -1;
    for (int32_t i = 0; i < m_candidates->Count(); ++i)
        if (m_candidates->At(i) == chosen)
            at = i;
    if (at < 0) {
        m_accepted = 0;
        return 1;
    }
    // Swaps two pointers and does not shift the rest: from A, B, C with C chosen the array becomes
    // C, B, A. Position 0 needs no change.
    if (at > 0) {
        CacheItem* first = m_candidates->At(0);
        m_candidates->At(0) = chosen;
        m_candidates->At(at) = first;
    }
    return 0;
}

// The result is read from the caller's array at the time of the call, so reordering or emptying
// that array afterwards changes the answer.
CacheItem* SelectProductDlg::GetChosen() const
{
    if (!IsAccepted() || !m_candidates || m_candidates->Count() == 0)
        return nullptr;
    return m_candidates->At(0);
}

LRESULT SelectProductDlg::OnRowActivated(const WinMessage&)
{
    // Posted, not sent, so the list finishes its own notification before OK is handled and the
    // dialog can close.
    PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Handle(), IDOK)));
    return 0;
}
