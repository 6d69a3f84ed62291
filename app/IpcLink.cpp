// The helper-process link: names, flags, the shared view, and both ends.
#include "app/IpcLink.h"

#include <cstdarg>
#include <cstring>

#include <windows.h>
#include <aclapi.h>
#include <ntsecapi.h>

#include "app/Application.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

namespace {

// Runs a request/reply exchange between a program and its helper process over one 4096-byte shared
// view, with five named semaphores as flags. A flag counts as up while a semaphore of its name
// exists, so a process that ends lowers its flags by losing its handles. The client starts the
// helper, waits for ready, claims the channel, writes a record list and raises request; the server
// reads, answers in the same view and raises reply. The client then reads and gives up its claim,
// which lets the server drop reply and become ready again. Both ends must build identical names
// before they touch a flag or the view.
const uint32_t kIpcLinkStartTimeout = 5000;
const uint32_t kIpcLinkChannelTimeout = 10000;
const uint32_t kIpcLinkReplyTimeout = 60000;
const uint32_t kIpcLinkReplyRound = 1000;
const uint32_t kIpcLinkServerWait = 3000;
const uint8_t kIpcLinkEndMark = 0xFF;
const double kIpcLinkVersion = 1.0;
const int32_t kIpcLinkInformCaption = 1041;

// The security of every object of the link: only the current user may open
// it, and the user owns it.
struct IpcLinkSecurity
{
    // The attributes point at the descriptor, and the descriptor points at acl and user in this
    // same struct, so a filled instance must stay at its address; a copy would still refer to the
    // first one.
    SECURITY_ATTRIBUTES attributes;
    SECURITY_DESCRIPTOR descriptor;
    // Holds one entry at most: 8 bytes of ACL header, 8 of entry header and mask, and a SID of up
    // to 68 bytes make 84 of the 256.
    uint8_t acl[256];
    uint8_t user[SECURITY_MAX_SID_SIZE];
    // Set only after every step has succeeded; while it is false no object may be created with
    // these attributes.
    bool ok;
};

// Reads the user's SID from the process token and builds a descriptor with that SID as owner and
// as the single allowed account. Any failing step returns early and leaves ok false from the
// memset.
void IpcLinkBuildSecurity(IpcLinkSecurity& s)
{
    memset(&s, 0, sizeof(s));
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    uint8_t buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD length = 0;
    BOOL got = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length);
    CloseHandle(token);
    if (!got)
        return;
    const TOKEN_USER* tokenUser = reinterpret_cast<const TOKEN_USER*>(buffer);
    // The SID is copied because buffer is local, while the descriptor keeps a pointer to the SID
    // it is given.
    if (!CopySid(sizeof(s.user), s.user, tokenUser->User.Sid))
        return;
    ACL* acl = reinterpret_cast<ACL*>(s.acl);
    // One entry carries the full rights of both object kinds, so the same attributes serve the
    // semaphores and the file mapping.
    if (!InitializeAcl(acl, sizeof(s.acl), ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, SEMAPHORE_ALL_ACCESS | SECTION_ALL_ACCESS,
                             s.user) ||
        !InitializeSecurityDescriptor(&s.descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&s.descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorOwner(&s.descriptor, s.user, FALSE))
        return;
    s.attributes.nLength = sizeof(s.attributes);
    s.attributes.lpSecurityDescriptor = &s.descriptor;
    s.attributes.bInheritHandle = FALSE;
    s.ok = true;
}

const IpcLinkSecurity& IpcLinkGetSecurity()
{
    // Built once, on the first call, and kept for the life of the process. A failed build is kept
    // too: ok stays false and later calls do not try again.
    static IpcLinkSecurity security;
    static bool built = [] {
        IpcLinkBuildSecurity(security);
        return true;
    }();
    (void)built;
    return security;
}

// True when the object belongs to the current user: a peer object under one
// of our names that someone else made is never used.
bool IpcLinkOwnedByUser(HANDLE object)
{
    const IpcLinkSecurity& security = IpcLinkGetSecurity();
    if (!security.ok || !object)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Reading the owner needs READ_CONTROL on the handle, which is the right FlagExists asks for
    // when it opens a semaphore.
    DWORD rc = GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                               nullptr, nullptr, nullptr, &descriptor);
    if (rc != ERROR_SUCCESS)
        return false;
    // The owner pointer leads into the returned descriptor, so the comparison has to come before
    // LocalFree.
    bool same = owner && EqualSid(owner, const_cast<uint8_t*>(security.user));
    LocalFree(descriptor);
    return same;
}

uint32_t IpcLinkElapsed(DWORD since)
{
    // Unsigned subtraction stays right when the tick count wraps: since 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    return uint32_t(GetTickCount() - since);
}

