// COwnerDrawStatic: a static control of a page drawn by the page: the
// parent's static colours with a picture stretched over them.
#ifndef VOK_SETUP_OWNERDRAWSTATIC_H
#define VOK_SETUP_OWNERDRAWSTATIC_H

#include <windows.h>

class COwnerDrawStatic
{
public:
    COwnerDrawStatic() = default;
    ~COwnerDrawStatic();
    COwnerDrawStatic(const COwnerDrawStatic&) = delete;
    COwnerDrawStatic& operator=(const COwnerDrawStatic&) = delete;

    // Takes over the drawing of control; false when it cannot.
    bool Attach(HWND control);
    void Detach();
    // Keeps a copy of picture; the caller keeps picture.
    void SetBackgroundBitmap(HBITMAP picture);

    HWND Window() const { return m_hWnd; }
    HBITMAP BackgroundBitmap() const { return m_background; }

private:
    static LRESULT CALLBACK DrawProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data);
    void Paint(HDC dc);

    HWND m_hWnd = nullptr;
    HBITMAP m_background = nullptr;
};

#endif
