#include "database/services/SelectProductDlg.h"

#include <windows.h>

#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/draw/ImageList.h"
#include "gui/views/ListView.h"
#include "gui/window/VokMessages.h"

namespace {

const DialogTemplate* SelectProductTemplate()
{
    static DialogTemplate t;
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

SelectProductDlg::SelectProductDlg(Window* parent, DynPtrArray<CacheItem>* candidates)
    : FormDialog(parent, SelectProductTemplate(), true, true), m_candidates(candidates)
{
    SetPlacementName(u"Select Product");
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
    // The customising of the columns needs a column layout; none is kept.
    EnableWindow(GetDlgItem(Handle(), IdCustomise), FALSE);
    FillList();
    AddHotKey(IDOK, VK_END, 0);
    return 0;
}

void SelectProductDlg::FillList()
{
    if (!m_list)
        return;
    m_list->DeleteAllItems(true);
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    m_list->InsertColumn(0, UiText(1538), LVCFMT_LEFT, 100);
    m_list->InsertColumn(1, UiText(239), LVCFMT_LEFT, 100);
    m_list->InsertColumn(2, UiText(1911), LVCFMT_LEFT, 200);
    for (int32_t i = 0; m_candidates && i < m_candidates->Count(); ++i) {
        CacheItem* candidate = m_candidates->At(i);
        if (!candidate)
            continue;
        const int32_t image = m_list->AddBitmap(candidate->LoadIconW(), true, RGBColour(255, 255, 255));
        const int32_t row =
            m_list->InsertItem(new ListViewItem(m_list, candidate->productText, image, candidate), -1);
        if (row < 0)
            continue;
        const VokText path = candidate->GetShownPath(true);
        m_list->SetItemText(row, 0, candidate->productText.CStr());
        m_list->SetItemText(row, 1, FileNameOf(path.CStr(), false).CStr());
        m_list->SetItemText(row, 2, FolderOf(path.CStr(), false).CStr());
    }
    m_list->AutoSizeColumns(0, 2);
    if (m_list->GetItemCount() > 0)
        m_list->SelectOnly(0, true);
}

int32_t SelectProductDlg::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    // Without a choice the dialog stays open, not accepted.
    if (!m_list || m_list->GetSelectedCount() == 0 || !m_candidates) {
        m_accepted = 0;
        return 1;
    }
    ListViewItem* item = m_list->GetItem(m_list->GetSelectedIndex(0));
    CacheItem* chosen = item ? static_cast<CacheItem*>(item->userData) : nullptr;
    int32_t at = -1;
    for (int32_t i = 0; i < m_candidates->Count(); ++i)
        if (m_candidates->At(i) == chosen)
            at = i;
    if (at < 0) {
        m_accepted = 0;
        return 1;
    }
    if (at > 0) {
        CacheItem* first = m_candidates->At(0);
        m_candidates->At(0) = chosen;
        m_candidates->At(at) = first;
    }
    return 0;
}

CacheItem* SelectProductDlg::GetChosen() const
{
    if (!IsAccepted() || !m_candidates || m_candidates->Count() == 0)
        return nullptr;
    return m_candidates->At(0);
}

LRESULT SelectProductDlg::OnRowActivated(const WinMessage&)
{
    PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(Handle(), IDOK)));
    return 0;
}