// Characters [from, to) of a text (0-based).
VokText IpcLinkPiece(const VokText& text, int32_t from, int32_t to)
{
    VokText piece;
    const char16_t* s = text.CStr();
    // An end past the text is cut to its length, and from at or beyond to gives an empty piece.
    // from must not be negative, since it indexes the characters directly.
    for (int32_t i = from; i < to && i < text.Length(); ++i)
        piece.AppendChar(s[i]);
    return piece;
}

// The application's configuration folder in the system's form, or empty.
VokText IpcLinkConfigFolder()
{
    VokText folder;
    Application** instance = Application::Instance();
    // Both the slot and the object in it may be null; the folder then stays empty and callers
    // choose their own fallback.
    if (instance && *instance) {
        folder = (*instance)->ConfigFolder();
        folder.ReplaceChar(u'/', u'\\');
        folder.EnsureLast(u'\\', false);
    }
    return folder;
}

} // namespace

// ---- VokIPCNode -------------------------------------------------------------

VokIPCNode::VokIPCNode() : wThread(0), m_view(nullptr), m_mapping(nullptr)
{
    for (int32_t i = 0; i < FlagCount; ++i)
        m_flags[i] = nullptr;
}

// Asks the thread to stop before the handles and the view it uses go away. Closing the flags
// withdraws them for the peer as well, unless another handle still keeps the semaphore alive.
VokIPCNode::~VokIPCNode()
{
    Stop(false);
    for (int32_t i = 0; i < FlagCount; ++i) {
        if (m_flags[i])
            CloseHandle(m_flags[i]);
        m_flags[i] = nullptr;
    }
    CloseView();
}

// Helper name "Calc" with sub-name "A" gives the view "VOK_Calc_A" and the flags "VOK_Calc_A_0" to
// "VOK_Calc_A_4". Without a sub-name its underscore is left out too. An empty helper name still
// yields "VOK_", so Connect and Open test the helper name themselves.
void VokIPCNode::SetNames(const char16_t* helperName, const char16_t* subName)
{
    m_helperName = helperName ? helperName : u"";
    m_subName = subName ? subName : u"";
    m_viewName = u"VOK_";
    m_viewName.Append(m_helperName);
    if (!m_subName.IsEmpty()) {
        m_viewName.AppendChar(u'_');
        m_viewName.Append(m_subName);
    }
    for (int32_t i = 0; i < FlagCount; ++i) {
        m_flagNames[i] = m_viewName;
        m_flagNames[i].AppendChar(u'_');
        // One character is enough for the number only while FlagCount is at most 10.
        m_flagNames[i].AppendChar(char16_t(u'0' + i));
    }
}

const VokText& VokIPCNode::FlagName(int32_t flag) const
{
    static const VokText none;
    return flag >= 0 && flag < FlagCount ? m_flagNames[flag] : none;
}

// Creates the semaphore, or joins one of the same name that already exists if the current user
// owns it. The handle kept in m_flags is what holds the flag up; the semaphore's count is not
// looked at by the waits here.
bool VokIPCNode::RaiseFlag(int32_t flag)
{
    if (flag < 0 || flag >= FlagCount || m_flags[flag] || m_viewName.IsEmpty())
        return false;
    const IpcLinkSecurity& security = IpcLinkGetSecurity();
    if (!security.ok)
        return false;
    HANDLE h = CreateSemaphoreW(const_cast<SECURITY_ATTRIBUTES*>(&security.attributes), 1, 4,
                                m_flagNames[flag].CStr());
    if (!h)
        return false;
    // GetLastError has to be read directly after the create call, because a successful create
    // reports an existing object only there.
    if (GetLastError() == ERROR_ALREADY_EXISTS && !IpcLinkOwnedByUser(h)) {
        CloseHandle(h);
        return false;
    }
    m_flags[flag] = h;
    return true;
}

// Creating a named object is atomic in the system, so of several clients only the one that really
// made the semaphore gets through. An existing object means failure here, whoever owns it, and the
// extra handle is closed at once so that it does not prolong the other's claim.
bool VokIPCNode::ClaimFlag(int32_t flag)
{
    if (flag < 0 || flag >= FlagCount || m_flags[flag] || m_viewName.IsEmpty())
        return false;
    const IpcLinkSecurity& security = IpcLinkGetSecurity();
    if (!security.ok)
        return false;
    HANDLE h = CreateSemaphoreW(const_cast<SECURITY_ATTRIBUTES*>(&security.attributes), 1, 4,
                                m_flagNames[flag].CStr());
    if (!h)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return false;
    }
    m_flags[flag] = h;
    return true;
}

bool VokIPCNode::DropFlag(int32_t flag)
{
    if (flag < 0 || flag >= FlagCount || !m_flags[flag])
        return false;
    // The name disappears with its last handle, so the flag can look raised a moment longer while
    // a peer's FlagExists has it open.
    CloseHandle(m_flags[flag]);
    m_flags[flag] = nullptr;
    return true;
}

bool VokIPCNode::HoldsFlag(int32_t flag) const
{
    return flag >= 0 && flag < FlagCount && m_flags[flag] != nullptr;
}

