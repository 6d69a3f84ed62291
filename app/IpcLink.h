// The link to the helper process: a request/reply exchange of IpcRecordList
// messages over one named shared view, signalled by named semaphores.
#ifndef VOK_APP_IPCLINK_H
#define VOK_APP_IPCLINK_H

#include <cstdint>

#include "app/IpcRecord.h"
#include "app/wThread.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

// What both ends share: the names, the five flags and the view. The thread's
// stop flag ends every wait of the node early.
class VokIPCNode : public wThread
{
public:
    enum Flag
    {
        FlagAlive = 0,      // the helper runs
        FlagReady = 1,      // the server waits for a request
        FlagClaimed = 2,    // a client holds the channel
        FlagRequest = 3,    // a request is in the view
        FlagReply = 4       // a reply is in the view
    };
    static const int32_t FlagCount = 5;
    static const uint32_t ViewSize = 4096;

    VokIPCNode();
    ~VokIPCNode() override;

    const VokText& ViewName() const { return m_viewName; }
    // Empty for a number outside 0 to 4.
    const VokText& FlagName(int32_t flag) const;

    // False when this node holds the flag already or it cannot be made.
    bool RaiseFlag(int32_t flag);
    // Raises the flag only when no one else has it raised; the test and the
    // raise are one step.
    bool ClaimFlag(int32_t flag);
    // False when this node does not hold the flag.
    bool DropFlag(int32_t flag);
    bool HoldsFlag(int32_t flag) const;
    // Closes the semaphore held in that slot and clears it; false when the
    // slot is empty or the handle cannot be closed.
    bool CloseSemaphore(int32_t index);
    bool FlagExists(int32_t flag) const;
    // Polls every millisecond; a time-out of 0 waits without end. False on
    // time-out or when the node is asked to stop.
    bool WaitFlag(int32_t flag, bool raised, uint32_t timeoutMs);
    bool WaitFlags(int32_t raisedFlag, int32_t downFlag, uint32_t timeoutMs);

    // The view's records; the view is empty afterwards. False for a record
    // that is bad or reaches past the view.
    bool ReadView(IpcRecordList& list);
    // False, and the view left empty, when a record is empty or the list does
    // not fit before the end mark.
    bool WriteView(IpcRecordList& list);
    bool HasView() const { return m_view != nullptr; }

    bool IsStopping() const { return IsStopRequested(); }

    const VokText& HelperName() const { return m_helperName; }
    const VokText& SubName() const { return m_subName; }

protected:
    void SetNames(const char16_t* helperName, const char16_t* subName);
    bool CreateView();
    bool OpenView();
    void CloseView();

    VokText m_helperName;
    VokText m_subName;
    VokText m_viewName;
    VokText m_flagNames[FlagCount];
    uint8_t* m_view;
    void* m_mapping;
    void* m_flags[FlagCount];

private:
    VokIPCNode(const VokIPCNode&) = delete;
    VokIPCNode& operator=(const VokIPCNode&) = delete;
};

// The calling end. Every operation runs on the caller's thread.
class VokIPCClient : public VokIPCNode
{
public:
    VokIPCClient();
    ~VokIPCClient() override;

    // The client works on the caller's thread; its own thread does nothing.
    int32_t Run() override { return 0; }

    // The names of this run's objects carry a tag of their own (process id
    // and a random part) after the sub-name, and the helper is told it.
    bool Connect(const char16_t* helperName, const char16_t* subName,
                 const char16_t* moduleName, int32_t helperTimeoutMs,
                 const char16_t* folder);
    bool StartHelper();
    bool IsReady();
    bool Hello();
    bool Bye();
    bool HasModule();
    bool Call(const char16_t* function, IpcRecordList& args, IpcRecord& result);
    // count pairs of a type code and one value follow (see IpcRecord's
    // types: 1 and 2 text pointers, 3 and 8 int32_t, 4 and 5 double, 6 and 7
    // int, 9 to 14 a pointer to a prepared IpcRecord).
    IpcRecord& CallFunction(IpcRecord& result, int32_t resultType, const char16_t* function,
                            int32_t count, ...);
    bool Transact(IpcRecordList& request, IpcRecord& reply, bool skipVersionCheck);

    // The waits of a transaction; the defaults are 5000, 10000 and 60000 ms.
    void SetTimeouts(uint32_t startMs, uint32_t channelMs, uint32_t replyMs);
    // The idle time-out handed to a helper started from now on.
    void SetHelperTimeout(int32_t ms) { m_helperTimeout = ms; }

    const VokText& LastError() const { return m_lastError; }
    const VokText& ModuleName() const { return m_moduleName; }
    const VokText& HelperFolder() const { return m_helperFolder; }
    double HelperVersion() const { return m_helperVersion; }
    int32_t OpenSessions() const { return m_openSessions; }

    // This process's tag for object names.
    static const char16_t* RunTag();

private:
    bool HelperPath(VokText& path);

    VokText m_moduleName;
    VokText m_lastError;
    VokText m_helperFolder;
    int32_t m_helperTimeout;
    double m_helperVersion;
    int32_t m_openSessions;
    uint32_t m_startTimeout;
    uint32_t m_channelTimeout;
    uint32_t m_replyTimeout;
};

// A library hosted by the serving end. Call is answered only for the
// functions a kind knows; the base knows none.
class VokDLLProxy
{
public:
    explicit VokDLLProxy(const char16_t* name);
    virtual ~VokDLLProxy();

    // Loads the library once: the name, with ".DLL" added unless it ends so.
    virtual bool Load();
    // Frees the library; false when none was loaded.
    bool Unload();
    virtual bool Call(const VokText& function, IpcRecordList& args, IpcRecord& result);

    const VokText& Name() const { return m_name; }
    void* Library() const { return m_library; }

protected:
    VokText m_name;
    void* m_library;
};

// The serving end, run by the helper program.
class VokIPCServer : public VokIPCNode
{
public:
    VokIPCServer();
    VokIPCServer(const char16_t* helperName, const char16_t* subName, int32_t idleTimeoutMs);
    ~VokIPCServer() override;

    // False when the view cannot be made or its name is taken already.
    bool Open(const char16_t* helperName, const char16_t* subName, int32_t idleTimeoutMs);
    // Takes the module; it is destroyed when it cannot be loaded.
    bool AddModule(VokDLLProxy* module);
    int32_t FindModule(const VokText& name);
    bool CallModule(const VokText& moduleName, const VokText& function, IpcRecordList& args,
                    IpcRecord& result);
    // Serves requests until stopped, or idle past the idle time-out; the
    // node's thread runs it, or the helper's main thread calls it.
    int32_t Run() override;
    bool HandleRequest(IpcRecordList& request, IpcRecord& reply);

    int32_t OpenSessions() const { return m_openSessions; }
    int32_t ModuleCount() const { return m_modules.Count(); }

private:
    DynPtrArray<VokDLLProxy> m_modules;
    int32_t m_idleTimeout;
    int32_t m_openSessions;
    uint32_t m_idleSince;
};

#endif
