/*
 * Opens a named file for one short operation, either to create or empty it, or to fetch its first
 * line.
 */
#include "persist/PathFiles.h"
#include "persist/VokFile.h"
#include "core/UiText.h"

bool CreateEmptyFile(const char16_t* name)
{
    VokFile file(name);
    bool opened = file.Open(VokFile::ModeWrite, 0, VokFile::NormalAttributes, false, false);
    // Close stands first so that it runs even after a failed open.
    return file.Close() && opened;
}

VokText ReadFirstLine(const char16_t* name)
{
    VokFile file(name);
    if (!file.Open(VokFile::ModeRead | VokFile::ModeText, 0, VokFile::NormalAttributes, false,
                   false))
        return VokText(UiText(251));
    VokText line = file.ReadLines(1, true);
    if (line.IsEmpty())
        line = UiText(333);
    return line;
}
