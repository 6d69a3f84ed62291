// IpcTestModule: a module of the helper that needs no library, served only
// when the helper is started for the link's tests.
#ifndef VOK_HELPER_IPCTESTMODULE_H
#define VOK_HELPER_IPCTESTMODULE_H

#include "app/IpcLink.h"

class IpcTestModule : public VokDLLProxy
{
public:
    IpcTestModule();

    bool Load() override { return true; }
    // Add (two ints), Echo (a text) and Sleep (milliseconds); nothing else.
    bool Call(const VokText& function, IpcRecordList& args, IpcRecord& result) override;
};

#endif
