/*
 * Drives the tool window that goes with a batch preview. Its handlers ask the batch for the
 * current pane and act on that pane directly, while m_page holds the page number shown in the
 * edit. The page buttons and the edit set m_page first and then call GoToPage, which passes it to
 * the pane; a change of task takes the number back from the new pane. m_busy starts at 1 and mutes
 * page and zoom handling until SetUpControls has filled the controls. Ending the preview runs
 * through Close, which stops the batch and empties its panes before the windows go.
 */
#include "reports/tasks/PrintPageControl.h"

#include <windows.h>

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "gui/resources/VokResources.h"
#include "reports/print/PreviewPane.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"

namespace {

// The leading number of a zoom text such as "150" or "150%"; false when
// there is none.
bool ParsePercent(const VokText& text, double& value)
{
    const char16_t* p = text.CStr();
    while (*p == u' ')
        ++p;
    // While scale is 0 the digits build the whole part; after a separator it is the weight of the
    // next decimal. "12,5%" gives 12, then adds 5 * 0.1, so 12.5. A second separator ends the
    // number.
    double whole = 0;
    double scale = 0;
    bool digits = false;
    for (; *p; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            digits = true;
            if (scale == 0) {
                whole = whole * 10 + (*p - u'0');
            } else {
                whole += (*p - u'0') * scale;
                scale /= 10;
            }
        } else if ((*p == u'.' || *p == u',') && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    while (*p == u' ')
        ++p;
    // Only a single "%" may follow the number, and nothing after it: "150 %" passes, "150%x" and a
    // lone "%" fail and leave value untouched.
    if (!digits || (*p && !(*p == u'%' && p[1] == 0)))
        return false;
    value = whole;
    return true;
}

VokText WindowTextOf(HWND window)
{
    VokText text;
    // A null window counts as length 0 and gives an empty text. The length excludes the
    // terminator, hence the extra character in the buffer.
    const int length = window ? GetWindowTextLengthW(window) : 0;
    if (length <= 0)
        return text;
    WCHAR* buffer = new WCHAR[length + 1];
    GetWindowTextW(window, buffer, length + 1);
    text = reinterpret_cast<const char16_t*>(buffer);
    delete[] buffer;
    return text;
}

}  // namespace

PrintPageControl::PrintPageControl(BatchPrintJob* batch)
    : DialogFrame(batch, ResourceRef(IDD_PRINT_PAGE_CONTROL, GetGuiResourceModule().CStr()), false,
                  true),
      m_batch(batch)
{
    SetPlacementName(u"Print Page Control");
    // Only a starting value: SetUpControls replaces it with the pane's current page once the
    // window exists.
    if (PreviewPane* pane = batch ? batch->GetCurrentPane() : nullptr)
        m_page = pane->firstPage;
}

PrintPageControl::~PrintPageControl() = default;

LRESULT PrintPageControl::SetUpControls(const WinMessage&)
{
    HWND dialog = Handle();
    if (PreviewPane* pane = m_batch->GetCurrentPane())
        m_page = pane->currentPage;
    LoadPageEdit();
    ShowTaskName();
    // Held in the member because the entries below borrow its character pointer. OnZoomEdited
    // compares with the same text 520 to recognise the fit entry.
    m_zoomText = TextHolder::GetText(520);
    HWND zoom = GetDlgItem(dialog, IDC_PAGECTL_ZOOM);
    const char16_t* entries[] = {u"25%", u"50%", u"75%", m_zoomText.CStr(), u"100%",
                                 u"200%", u"500%", u"1000%", u"5000%"};
    for (const char16_t* entry : entries)
        SendMessageW(zoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SetWindowTextW(zoom, reinterpret_cast<LPCWSTR>(m_zoomText.CStr()));
    AddHotKey(CmdZoomIn, VK_F3, 0);
    AddHotKey(CmdZoomOut, VK_F4, 0);
    AddHotKey(CmdFit, VK_F5, 0);
    AddHotKey(CmdCentre, VK_F2, 0);
    AddHotKey(IDC_PAGECTL_CLOSE, VK_ESCAPE, 0);
    AddHotKey(IDC_PAGECTL_PREVIOUS, VK_PRIOR, 0);
    AddHotKey(IDC_PAGECTL_NEXT, VK_NEXT, 0);
    // Edits count from here on. Filling the page edit above already raised EN_CHANGE, which
    // OnPageEdited ignores while m_busy is set.
    m_busy = 0;
    return 1;
}

void PrintPageControl::LoadPageEdit()
{
    if (Handle())
        SetDlgItemInt(Handle(), IDC_PAGECTL_PAGE, UINT(m_page), FALSE);
}

void PrintPageControl::ShowTaskName()
{
    JobPrintJob* task = m_batch->GetCurrentTask();
    if (Handle())
        SetDlgItemTextW(Handle(), IDC_PAGECTL_TASK_NAME,
                        reinterpret_cast<LPCWSTR>(task ? task->title.CStr() : u""));
}

bool PrintPageControl::PagePointUnderMouse(IntPoint& point) const
{
    PreviewPane* pane = m_batch->GetCurrentPane();
    if (!pane || !pane->Handle())
        return false;
    POINT at;
    // The position is that of the mouse at this moment, in screen coordinates, so it has to be
    // converted before it is compared with the pane.
    GetCursorPos(&at);
    ::ScreenToClient(pane->Handle(), &at);
    RECT client;
    ::GetClientRect(pane->Handle(), &client);
    if (!PtInRect(&client, at))
        return false;
    point = pane->ClientToPage(at);
    const IntRect page = pane->GetPageRect();
    // Being inside the pane is not enough, as the point may lie beside the page. Points on the
    // page's edges count as on it.
    return point.x >= page.left && point.x <= page.right && point.y >= page.top &&
           point.y <= page.bottom;
}

LRESULT PrintPageControl::OnCommand(const WinMessage& message)
{
    const uint32_t id = LOWORD(message.wParam);
    const uint32_t code = HIWORD(message.wParam);
    PreviewPane* pane = m_batch->GetCurrentPane();
    switch (id) {
    case CmdZoomIn:
    case CmdZoomOut:
    case CmdCentre: {
        if (!pane)
            return 1;
        IntPoint point;
        // Taken before ZoomBy, since zooming changes which page point lies under the mouse. The
        // point is then centred, so the hot keys zoom towards the mouse. The factors are inverse:
        // 1.25 * 0.8 = 1.
        const bool onPage = PagePointUnderMouse(point);
        if (id == CmdZoomIn)
            pane->ZoomBy(1.25, !onPage);
        else if (id == CmdZoomOut)
            pane->ZoomBy(0.8, !onPage);
        if (onPage)
            pane->SetCentre(point, true);
        return 1;
    }
    case CmdFit:
        if (pane)
            pane->FitToWindow();
        return 1;
    case IDC_PAGECTL_PREVIOUS:
    case IDC_PAGECTL_NEXT:
        if (code != BN_CLICKED)
            return 0;
        // This may step one past the pane's range; GoToPage wraps it.
        m_page += id == IDC_PAGECTL_NEXT ? 1 : -1;
        GoToPage();
        return 1;
    case IDC_PAGECTL_CLOSE:
        if (code != BN_CLICKED)
            return 0;
        Close();
        return 1;
    case IDC_PAGECTL_PREVIOUS_TASK:
    case IDC_PAGECTL_NEXT_TASK:
        if (code != BN_CLICKED)
            return 0;
        StepTask(id == IDC_PAGECTL_NEXT_TASK ? 1 : -1);
        return 1;
    case IDC_PAGECTL_ZOOM_IN:
    case IDC_PAGECTL_ZOOM_OUT:
        if (code == BN_CLICKED && pane)
            pane->ZoomBy(id == IDC_PAGECTL_ZOOM_IN ? 1.5 : 0.75, true);
        return code == BN_CLICKED ? 1 : 0;
    case IDC_PAGECTL_PRINT_PAGE:
        if (code == BN_CLICKED)
            m_batch->PrintCurrentPage();
        return code == BN_CLICKED ? 1 : 0;
    case IDC_PAGECTL_PRINT_TASK:
        if (code == BN_CLICKED)
            m_batch->PrintCurrentTask();
        return code == BN_CLICKED ? 1 : 0;
    case IDC_PAGECTL_PAGE:
        if (code == EN_CHANGE)
            OnPageEdited();
        return 0;
    case IDC_PAGECTL_ZOOM:
        if (code == CBN_EDITCHANGE)
            OnZoomEdited(true);
        else if (code == CBN_SELCHANGE)
            OnZoomSelected();
        return 0;
    default:
        return 0;
    }
}

int32_t PrintPageControl::OnCancel()
{
    Close();
    return 1;
}

void PrintPageControl::StepTask(int32_t step)
{
    // The number follows the selected pane, which keeps a current page of its own. Without a pane
    // the old number stays.
    PreviewPane* pane = m_batch->SelectPane(step, 0);
    if (pane)
        m_page = pane->currentPage;
    LoadPageEdit();
    ShowTaskName();
}

void PrintPageControl::GoToPage()
{
    PreviewPane* pane = m_batch->GetCurrentPane();
    if (m_busy || m_batch->IsStopped() || !pane)
        return;
    // With pages 1 to 4, page 5 becomes 1 and page 0 becomes 4.
    if (m_page > pane->lastPage)
        m_page = pane->firstPage;
    if (m_page < pane->firstPage)
        m_page = pane->lastPage;
    pane->currentPage = m_page;
    pane->Invalidate(nullptr, true);
    // Paints at once instead of waiting for the message queue to run empty.
    if (pane->Handle())
        UpdateWindow(pane->Handle());
    // While the user is typing, the edit keeps its text; rewriting it would disturb the caret.
    if (!m_settingPage)
        LoadPageEdit();
}

void PrintPageControl::OnPageEdited()
{
    PreviewPane* pane = m_batch->GetCurrentPane();
    if (m_busy || m_batch->IsStopped() || !pane || !Handle())
        return;
    BOOL ok = FALSE;
    const int32_t typed = int32_t(GetDlgItemInt(Handle(), IDC_PAGECTL_PAGE, &ok, FALSE));
    // An empty edit gives no number. The equality test also ends the echo when LoadPageEdit itself
    // changes the edit.
    if (!ok || typed == m_page)
        return;
    // Out-of-range numbers are ignored rather than wrapped, because they may be half typed: with
    // pages 10 to 20, the "1" of "15" changes nothing.
    if (typed < pane->firstPage || typed > pane->lastPage)
        return;
    m_page = typed;
    m_settingPage = 1;
    GoToPage();
    m_settingPage = 0;
}

void PrintPageControl::OnZoomEdited(bool fromEdit)
{
    PreviewPane* pane = m_batch->GetCurrentPane();
    if (m_busy || !pane)
        return;
    // After a choice from the list, OnZoomSelected has already set m_zoomText and the edit must
    // not be read.
    if (fromEdit)
        m_zoomText = WindowTextOf(GetDlgItem(Handle(), IDC_PAGECTL_ZOOM));
    if (m_zoomText.EqualsNoCase(TextHolder::GetText(520))) {
        pane->FitToWindow();
        return;
    }
    double percent = 0;
    if (ParsePercent(m_zoomText, percent))
        pane->SetZoom(percent, true);
}

void PrintPageControl::OnZoomSelected()
{
    // CBN_SELCHANGE arrives before the edit shows the new choice, so the text is taken from the
    // list entry.
    HWND zoom = GetDlgItem(Handle(), IDC_PAGECTL_ZOOM);
    const LRESULT selected = SendMessageW(zoom, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    const LRESULT length = SendMessageW(zoom, CB_GETLBTEXTLEN, WPARAM(selected), 0);
    if (length < 0)
        return;
    WCHAR* buffer = new WCHAR[length + 1];
    buffer[0] = 0;
    SendMessageW(zoom, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(buffer));
    m_zoomText = reinterpret_cast<const char16_t*>(buffer);
    delete[] buffer;
    OnZoomEdited(false);
}

LRESULT PrintPageControl::OnClose(const WinMessage&)
{
    // While the batch prints from the preview, the request is answered without closing anything.
    if (m_batch->Mode() == BatchPrintJob::ModePrintFromPreview)
        return 1;
    Close();
    return 0;
}

void PrintPageControl::Close(bool closeBatch)
{
    m_busy = 1;
    if (m_closing || m_batch->Mode() == BatchPrintJob::ModePrintFromPreview)
        return;
    // Set before anything is torn down, so that a nested call during the steps below returns at
    // once.
    m_closing = 1;
    m_batch->SetStopped();
    m_batch->EmptyLivePanes();
    if (Handle())
        DialogFrame::Close();
    if (closeBatch && m_batch->Handle())
        m_batch->Close();
}
