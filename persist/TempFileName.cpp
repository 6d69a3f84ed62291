#include "persist/TempFileName.h"

#include <windows.h>

VokText TempFileName()
{
    char16_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // The system makes the name in a buffer of MAX_PATH characters and needs
    // room for its 14 behind the folder.
    if (n == 0 || n > MAX_PATH - 14)
        return VokText();
    char16_t name[MAX_PATH + 1];
    if (GetTempFileNameW(folder, u"VOK", 0, name) == 0)
        return VokText();
    VokText path(name);
    path.ReplaceChar(u'\\', u'/');
    return path;
}
