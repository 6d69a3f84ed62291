// CSetupContext: the installer's setup context as the plug-in uses it: where
// the installer's resource libraries lie. They are delivered beside the
// plug-in, so a library's full path is the plug-in's folder and its name.
#ifndef VOK_SETUP_SETUPCONTEXT_H
#define VOK_SETUP_SETUPCONTEXT_H

#include <string>

class CSetupContext
{
public:
    static CSetupContext* Instance();

    // The full path of the resource library fileName.
    std::u16string GetResDllPath(const std::u16string& fileName) const;

private:
    CSetupContext() = default;
};

// fileName unchanged when it is a full path, else its path in the setup
// context.
std::u16string ResourceLibraryPath(const std::u16string& fileName);

#endif
