// OffscreenGLWindow: a hidden window that holds a view's OpenGL drawable.
// Wine shows nothing that OpenGL or GDI draws into a child window that has a
// pixel format, so a view renders here and copies each frame into its own
// window through GDI.
#ifndef VOK_VIEWS_OPENGL_OFFSCREENGLWINDOW_H
#define VOK_VIEWS_OPENGL_OFFSCREENGLWINDOW_H

#include <windows.h>

#include <cstdint>

class OffscreenGLWindow
{
public:
    OffscreenGLWindow() = default;
    ~OffscreenGLWindow() { Destroy(); }
    OffscreenGLWindow(const OffscreenGLWindow&) = delete;
    OffscreenGLWindow& operator=(const OffscreenGLWindow&) = delete;

    // Makes the window at least width x height and at first the size of the
    // screen (never smaller than it was); false when it cannot be made.
    bool Ensure(int32_t width, int32_t height);
    // The window's own device context; null before Ensure.
    HDC DC() const { return dc; }
    HWND Handle() const { return window; }
    void Destroy();

private:
    HWND window = nullptr;
    HDC dc = nullptr;
    int32_t size[2] = { 0, 0 };
};

#endif
