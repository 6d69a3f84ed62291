// CPageImplBase: a configuration page of an installer plug-in as a modeless
// dialog, made from template T::IDD of the plug-in's resource instance, with
// the values and hook lists of the installer's page description.
#ifndef VOK_SETUP_PAGEIMPLBASE_H
#define VOK_SETUP_PAGEIMPLBASE_H

#include <windows.h>

#include "setup/InstallerInterfaces.h"
#include "setup/PluginModule.h"

template <class T>
class CPageImplBase
{
public:
    explicit CPageImplBase(const ConfigPageDesc& desc)
        : m_handOnFirst(desc.handOnFirst), m_product(desc.product),
          m_firstInitHooks(desc.firstInitHooks), m_secondInitHooks(desc.secondInitHooks),
          m_leaveHooks(desc.leaveHooks), m_handOnSecond(desc.handOnSecond),
          m_queryCancelAutoPlay(RegisterWindowMessageW(u"QueryCancelAutoPlay"))
    {
    }
    CPageImplBase(const CPageImplBase&) = delete;
    CPageImplBase& operator=(const CPageImplBase&) = delete;

    // True when the message was handled, with its answer in result.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) = 0;

    // The window outlives the object: it is left to the default handling.
    virtual ~CPageImplBase()
    {
        DetachWindow();
        if (m_pageFont)
            DeleteObject(m_pageFont);
    }

    virtual DLGPROC GetDialogProc() { return DialogProc; }

    // Called once the window has gone; the object stays.
    virtual void OnFinalMessage(HWND) {}

    HWND Create(HWND parent)
    {
        return CreateDialogParamW(PluginModule::ResourceInstance(), MAKEINTRESOURCEW(T::IDD),
                                  parent, GetDialogProc(), reinterpret_cast<LPARAM>(this));
    }

    HWND m_hWnd = nullptr;

protected:
    // Leaves the window to the default dialog handling from now on.
    void DetachWindow()
    {
        if (m_hWnd && IsWindow(m_hWnd))
            SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        m_hWnd = nullptr;
    }

    BOOL m_bMsgHandled = FALSE;
    DWORD m_handOnFirst;
    CProduct* m_product;
    PageHookList m_firstInitHooks;
    PageHookList m_secondInitHooks;
    PageHookList m_leaveHooks;
    DWORD m_handOnSecond;
    HFONT m_pageFont = nullptr;
    UINT m_queryCancelAutoPlay;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CPageImplBase* self;
        if (message == WM_INITDIALOG) {
            self = reinterpret_cast<CPageImplBase*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            if (self)
                self->m_hWnd = window;
        } else {
            self = reinterpret_cast<CPageImplBase*>(GetWindowLongPtrW(window, DWLP_USER));
        }
        if (!self)
            return FALSE;
        LRESULT result = 0;
        BOOL handled = self->ProcessWindowMessage(window, message, wParam, lParam, result);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->m_hWnd = nullptr;
            self->OnFinalMessage(window);
            return handled;
        }
        if (!handled)
            return FALSE;
        switch (message) {
        // These answer through the dialog procedure's own result.
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return static_cast<INT_PTR>(result);
        }
        SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
};

#endif
