// ToolArgumentPath: the build tools take Unix paths from the build system;
// such a path names a file on Wine's root drive Z:.
#ifndef VOK_APP_TOOLS_TOOLARGUMENTPATH_H
#define VOK_APP_TOOLS_TOOLARGUMENTPATH_H

#include <windows.h>

#include "core/VokText.h"

inline VokText ToolArgumentPath(const char* argument)
{
    WCHAR buffer[MAX_PATH + 1];
    int n = MultiByteToWideChar(CP_UTF8, 0, argument, -1, buffer, MAX_PATH);
    if (n <= 0)
        return VokText();
    buffer[MAX_PATH] = 0;
    VokText path(reinterpret_cast<const char16_t*>(buffer));
    if (path.FirstChar() == u'/')
        path.InsertStr(u"Z:", 1);
    return path;
}

#endif
