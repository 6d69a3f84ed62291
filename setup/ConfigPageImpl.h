// CConfigPageImpl: the configuration page of the installer as its pages share
// it: the installer's colours, title font and title line, the hook lists, the
// suppression of AutoPlay and the page interface the installer drives. The
// concrete page T supplies Apply and handles WM_INITDIALOG, calling InitPage.
#ifndef VOK_SETUP_CONFIGPAGEIMPL_H
#define VOK_SETUP_CONFIGPAGEIMPL_H

#include <windows.h>

#include "setup/CtrlUtil.h"
#include "setup/OwnerDrawStatic.h"
#include "setup/PageImplBase.h"
#include "setup/PageResourceIds.h"
#include "setup/PageText.h"
#include "setup/ResourceLibrary.h"
#include "setup/SetupContext.h"

// Control notifications come back to their control as this plus the message.
const UINT ReflectedMessageBase = 0x2000;

template <class T>
class CConfigPageImpl : public CPageImplBase<T>, public IConfigPage
{
    typedef CPageImplBase<T> Base;

public:
    explicit CConfigPageImpl(const ConfigPageDesc& desc)
        : Base(desc)
    {
        m_library.Load(desc.resourceLibraryPath);
        m_backgroundBrush = CreateSolidBrush(m_backgroundColour);
    }

    ~CConfigPageImpl() override
    {
        Base::DetachWindow();
        if (m_titleFont)
            DeleteObject(m_titleFont);
        if (m_backgroundBrush)
            DeleteObject(m_backgroundBrush);
    }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override
    {
        result = 0;
        switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, m_backgroundBrush);
            result = TRUE;
            return TRUE;
        }
        case WM_INITDIALOG:
            InitPage();
            return TRUE;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            SetBkColor(dc, m_backgroundColour);
            if (message == WM_CTLCOLORSTATIC)
                SetTextColor(dc, RGB(0, 0, 0));
            result = reinterpret_cast<LRESULT>(m_backgroundBrush);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            m_clicked = true;
            return TRUE;
        case WM_LBUTTONUP:
            if (m_clicked) {
                if (HWND first = ::GetWindow(window, GW_CHILD))
                    SetFocus(first);
                m_clicked = false;
            }
            return TRUE;
        case WM_SETCURSOR:
            if (PluginModule::LockCount() <= 0)
                return FALSE;
            result = TRUE;
            return TRUE;
        }
        if (message == Base::m_queryCancelAutoPlay && message != 0) {
            result = 1;
            return TRUE;
        }
        return ReflectNotification(window, message, wParam, lParam, result);
    }

    virtual int RunInitHooks() { return RunHookList(Base::m_firstInitHooks, 0); }
    virtual int RunLeaveHooks() { return RunHookList(Base::m_leaveHooks, 1); }
    virtual int RunSecondInitHooks() { return RunHookList(Base::m_secondInitHooks, 0); }

    // IConfigPage; Apply comes from T.
    HWND GetWindow() override { return Base::m_hWnd; }
    void Destroy() override { delete this; }
    int GetHeight() override { return m_height; }
    void Reserved() override {}

