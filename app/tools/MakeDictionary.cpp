// Writes the dictionary file from the readable source table:
//   MakeDictionary <source table> <dictionary file>
#include "app/TextHolder.h"
#include "app/tools/ToolArgumentPath.h"
#include "core/UiMessage.h"
#include "core/VokText.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 for a file that cannot be read or written, and 0 on
    // success.
    if (argc != 3) {
        fprintf(stderr, "usage: MakeDictionary <source table> <dictionary file>\n");
        return 2;
    }
    SetUiQuiet(true);
    TextHolder::RegisterClasses();
    VokText source = ToolArgumentPath(argv[1]);
    VokText target = ToolArgumentPath(argv[2]);
    TextHolder holder;
    holder.StartNew(target.CStr());
    int32_t line = 0;
    int32_t entries = holder.ReadSourceTable(source.CStr(), &line);
    if (entries < 0) {
        // The line number starts at 0, so a positive value means that reading stopped at that
        // line. Otherwise the table as a whole could not be read.
        if (line > 0)
            fprintf(stderr, "%s:%d: malformed line\n", argv[1], int(line));
        else
            fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    // Reached only when the table was read without error.
    if (!holder.Save()) {
        fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