// A flag held by this node is up without asking the system. Otherwise the semaphore is opened just
// long enough to check its owner, and one owned by another account counts as not raised.
bool VokIPCNode::FlagExists(int32_t flag) const
{
    if (flag < 0 || flag >= FlagCount || m_viewName.IsEmpty())
        return false;
    if (m_flags[flag])
        return true;
    HANDLE h = OpenSemaphoreW(READ_CONTROL, TRUE, m_flagNames[flag].CStr());
    if (!h)
        return false;
    bool ours = IpcLinkOwnedByUser(h);
    CloseHandle(h);
    return ours;
}

// The flag is tested before the stop request and the clock, so a flag already in the wanted state
// succeeds even when the time is used up.
bool VokIPCNode::WaitFlag(int32_t flag, bool raised, uint32_t timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (FlagExists(flag) == raised)
            return true;
        if (IsStopping())
            return false;
        if (timeoutMs != 0 && IpcLinkElapsed(start) >= timeoutMs)
            return false;
        Sleep(1);
    }
}

bool VokIPCNode::WaitFlags(int32_t raisedFlag, int32_t downFlag, uint32_t timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        // The two tests are separate looks at the system, so the answer can be out of date on
        // return. Transact therefore lets ClaimFlag decide who gets the channel.
        if (FlagExists(raisedFlag) && !FlagExists(downFlag))
            return true;
        if (IsStopping())
            return false;
        if (timeoutMs != 0 && IpcLinkElapsed(start) >= timeoutMs)
            return false;
        Sleep(1);
    }
}

// Walks record by record until a byte equal to the end mark stands where the next record would
// begin. A view that starts with the mark gives an empty list and true; a bad record, or reaching
// byte 4096 without a mark, gives false and no records.
bool VokIPCNode::ReadView(IpcRecordList& list)
{
    list.RemoveAll();
    if (!m_view)
        return false;
    bool ok = false;
    uint32_t pos = 0;
    while (pos < ViewSize) {
        if (m_view[pos] == kIpcLinkEndMark) {
            ok = true;
            break;
        }
        IpcRecord record;
        // The remaining length is passed along so that a record cannot claim bytes past the view.
        if (!record.FromBytes(m_view + pos, ViewSize - pos))
            break;
        pos += uint32_t(record.Size());
        list.Add(record);
    }
    // Consumes the message, so the same records are not read a second time as a request or a
    // reply.
    m_view[0] = kIpcLinkEndMark;
    if (!ok)
        list.RemoveAll();
    return ok;
}

// Measures the whole list first and writes only if it fits. An empty list is valid and leaves just
// the end mark.
bool VokIPCNode::WriteView(IpcRecordList& list)
{
    if (!m_view)
        return false;
    uint64_t total = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const IpcRecord& record = list.At(i);
        // With >= one byte stays free for the end mark: records may total 4095 bytes, and 4096 is
        // refused.
        if (record.IsEmpty() || total + record.Size() >= ViewSize) {
            m_view[0] = kIpcLinkEndMark;
            return false;
        }
        total += record.Size();
    }
    // The first byte goes last, so that the view never shows half a list.
    m_view[0] = kIpcLinkEndMark;
    uint32_t pos = 0;
    uint8_t first = kIpcLinkEndMark;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const IpcRecord& record = list.At(i);
        const uint8_t* bytes = record.Bytes().Data();
        uint32_t size = uint32_t(record.Size());
        if (pos == 0) {
            first = bytes[0];
            // Only the tail of the first record is written now; its first byte is held back while
            // the view still reads as empty.
            memcpy(m_view + 1, bytes + 1, size - 1);
        } else {
            memcpy(m_view + pos, bytes, size);
        }
        pos += size;
    }
    if (pos > 0)
        m_view[pos] = kIpcLinkEndMark;
    // Publishes the list in one byte, after all records and the closing mark are in place. For an
    // empty list first is still the end mark.
    m_view[0] = first;
    return true;
}

// Makes a new mapping backed by the paging file, and the server is the only end that creates it.
// Any earlier view of this node is closed first, even if the new one then fails.
bool VokIPCNode::CreateView()
{
    CloseView();
    const IpcLinkSecurity& security = IpcLinkGetSecurity();
    if (!security.ok || m_viewName.IsEmpty())
        return false;
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE,
                                        const_cast<SECURITY_ATTRIBUTES*>(&security.attributes),
                                        PAGE_READWRITE, 0, ViewSize, m_viewName.CStr());
    if (!mapping)
        return false;
    // Someone else serves under this name already.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, ViewSize);
    if (!view) {
        CloseHandle(mapping);
        return false;
    }
    m_mapping = mapping;
    m_view = static_cast<uint8_t*>(view);
    // The view must read as empty before Run raises the alive flag, since clients open it from
    // then on.
    m_view[0] = kIpcLinkEndMark;
    return true;
}

