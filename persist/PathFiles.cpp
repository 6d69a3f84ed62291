#include "persist/PathFiles.h"
#include "persist/VokFile.h"

bool CreateEmptyFile(const char16_t* name)
{
    VokFile file(name);
    bool opened = file.Open(VokFile::ModeWrite, 0, VokFile::NormalAttributes, false, false);
    file.Close();
    return opened;
}
