/*
 * Takes over the painting of an existing static control by subclassing it. Attach hands the
 * object's address to DrawProc as reference data, and DrawProc routes paint messages to Paint. The
 * object must therefore stay at its address while attached; its destructor detaches it, and if the
 * window goes first, WM_NCDESTROY clears m_hWnd.
 */
#include "setup/OwnerDrawStatic.h"

#include <commctrl.h>

namespace {

// Together with DrawProc this number identifies the subclass, so installing and removing must use
// the same pair.
const UINT_PTR OwnerDrawStaticId = 1376;

} // namespace

COwnerDrawStatic::~COwnerDrawStatic()
{
    Detach();
    if (m_background)
        DeleteObject(m_background);
}

bool COwnerDrawStatic::Attach(HWND control)
{
    Detach();
    // An earlier control has been released by now, so a failure here leaves the object attached to
    // nothing.
    if (!control || !SetWindowSubclass(control, DrawProc, OwnerDrawStaticId,
                                       reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hWnd = control;
    InvalidateRect(control, nullptr, TRUE);
    return true;
}

void COwnerDrawStatic::Detach()
{
    if (m_hWnd && IsWindow(m_hWnd))
        RemoveWindowSubclass(m_hWnd, DrawProc, OwnerDrawStaticId);
    m_hWnd = nullptr;
}

void COwnerDrawStatic::SetBackgroundBitmap(HBITMAP picture)
{
    if (m_background)
        DeleteObject(m_background);
    // Zero sizes keep the picture's dimensions, and the DIB section flag avoids a
    // device-compatible copy, so 32-bit pixels keep the alpha that Paint uses.
    m_background = picture ? static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0,
                                                            LR_CREATEDIBSECTION))
                           : nullptr;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COwnerDrawStatic::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Asks the parent for its brush as a standard static does, so the background matches the page;
    // a null answer falls back to the button face colour.
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(m_hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
        reinterpret_cast<LPARAM>(m_hWnd)));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    BITMAP bits = {};
    if (!m_background || !GetObjectW(m_background, sizeof bits, &bits) || bits.bmWidth <= 0 ||
        bits.bmHeight <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, m_background);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Blending adds the premultiplied source to the dimmed background: 128 at alpha 128 over 200
    // gives 128 + 200 * 127 / 255, about 228. Other depths are copied opaquely.
    if (bits.bmBitsPixel == 32)
        GdiAlphaBlend(dc, 0, 0, client.right, client.bottom, memory, 0, 0, bits.bmWidth,
                      bits.bmHeight, blend);
    else
        StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, bits.bmWidth,
                   bits.bmHeight, SRCCOPY);
    // The picture must leave the memory DC, as GDI cannot delete a bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
}

LRESULT CALLBACK COwnerDrawStatic::DrawProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    COwnerDrawStatic* self = reinterpret_cast<COwnerDrawStatic*>(data);
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // painted whole in WM_PAINT
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT paint;
        // WM_PRINTCLIENT brings its own DC in wParam, so BeginPaint and EndPaint belong to
        // WM_PAINT alone.
        HDC dc = message == WM_PAINT ? BeginPaint(window, &paint) : reinterpret_cast<HDC>(wParam);
        if (dc)
            self->Paint(dc);
        if (message == WM_PAINT)
            EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        // The subclass has to come off before the window is gone; the message still travels on to
        // the original procedure.
        RemoveWindowSubclass(window, DrawProc, id);
        self->m_hWnd = nullptr;
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}
