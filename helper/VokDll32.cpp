// VOKDLL32: serves the helper link. Command line: the idle time-out in
// milliseconds, then the sub-name of the link's objects.
#include <windows.h>

#include "app/IpcLink.h"
#include "helper/IpcTestModule.h"

namespace {

// Skips the program's own name (quoted or not) and the blanks after it.
const char16_t* HelperSkipProgram(const char16_t* s)
{
    if (*s == u'"') {
        ++s;
        while (*s && *s != u'"')
            ++s;
        if (*s)
            ++s;
    } else {
        while (*s && *s != u' ' && *s != u'\t')
            ++s;
    }
    while (*s == u' ' || *s == u'\t')
        ++s;
    return s;
}

} // namespace

int main()
{
    VokText arguments(HelperSkipProgram(GetCommandLineW()));
    int32_t idleTimeout = int32_t(arguments.TakeInteger(true));
    arguments.Trim();
    if (idleTimeout < 0)
        idleTimeout = 0;

    VokIPCServer server(u"VOKDLL32", arguments.CStr(), idleTimeout);
    if (!server.HasView())
        return 1;

    // None of the product's libraries is hosted: their entry points are not
    // known here, so asking for them answers that they are missing.
    char16_t flag[8];
    if (GetEnvironmentVariableW(u"VOK_IPC_TEST_MODULE", flag, 8) > 0)
        server.AddModule(new IpcTestModule);

    server.Run();
    return 0;
}