protected:
    // Title control and font, title line, height, and the first init hooks.
    void InitPage()
    {
        HWND page = Base::m_hWnd;
        m_title = GetDlgItem(page, IDC_PAGE_TITLE);
        MakePageFont();

        HFONT base = Base::m_pageFont;
        if (!base)
            base = reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0));
        LOGFONTW title = {};
        if (m_title && base && GetObjectW(base, sizeof title, &title)) {
            title.lfWeight = FW_BOLD;
            m_titleFont = CreateFontIndirectW(&title);
            if (m_titleFont)
                SendMessageW(m_title, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont), FALSE);
        }

        if (HWND line = GetDlgItem(page, IDC_TITLE_LINE)) {
            m_titleLine.Attach(line);
            // The installer keeps its common resource library loaded.
            if (HMODULE common = GetModuleHandleW(u"Orrick.dll")) {
                if (HBITMAP picture =
                        CtrlUtil::GetBitmapFromModule(common, u"IDB_PNG_TITLE_LINE", u"PNG")) {
                    m_titleLine.SetBackgroundBitmap(picture);
                    DeleteObject(picture);
                }
            }
        }

        RECT client = {};
        GetClientRect(page, &client);
        m_height = client.bottom - client.top;
        RunInitHooks();
    }

    // The title line from the page's left edge to where its right edge was.
    void AlignTitleLine()
    {
        HWND line = GetDlgItem(Base::m_hWnd, IDC_TITLE_LINE);
        if (!line)
            return;
        RECT box;
        GetWindowRect(line, &box);
        MapWindowPoints(nullptr, Base::m_hWnd, reinterpret_cast<POINT*>(&box), 2);
        MoveWindow(line, 0, box.top, box.right, box.bottom - box.top, TRUE);
    }

    ResourceLibrary m_library;
    HBRUSH m_backgroundBrush = nullptr;
    bool m_clicked = false;
    HWND m_title = nullptr;
    COwnerDrawStatic m_titleLine;
    COLORREF m_backgroundColour = RGB(200, 202, 204);
    int m_height = 0;
    HFONT m_titleFont = nullptr;

private:
    // The page font from the installer's common resource library, whose text
    // reads "face name;point size". No font when the text names no face; a
    // text without a point size keeps the size of the dialog's font.
    void MakePageFont()
    {
        ResourceLibrary common;
        if (!common.Load(ResourceLibraryPath(u"Orrick.dll")))
            return;
        ResourceInstanceScope scope(common.Module());
        std::vector<std::u16string> parts;
        SplitText(LoadResourceText(IsWindows6OrLater() ? IDS_PAGE_FONT : IDS_PAGE_FONT_WINDOWS5),
                  u";", false, true, parts);
        if (parts.empty())
            return;
        HWND page = Base::m_hWnd;
        LOGFONTW font = {};
        if (HFONT current = reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0)))
            GetObjectW(current, sizeof font, &font);
        const int points = parts.size() > 1 ? ParseDecimal(parts[1]) : 0;
        if (points > 0) {
            HDC dc = GetDC(page);
            font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
            ReleaseDC(page, dc);
        }
        font.lfWeight = FW_NORMAL;
        font.lfWidth = 0;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfQuality = CLEARTYPE_QUALITY;
        lstrcpynW(font.lfFaceName, parts[0].c_str(), LF_FACESIZE);
        Base::m_pageFont = CreateFontIndirectW(&font);
    }

    // Runs each hook of list with a fresh hook record; the last one's answer,
    // or emptyResult when none ran.
    int RunHookList(const PageHookList& list, int emptyResult)
    {
        ConfigPageDesc record;
        record.parent = Base::m_hWnd;
        record.product = Base::m_product;
        record.handOnFirst = Base::m_handOnFirst;
        record.handOnSecond = Base::m_handOnSecond;
        int result = emptyResult;
        for (PageHook hook : list) {
            if (hook)
                result = hook(&record);
        }
        return result;
    }

    // Control notifications go back to the control that sent them.
    BOOL ReflectNotification(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result)
    {
        HWND child = nullptr;
        switch (message) {
        case WM_COMMAND:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSCROLLBAR:
            child = reinterpret_cast<HWND>(lParam);
            break;
        case WM_NOTIFY:
            if (lParam)
                child = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
            break;
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY) {
                child = reinterpret_cast<HWND>(lParam);
            } else {
                // A click on a child: the child under the point.
                POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                child = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
                if (child == window)
                    child = nullptr;
            }
            break;
        case WM_DRAWITEM:
            if (wParam && lParam)
                child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
            break;
        case WM_MEASUREITEM:
            if (wParam && lParam)
                child = GetDlgItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID);
            break;
        case WM_COMPAREITEM:
            if (wParam && lParam)
                child = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
            break;
        case WM_DELETEITEM:
            if (wParam && lParam)
                child = reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
            break;
        default:
            return FALSE;
        }
        if (!child || !IsWindow(child))
            return FALSE;
        result = SendMessageW(child, ReflectedMessageBase + message, wParam, lParam);
        return TRUE;
    }
};

#endif
