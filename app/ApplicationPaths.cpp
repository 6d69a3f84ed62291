// The application's side of the program paths and configurations.
#include "app/Application.h"

#include "app/Configurations.h"
#include "app/ProgramPaths.h"
#include "core/UiText.h"

namespace {

// The program's list of kinds; the table adds the other named kinds.
const int kAppPathKinds[] = {3, 38, 15, 9, 4, 35, 34, 36, 37, 39, 41, 42, 40, -1};

} // namespace

void Application::RegisterProgramPaths()
{
    ProgramPaths::RegisterPathServices();
}

bool Application::LoadProgramPaths(const char16_t* defaultConfigFolder)
{
    RegisterProgramPaths();
    if (VokStrLen(defaultConfigFolder)) {
        VokText name(UiText(1604));
        if (name.IsEmpty())
            name = u"Default";
        RegisterFirstConfiguration(name.CStr(), defaultConfigFolder);
    }
    return ProgramPaths::Instance()->Load(u"VOK.INI", kAppPathKinds, m_editionName.CStr(), false,
                                          false);
}
