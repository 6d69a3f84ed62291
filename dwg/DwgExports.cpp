// The DWG library's module entry: load and unload steps on process attach and
// detach.
#include <windows.h>

#include "dwg/DwgLibrary.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        DwgLibraryLoad();
    else if (reason == DLL_PROCESS_DETACH)
        DwgLibraryUnload();
    return TRUE;
}
