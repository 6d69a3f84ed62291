// The reference of the start-up benchmark: the least Winelib program with a
// window, which it shows, paints and keeps until it is closed.
#include <windows.h>

namespace {

LRESULT CALLBACK EmptyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // BeginPaint validates the update region. Without this pair the region would stay invalid and
    // WM_PAINT would keep coming.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    // The quit message makes GetMessageW return 0, which ends the loop in WinMain.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        // WM_CLOSE ends up here too: the default handling destroys the window, which brings
        // WM_DESTROY.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = EmptyProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour stands in for a brush only with 1 added, so that index 0 is not taken for no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = reinterpret_cast<LPCWSTR>(u"EmptyWindow");
    if (!RegisterClassW(&windowClass))
        return 1;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, reinterpret_cast<LPCWSTR>(u"Empty"),
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                                  nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOW);
    // Sends the first WM_PAINT straight to EmptyProc, before the loop starts.
    UpdateWindow(window);
    MSG msg;
    // GetMessageW gives -1 on an error, so the test is for more than 0 and not for non-zero.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
