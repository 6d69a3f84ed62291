// Writes the dictionary file from the readable source table:
//   MakeDictionary <source table> <dictionary file>
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "core/VokText.h"

#include <windows.h>

#include <cstdio>

namespace {

// A Unix path from the build system names a file on the root drive.
VokText MakeDictionaryPath(const char* argument)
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: MakeDictionary <source table> <dictionary file>\n");
        return 2;
    }
    SetUiQuiet(true);
    TextHolder::RegisterClasses();
    VokText source = MakeDictionaryPath(argv[1]);
    VokText target = MakeDictionaryPath(argv[2]);
    TextHolder holder;
    holder.StartNew(target.CStr());
    int32_t line = 0;
    int32_t entries = holder.ReadSourceTable(source.CStr(), &line);
    if (entries < 0) {
        if (line > 0)
            fprintf(stderr, "%s:%d: malformed line\n", argv[1], int(line));
        else
            fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    if (!holder.Save()) {
        fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
