/*
 * Builds the paths of files that lie in the folder of the plug-in's module. ResourceLibraryPath
 * passes a relative name to the shared CSetupContext, whose GetResDllPath cuts the module's path
 * after its last slash and appends the name.
 */
#include "setup/SetupContext.h"

#include <windows.h>
#include <shlwapi.h>

#include "setup/PluginModule.h"

CSetupContext* CSetupContext::Instance()
{
    static CSetupContext context;
    return &context;
}

std::u16string CSetupContext::GetResDllPath(const std::u16string& fileName) const
{
    std::u16string folder(MAX_PATH, u'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(PluginModule::Instance(), &folder[0],
                                          static_cast<DWORD>(folder.size()));
        if (length == 0)
            return fileName;
        // A length equal to the buffer size means the path was cut, so the buffer doubles, from
        // 260 to 520, and is filled again.
        if (length < folder.size()) {
            folder.resize(length);
            break;
        }
        folder.resize(folder.size() * 2);
    }
    size_t slash = folder.find_last_of(u"\\/");
    folder.resize(slash == std::u16string::npos ? 0 : slash + 1);
    return folder + fileName;
}

std::u16string ResourceLibraryPath(const std::u16string& fileName)
{
    if (!PathIsRelativeW(fileName.c_str()))
        return fileName;
    return CSetupContext::Instance()->GetResDllPath(fileName);
}
