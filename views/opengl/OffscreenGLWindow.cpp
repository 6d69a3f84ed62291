#include "views/opengl/OffscreenGLWindow.h"

namespace {

const char16_t kClassName[] = u"VokOffscreenGL";

bool RegisterOffscreenClass()
{
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSW wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kClassName);
    registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

} // namespace

bool OffscreenGLWindow::Ensure(int32_t width, int32_t height)
{
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (window) {
        if (width <= size[0] && height <= size[1])
            return true;
        width = width > size[0] ? width : size[0];
        height = height > size[1] ? height : size[1];
        if (!SetWindowPos(window, nullptr, 0, 0, width, height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW))
            return false;
        size[0] = width;
        size[1] = height;
        return true;
    }
    if (!RegisterOffscreenClass())
        return false;
    // Wine does not grow the drawable of a hidden window with the window:
    // it is made as large as the screen at once, which a view rarely
    // outgrows.
    const int32_t screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    width = width > screenWidth ? width : screenWidth;
    height = height > screenHeight ? height : screenHeight;
    // Never shown; a tool window stays off the task bar should anything show it.
    window = CreateWindowExW(WS_EX_TOOLWINDOW, reinterpret_cast<LPCWSTR>(kClassName), nullptr,
                             WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return false;
    dc = GetDC(window);
    if (!dc) {
        DestroyWindow(window);
        window = nullptr;
        return false;
    }
    size[0] = width;
    size[1] = height;
    return true;
}

void OffscreenGLWindow::Destroy()
{
    if (window) {
        if (dc)
            ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    window = nullptr;
    dc = nullptr;
    size[0] = size[1] = 0;
}