// Opens a mapping the server has already made, and accepts it only when the current user owns it.
// It fails if the helper has not created its view yet, so Connect calls it after StartHelper.
bool VokIPCNode::OpenView()
{
    CloseView();
    if (m_viewName.IsEmpty())
        return false;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, m_viewName.CStr());
    if (!mapping)
        return false;
    if (!IpcLinkOwnedByUser(mapping)) {
        CloseHandle(mapping);
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, ViewSize);
    MEMORY_BASIC_INFORMATION info;
    // Checks that the mapped region really covers ViewSize, because the read and write code relies
    // on all 4096 bytes being there.
    if (!view || VirtualQuery(view, &info, sizeof(info)) != sizeof(info) ||
        info.RegionSize < ViewSize) {
        if (view)
            UnmapViewOfFile(view);
        CloseHandle(mapping);
        return false;
    }
    m_mapping = mapping;
    m_view = static_cast<uint8_t*>(view);
    m_view[0] = kIpcLinkEndMark;
    return true;
}

void VokIPCNode::CloseView()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    // Null is what HasView tests, and it makes a second CloseView harmless.
    m_view = nullptr;
    if (m_mapping)
        CloseHandle(m_mapping);
    m_mapping = nullptr;
}

// ---- VokIPCClient -----------------------------------------------------------

VokIPCClient::VokIPCClient()
    : m_helperTimeout(0), m_helperVersion(kIpcLinkVersion), m_openSessions(0),
      m_startTimeout(kIpcLinkStartTimeout), m_channelTimeout(kIpcLinkChannelTimeout),
      m_replyTimeout(kIpcLinkReplyTimeout)
{
}

// Sends one BYE for each session still open, so the server's count can return to 0 and its idle
// time can start. The first failure ends the loop, since the count falls only on success.
VokIPCClient::~VokIPCClient()
{
    while (m_openSessions > 0) {
        if (!Bye())
            break;
    }
}

const char16_t* VokIPCClient::RunTag()
{
    static char16_t tag[32];
    static bool made = [] {
        uint32_t random[2] = {0, 0};
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        // When the system's random source fails, the performance counter, tick count and a stack
        // address fill in, so that the tag still varies between runs.
        if (!SystemFunction036(random, sizeof(random))) {
            random[0] = uint32_t(counter.QuadPart) ^ GetTickCount();
            random[1] = uint32_t(counter.QuadPart >> 32) ^ uintptr_t(&counter);
        }
        VokText text;
        text.Format(u"%08X%08X%08X", unsigned(GetCurrentProcessId()), random[0], random[1]);
        // Three groups of 8 hex digits make 24 characters, 25 with the terminator, which fits the
        // 32 of tag.
        memcpy(tag, text.CStr(), size_t(text.Length() + 1) * 2);
        return true;
    }();
    (void)made;
    return tag;
}

void VokIPCClient::SetTimeouts(uint32_t startMs, uint32_t channelMs, uint32_t replyMs)
{
    // A time-out of 0 would mean an endless wait in WaitFlag and WaitFlags, so 0 becomes 1 ms.
    m_startTimeout = startMs ? startMs : 1;
    m_channelTimeout = channelMs ? channelMs : 1;
    m_replyTimeout = replyMs ? replyMs : 1;
}

// Sub-name "A" becomes "A_" plus the run tag, and an empty one becomes the tag alone. The names
// must be set before StartHelper, which passes the sub-name to the helper and then watches for its
// alive flag. No HELLO is sent here; the caller does that next.
bool VokIPCClient::Connect(const char16_t* helperName, const char16_t* subName,
                           const char16_t* moduleName, int32_t helperTimeoutMs,
                           const char16_t* folder)
{
    VokText sub(subName ? subName : u"");
    if (!sub.IsEmpty())
        sub.AppendChar(u'_');
    sub.AppendStr(RunTag());
    SetNames(helperName, sub.CStr());
    m_moduleName = moduleName ? moduleName : u"";
    m_helperTimeout = helperTimeoutMs;
    m_helperFolder = folder ? folder : u"";
    m_helperFolder.ReplaceChar(u'/', u'\\');
    m_helperFolder.EnsureLast(u'\\', false);
    if (m_helperName.IsEmpty() || !StartHelper())
        return false;
    return OpenView();
}

