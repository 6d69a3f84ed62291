// IpcTestModule: the fixed functions of the test module.
#include "helper/IpcTestModule.h"

#include <windows.h>

namespace {

// A handler that finds its arguments or the result's type unfit returns false before it touches
// the result; true means the result has been filled.
typedef bool (*IpcTestFunction)(IpcRecordList& args, IpcRecord& result);

bool IpcTestAdd(IpcRecordList& args, IpcRecord& result)
{
    // The result arrives with its type already chosen, so the type is checked like an argument
    // rather than set here.
    if (args.Count() != 2 || result.Type() != IpcRecord::TypeInt)
        return false;
    result.SetInt(args.At(0).GetInt() + args.At(1).GetInt());
    return true;
}

bool IpcTestEcho(IpcRecordList& args, IpcRecord& result)
{
    if (args.Count() != 1 || !args.At(0).IsText() || !result.IsText())
        return false;
    VokText text = args.At(0).GetText();
    result.SetText(text.CStr());
    return true;
}

// Answers late, so that callers can see their time-out.
bool IpcTestSleep(IpcRecordList& args, IpcRecord& result)
{
    if (args.Count() != 1 || result.Type() != IpcRecord::TypeInt)
        return false;
    int32_t ms = args.At(0).GetInt();
    // A negative value must not reach the cast below: -1 would become 0xFFFFFFFF, which Sleep
    // takes as an endless wait.
    if (ms < 0 || ms > 60000)
        return false;
    Sleep(DWORD(ms));
    result.SetInt(ms);
    return true;
}

struct IpcTestEntry
{
    const char16_t* name;
    IpcTestFunction function;
};

const IpcTestEntry kIpcTestTable[] = {
    {u"Add", IpcTestAdd},
    {u"Echo", IpcTestEcho},
    {u"Sleep", IpcTestSleep},
};

} // namespace

IpcTestModule::IpcTestModule() : VokDLLProxy(u"IpcTest")
{
}

bool IpcTestModule::Call(const VokText& function, IpcRecordList& args, IpcRecord& result)
{
    // An unknown name gives false, just as a handler refusing its arguments does, so the return
    // value alone does not tell the two apart.
    for (const IpcTestEntry& entry : kIpcTestTable) {
        if (function.Equals(VokText(entry.name)))
            return entry.function(args, result);
    }
    return false;
}
