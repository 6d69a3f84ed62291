// The program entry.

#include <windows.h>

#include "app/Application.h"
#include "core/VokHeap.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    Application* app = new Application(instance, nullptr);
    *Application::Instance() = app;

    VokText command;
    if (commandLine) {
        // The length -1 makes the count include the ending zero, so a buffer of n units holds the
        // whole string. A failed conversion gives 0 and leaves the command empty.
        int n = MultiByteToWideChar(CP_ACP, 0, commandLine, -1, nullptr, 0);
        if (n > 0) {
            WCHAR* buffer = static_cast<WCHAR*>(VokHeap::Instance()->Alloc(
                static_cast<uint64_t>(n) * sizeof(WCHAR)));
            if (buffer) {
                MultiByteToWideChar(CP_ACP, 0, commandLine, -1, buffer, n);
                command = buffer;
                VokHeap::Instance()->Free(buffer);
            }
        }
    }

    // The exit code is kept in a local because the application object is gone before the return.
    int32_t exitCode = app->Run(command);

    if (*Application::Instance())
        delete *Application::Instance();
    *Application::Instance() = nullptr;
    return exitCode;
}