bool VokIPCClient::HelperPath(VokText& path)
{
    // The helper's own folder first, then the configuration folder; without
    // an application object the program's folder.
    VokText folders[2];
    int32_t count = 0;
    if (!m_helperFolder.IsEmpty())
        folders[count++] = m_helperFolder;
    VokText config = IpcLinkConfigFolder();
    if (!config.IsEmpty()) {
        folders[count++] = config;
    } else {
        char16_t module[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
        // A result of MAX_PATH means the path was cut short, so it is not used.
        if (n > 0 && n < MAX_PATH) {
            VokText own(module);
            int32_t slash = own.FindCharBack(u'\\');
            // The position is 1-based, so the piece keeps its backslash: for "C:\App\prog.exe" it
            // is 7 and gives "C:\App\". The file name is joined on directly below and needs that.
            if (slash > 0)
                folders[count++] = IpcLinkPiece(own, 0, slash);
        }
    }
    // A Winelib build has the program beside its launcher script.
    static const char16_t* const extensions[] = {u".exe.so", u".EXE"};
    // Keeps the system from showing an error box when a folder lies on a drive that is not ready.
    // The mode is process-wide, so the old one is put back after the search.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    bool found = false;
    for (int32_t f = 0; f < count && !found; ++f) {
        for (const char16_t* extension : extensions) {
            VokText candidate = folders[f] + m_helperName + extension;
            DWORD attributes = GetFileAttributesW(candidate.CStr());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                path = candidate;
                found = true;
                break;
            }
        }
    }
    SetErrorMode(oldMode);
    return found;
}

// Returns at once when the alive flag is up, which makes it cheap to call before every
// transaction. Otherwise it finds and starts the program, then polls until the flag appears, the
// helper ends, the start time-out passes or a stop is requested.
bool VokIPCClient::StartHelper()
{
    if (m_viewName.IsEmpty())
        return false;
    if (HoldsFlag(FlagAlive) || FlagExists(FlagAlive))
        return true;
    VokText path;
    if (!HelperPath(path)) {
        VokText text;
        text.Format(u"This program requires %s to operate fully", m_helperName.CStr());
        UiMessageBox(text.CStr(), UiText(kIpcLinkInformCaption), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    VokText command;
    // The helper receives its idle time-out and then the tagged sub-name, as in "C:\App\Calc.EXE"
    // 5000 A_tag. It needs exactly this sub-name to build the same object names.
    command.Format(u"\"%s\" %d", path.CStr(), int(m_helperTimeout));
    if (!m_subName.IsEmpty()) {
        command.AppendChar(u' ');
        command.Append(m_subName);
    }
    STARTUPINFOW startup;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof(process));
    VokText workFolder = IpcLinkConfigFolder();
    if (!CreateProcessW(path.CStr(), command.CStr(), nullptr, nullptr, FALSE, 0, nullptr,
                        workFolder.IsEmpty() ? nullptr : workFolder.CStr(), &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    DWORD start = GetTickCount();
    bool alive = false;
    for (;;) {
        if (FlagExists(FlagAlive)) {
            alive = true;
            break;
        }
        // A helper that ended already will not raise the flag.
        if (IsStopping() || IpcLinkElapsed(start) >= m_startTimeout ||
            WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
        Sleep(1);
    }
    // Closing the handle does not end the helper. The flag is tested once more because it may have
    // gone up between the last poll and the end of the loop.
    CloseHandle(process.hProcess);
    return alive || FlagExists(FlagAlive);
}

bool VokIPCClient::IsReady()
{
    // The small tolerance lets equal versions pass despite rounding. Before the first HELLO the
    // version is preset to the required one, so the check passes then.
    return m_helperVersion - kIpcLinkVersion > -0.00001 && StartHelper();
}

// Carries out one full exchange: claim, write, wait, read, release. True means the server answered
// and the view could be read, not that the command succeeded: a refused request comes back as an
// empty view, giving true with an empty reply.
bool VokIPCClient::Transact(IpcRecordList& request, IpcRecord& reply, bool skipVersionCheck)
{
    reply.Clear();
    if (!skipVersionCheck && !(m_helperVersion - kIpcLinkVersion > -0.00001))
        return false;
    if (!StartHelper() || !FlagExists(FlagAlive) || !HasView())
        return false;

    // The claim: the server must be ready and the channel free; raising flag 2
    // fails when another client got it first, and the wait goes on.
    DWORD start = GetTickCount();
    bool claimed = false;
    for (;;) {
        uint32_t elapsed = IpcLinkElapsed(start);
        if (elapsed >= m_channelTimeout || IsStopping())
            break;
        // The remaining time is at least 1 here, as the check above has already left the loop
        // otherwise; 0 would wait without end.
        if (WaitFlags(FlagReady, FlagClaimed, m_channelTimeout - elapsed)) {
            if (ClaimFlag(FlagClaimed)) {
                claimed = true;
                break;
            }
            Sleep(1);
        }
    }
    if (!claimed)
        return false;

    if (!WriteView(request)) {
        DropFlag(FlagClaimed);
        return false;
    }
    // The request flag goes up only after the view is complete, because the server reads as soon
    // as it sees it.
    RaiseFlag(FlagRequest);
    DWORD written = GetTickCount();
    bool answered = false;
    for (;;) {
        uint32_t elapsed = IpcLinkElapsed(written);
        uint32_t round = kIpcLinkReplyRound;
        // Waiting in rounds of 1000 ms lets the loop notice a helper that has died. The last round
        // is shortened: with 60000 ms allowed and 59400 gone it lasts 600.
        if (m_replyTimeout > elapsed && m_replyTimeout - elapsed < round)
            round = m_replyTimeout - elapsed;
        if (WaitFlag(FlagReply, true, round)) {
            answered = true;
            break;
        }
        if (IsStopping() || !FlagExists(FlagAlive) ||
            IpcLinkElapsed(written) >= m_replyTimeout)
            break;
    }
    DropFlag(FlagRequest);
    bool read = false;
    if (answered) {
        IpcRecordList list;
        read = ReadView(list);
        if (read && list.Count() > 0)
            reply = list.At(0);
    } else {
        // Whatever the view holds now is our own request or a reply that
        // came too late.
        m_view[0] = kIpcLinkEndMark;
    }
    // The claim goes last, after the view has been read or emptied. Once it is down the server may
    // take another client, whose request overwrites the view.
    DropFlag(FlagClaimed);
    return answered && read;
}

bool VokIPCClient::Hello()
{
    IpcRecordList request;
    IpcRecord word;
    word.SetText(u"HELLO");
    request.Add(word);
    IpcRecord reply;
    // The version check is skipped because this reply is what supplies the version.
    if (!Transact(request, reply, true))
        return false;
    // The session is counted before the version is judged, since the server has counted it too; a
    // helper that is too old is still owed its BYE.
    ++m_openSessions;
    m_helperVersion = reply.Type() == IpcRecord::TypeDouble && reply.DataLength() == 8
                          ? reply.GetReal()
                          : 0.0;
    if (!(m_helperVersion - kIpcLinkVersion > -0.00001)) {
        m_lastError.Format(u"This program requires %s version %f (%f)", m_helperName.CStr(),
                           kIpcLinkVersion, m_helperVersion);
        return false;
    }
    return true;
}

bool VokIPCClient::Bye()
{
    IpcRecordList request;
    IpcRecord word;
    word.SetText(u"BYE");
    request.Add(word);
    IpcRecord reply;
    if (!Transact(request, reply, true))
        return false;
    if (m_openSessions > 0)
        --m_openSessions;
    return true;
}

// True only for a 4-byte integer reply other than 0. Every other outcome, a helper that cannot be
// reached included, leaves the same message in m_lastError.
bool VokIPCClient::HasModule()
{
    bool ok = false;
    if (IsReady()) {
        IpcRecordList request;
        IpcRecord record;
        record.SetText(u"HASMODULE");
        request.Add(record);
        record.SetText(m_moduleName.IsEmpty() ? nullptr : m_moduleName.CStr());
        request.Add(record);
        IpcRecord reply;
        ok = Transact(request, reply, false) && reply.Type() == IpcRecord::TypeInt &&
             reply.DataLength() == 4 && reply.GetInt() != 0;
    }
    if (!ok)
        m_lastError.Format(u"%s: Module %s not supported", m_helperName.CStr(),
                           m_moduleName.CStr());
    return ok;
}

// Builds the list "CALL", "Module.Function", the argument count, the arguments and last the result
// record. result must therefore come in already filled: it travels as the server's starting reply
// and is then replaced by the answer.
bool VokIPCClient::Call(const char16_t* function, IpcRecordList& args, IpcRecord& result)
{
    // An empty record cannot travel: the request could not be written.
    bool writable = !result.IsEmpty();
    for (int32_t i = 0; i < args.Count() && writable; ++i)
        writable = !args.At(i).IsEmpty();
    if (!writable || !IsReady()) {
        result.Clear();
        return false;
    }
    IpcRecordList request;
    IpcRecord record;
    record.SetText(u"CALL");
    request.Add(record);
    VokText callName = m_moduleName;
    callName.AppendChar(u'.');
    callName.AppendStr(function ? function : u"");
    record.SetText(callName.CStr());
    request.Add(record);
    record.SetInt(args.Count());
    request.Add(record);
    for (int32_t i = 0; i < args.Count(); ++i)
        request.Add(args.At(i));
    request.Add(result);
    return Transact(request, result, false);
}

IpcRecord& VokIPCClient::CallFunction(IpcRecord& result, int32_t resultType,
                                      const char16_t* function, int32_t count, ...)
{
    // A result type outside 1 to 8 is passed on as 0.
    result.SetZero(uint8_t(resultType >= 1 && resultType <= 8 ? resultType : 0));
    IpcRecordList args;
    bool made = true;
    va_list ap;
    va_start(ap, count);
    // Stops at the first argument that yields an empty record, because Call would refuse the whole
    // list anyway.
    for (int32_t i = 0; i < count && made; ++i) {
        int type = va_arg(ap, int);
        IpcRecord arg;
        switch (type) {
        case IpcRecord::TypeAnsiText:
            arg.SetAnsiText(va_arg(ap, const char*));
            break;
        case IpcRecord::TypeText:
            arg.SetText(va_arg(ap, const char16_t*));
            break;
        case IpcRecord::TypeInt:
            arg.SetInt(int32_t(va_arg(ap, int)));
            break;
        case IpcRecord::TypeDword:
            arg.SetDword(uint32_t(va_arg(ap, unsigned)));
            break;
        case IpcRecord::TypeFloat:
            // Variadic arguments are promoted: a float arrives as double, and word and byte values
            // arrive as int, so they must be fetched in those types.
            arg.SetFloat(float(va_arg(ap, double)));
            break;
        case IpcRecord::TypeDouble:
            arg.SetDouble(va_arg(ap, double));
            break;
        case IpcRecord::TypeWord:
            arg.SetWord(uint16_t(va_arg(ap, int)));
            break;
        case IpcRecord::TypeByte:
            arg.SetByte(uint8_t(va_arg(ap, int)));
            break;
        default:
            if (type >= IpcRecord::TypeIntArray && type <= IpcRecord::TypeDwordArray) {
                const IpcRecord* prepared = va_arg(ap, const IpcRecord*);
                if (prepared)
                    arg = *prepared;
                break;
            }
            {
                // The size of an unknown type's value is not known, so va_arg cannot step over it
                // to the arguments behind.
                VokText text;
                text.Format(u"Set: Unknown Data type %i", type);
                UiMessageBox(text.CStr(), UiText(kIpcLinkInformCaption),
                             MB_OK | MB_ICONINFORMATION);
            }
            break;
        }
        if (arg.IsEmpty())
            made = false;
        else
            args.Add(arg);
    }
    va_end(ap);
    if (!made || result.IsEmpty() || !Call(function, args, result))
        result.Clear();
    return result;
}

// ---- VokDLLProxy ------------------------------------------------------------

VokDLLProxy::VokDLLProxy(const char16_t* name) : m_name(name ? name : u""), m_library(nullptr)
{
}

VokDLLProxy::~VokDLLProxy()
{
    if (m_library)
        FreeLibrary(static_cast<HMODULE>(m_library));
    m_library = nullptr;
}

bool VokDLLProxy::Load()
{
    if (m_library)
        return true;
    if (m_name.IsEmpty())
        return false;
    VokText file = m_name;
    int32_t dot = file.FindCharBack(u'.');
    // The position is 1-based and 0 means no dot. "calc" becomes "calc.DLL", "calc.dll" stays as
    // it is, and "my.lib" becomes "my.lib.DLL".
    if (dot == 0 || !IpcLinkPiece(file, dot - 1, file.Length()).EqualsNoCase(u".dll"))
        file.AppendStr(u".DLL");
    HMODULE library = LoadLibraryW(file.CStr());
    // Values up to 32 count as failure, the old Windows convention for load errors; this covers
    // null too.
    if (reinterpret_cast<uintptr_t>(library) <= 32)
        return false;
    m_library = library;
    return true;
}

bool VokDLLProxy::Call(const VokText& function, IpcRecordList& args, IpcRecord& result)
{
    return false;
}

// ---- VokIPCServer -----------------------------------------------------------

VokIPCServer::VokIPCServer() : m_idleTimeout(0), m_openSessions(0), m_idleSince(0)
{
}

VokIPCServer::VokIPCServer(const char16_t* helperName, const char16_t* subName,
                           int32_t idleTimeoutMs)
    : m_idleTimeout(0), m_openSessions(0), m_idleSince(0)
{
    // The outcome is not returned from a constructor; HasView tells afterwards whether the view
    // was made, and Run returns at once without it.
    Open(helperName, subName, idleTimeoutMs);
}

VokIPCServer::~VokIPCServer()
{
    // The stop request comes before the modules are deleted, because the server's thread calls
    // into them while it handles a request.
    Stop(false);
    for (int32_t i = m_modules.Count() - 1; i >= 0; --i)
        delete m_modules.RemoveAt(i, false);
}

bool VokIPCServer::Open(const char16_t* helperName, const char16_t* subName,
                        int32_t idleTimeoutMs)
{
    SetNames(helperName, subName);
    m_idleTimeout = idleTimeoutMs > 0 ? idleTimeoutMs : 0;
    return !m_helperName.IsEmpty() && CreateView();
}

// After a false return for a non-null module the caller's pointer is no longer valid, so it must
// not be used or deleted again.
bool VokIPCServer::AddModule(VokDLLProxy* module)
{
    if (!module)
        return false;
    if (!module->Load()) {
        delete module;
        return false;
    }
    m_modules.InsertAt(module, -1);
    return true;
}

int32_t VokIPCServer::FindModule(const VokText& name)
{
    for (int32_t i = 0; i < m_modules.Count(); ++i) {
        VokDLLProxy* module = m_modules.At(i);
        if (module && module->Name().EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

// An unknown module returns false and leaves result untouched, whereas HandleRequest clears its
// reply in that case.
bool VokIPCServer::CallModule(const VokText& moduleName, const VokText& function,
                              IpcRecordList& args, IpcRecord& result)
{
    int32_t i = FindModule(moduleName);
    if (i < 0)
        return false;
    return m_modules.At(i)->Call(function, args, result);
}

int32_t VokIPCServer::Run()
{
    // The view has to exist before the alive flag goes up, since Connect opens it as soon as it
    // sees the flag.
    if (!HasView())
        return 0;
    if (!HoldsFlag(FlagAlive))
        RaiseFlag(FlagAlive);
    // A helper that nobody greets ends after its idle time-out as well.
    m_idleSince = m_idleTimeout > 0 ? (GetTickCount() | 1) : 0;
    for (;;) {
        if (!HoldsFlag(FlagReady))
            RaiseFlag(FlagReady);
        // With an idle time-out of 0 this waits until a client claims or a stop is requested.
        // Otherwise it returns at the latest after the idle time, so that the test below gets its
        // turn.
        if (WaitFlag(FlagClaimed, true, uint32_t(m_idleTimeout))) {
            // Ready goes down as soon as a claim is seen, so that no other client starts when this
            // claim is released but the round is not yet finished.
            DropFlag(FlagReady);
            if (WaitFlag(FlagRequest, true, kIpcLinkServerWait)) {
                IpcRecordList request;
                if (ReadView(request) && request.Count() > 0) {
                    IpcRecord reply;
                    if (HandleRequest(request, reply) && !reply.IsEmpty()) {
                        IpcRecordList answer;
                        answer.Add(reply);
                        WriteView(answer);
                    }
                }
            }
            // Raised even when the request was bad, refused or never came, so the client need not
            // sit out its reply time-out.
            RaiseFlag(FlagReply);
            // The reply flag stays up until the client has read the view and released its claim,
            // but for 3000 ms at most, so that a stuck client cannot hold the server here for
            // good.
            WaitFlag(FlagClaimed, false, kIpcLinkServerWait);
            DropFlag(FlagReply);
        }
        if (IsStopping())
            break;
        // Ends the helper only with no session open; a client that has sent HELLO keeps it running
        // however long it is silent.
        if (m_idleSince != 0 && m_openSessions <= 0 && m_idleTimeout > 0 &&
            IpcLinkElapsed(m_idleSince) > uint32_t(m_idleTimeout)) {
            StopFlag()->store(1);
            break;
        }
    }
    DropFlag(FlagReady);
    DropFlag(FlagAlive);
    return 0;
}

// Answers one request, matching command words without regard to case. False means no answer is
// written, and the client finds an empty view.
bool VokIPCServer::HandleRequest(IpcRecordList& request, IpcRecord& reply)
{
    reply.Clear();
    if (request.Count() < 1 || !request.At(0).IsText())
        return false;
    VokText command = request.At(0).GetText();
    if (command.EqualsNoCase(u"CALL")) {
        if (request.Count() < 3 || !request.At(1).IsText() ||
            request.At(2).Type() != IpcRecord::TypeInt)
            return false;
        int32_t n = request.At(2).DataLength() == 4 ? request.At(2).GetInt() : 0;
        // The count must match the records that came.
        if (n < 0 || n > request.Count() - 3)
            return false;
        VokText callName = request.At(1).GetText();
        int32_t dot = callName.FindCharBack(u'.');
        // The last dot divides the name, so a module name may contain dots itself. The position is
        // 1-based: 0 means no dot and 1 an empty module name, and both are refused. For "Calc.Add"
        // it is 5, giving "Calc" and "Add".
        if (dot <= 1)
            return false;
        VokText moduleName = IpcLinkPiece(callName, 0, dot - 1);
        VokText function = IpcLinkPiece(callName, dot, callName.Length());
        function.Trim();
        IpcRecordList args;
        for (int32_t i = 3; i < n + 3; ++i)
            args.Add(request.At(i));
        // The result record is optional; without one the module starts from an empty reply.
        if (n + 3 < request.Count())
            reply = request.At(n + 3);
        int32_t index = FindModule(moduleName);
        if (index < 0) {
            reply.Clear();
            return false;
        }
        bool called = m_modules.At(index)->Call(function, args, reply);
        if (!called)
            reply.Clear();
        return called;
    }
    if (command.EqualsNoCase(u"HASMODULE")) {
        bool known = request.Count() > 1 && request.At(1).IsText() &&
                     FindModule(request.At(1).GetText()) >= 0;
        reply.SetInt(known ? 1 : 0);
        return true;
    }
    if (command.EqualsNoCase(u"HELLO")) {
        reply.SetDouble(kIpcLinkVersion);
        ++m_openSessions;
        // An open session stops the idle clock until the last BYE starts it again.
        m_idleSince = 0;
        return true;
    }
    if (command.EqualsNoCase(u"BYE")) {
        // The count never goes below 0, so a surplus BYE cannot cancel out a later HELLO.
        if (m_openSessions > 0)
            --m_openSessions;
        reply.SetInt(m_openSessions);
        if (m_openSessions > 0)
            m_idleSince = 0;
        else
            m_idleSince = m_idleTimeout > 0 ? (GetTickCount() | 1) : 0;
        return true;
    }
    return false;
}
