/*
 * Guards a file by creating a lock file beside it and treats the mere presence of that file as the
 * lock; the system handle that creates it is closed at once. CreateLockFile waits, creates the
 * file so that just one racer can win, and hands back a VokFile that ReleaseLockFile later uses to
 * delete it. WaitForLockFree only watches, and DeleteLockFiles clears left-over locks after
 * asking. The waits share one polling loop, and the user name, wait cursor and apply-to-all
 * question come from functions registered through SetFileLockServices.
 */
#include "persist/FileLock.h"
#include "persist/PathFiles.h"
#include "persist/RegistryKey.h"
#include "persist/VokFile.h"
#include "app/ProductKey.h"
#include "core/DynArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"

#include <windows.h>

#include <atomic>

namespace {

const int32_t kFileLockDefaultWait = 3000; // ms
const DWORD kFileLockStep = 100;           // ms
const int32_t kFileLockReleaseAttempts = 30;

std::atomic<VokText (*)()> g_fileLockUserName{nullptr};
std::atomic<void (*)(void*)> g_fileLockBeginWait{nullptr};
std::atomic<void (*)(void*)> g_fileLockEndWait{nullptr};
std::atomic<int32_t (*)(const char16_t*, const char16_t*, uint32_t, void*, bool, bool*)>
    g_fileLockAsk{nullptr};

// A dictionary text, or the built-in one while no dictionary is loaded.
const char16_t* FileLockText(int32_t id, const char16_t* builtIn)
{
    const char16_t* text = UiText(id);
    return *text ? text : builtIn;
}

const char16_t* FileLockUnableText()
{
    return FileLockText(3595, u"Unable to lock the file");
}

const char16_t* FileLockLockedByText()
{
    return FileLockText(3597, u"The file is already locked by");
}

const char16_t* FileLockProblemText()
{
    return FileLockText(290, u"Problem");
}

VokText FileLockSystemName(const VokText& path)
{
    VokText s(path);
    s.ReplaceChar(u'/', u'\\');
    return s;
}

// Sleeps in steps while the lock file is there; at most steps steps.
void FileLockAwait(const VokText& lockPath, int32_t steps, void* window)
{
    void (*begin)(void*) = g_fileLockBeginWait.load();
    void (*end)(void*) = g_fileLockEndWait.load();
    // Decided once: the lock file may vanish during the wait, and the cursor must still be put
    // back. No cursor is shown when there is nothing to wait for.
    bool cursor = window && FileExists(lockPath.CStr());
    if (cursor && begin)
        begin(window);
    // The file is tested before each sleep, so the wait ends about one step after the lock goes.
    // Zero or negative steps do not sleep at all.
    for (int32_t i = 0; i < steps && FileExists(lockPath.CStr()); ++i)
        Sleep(kFileLockStep);
    if (cursor && end)
        end(window);
}

// Creates the lock file only when it does not exist yet: of two programs
// racing for it, one succeeds. The owner is written as UTF-16 text.
bool FileLockCreateExclusive(const VokText& lockPath, const VokText& owner)
{
    // Sharing is 0, so no other program can open the file and read a half-written owner before
    // CloseHandle.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(FileLockSystemName(lockPath).CStr()),
                           GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    static const uint8_t mark[2] = {0xFF, 0xFE};
    DWORD done = 0;
    WriteFile(h, mark, 2, &done, nullptr);
    // The length counts 16-bit units, hence the factor 2: a name of 5 characters takes 10 bytes.
    // Without an owner the file still counts as a lock.
    if (!owner.IsEmpty())
        WriteFile(h, owner.CStr(), DWORD(owner.Length()) * 2, &done, nullptr);
    CloseHandle(h);
    return true;
}

int32_t FileLockRetryCancel(const VokText& text, void* window)
{
    return UiMessageBox(text.CStr(), FileLockProblemText(), MB_ICONERROR | MB_RETRYCANCEL, 0,
                        window);
}

} // namespace

void SetFileLockServices(const FileLockServices* services)
{
    g_fileLockUserName.store(services ? services->userName : nullptr);
    g_fileLockBeginWait.store(services ? services->beginWaitCursor : nullptr);
    g_fileLockEndWait.store(services ? services->endWaitCursor : nullptr);
    g_fileLockAsk.store(services ? services->askApplyToAll : nullptr);
}

int32_t GetLockWaitPeriod()
{
    int32_t period = kFileLockDefaultWait;
    VokText keyPath = GetProductRegistryKey(u"COMMON", true);
    RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
    if (!key.IsOpen())
        return period;
    RegistryValue* value = key.FindValue(u"WaitLockPeriod");
    if (value) {
        if (value->Type() == RegistryValue::TypeDword) {
            period = int32_t(value->GetDword());
        } else if (value->Type() == RegistryValue::TypeString) {
            VokText text = value->GetString();
            text.Trim();
            int64_t n = text.TakeInteger(false);
            // Clamped, not wrapped: 5000000000 becomes 2147483647, where a plain cast would give
            // 705032704.
            period = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : int32_t(n);
        }
        delete value;
    }
    return period;
}

VokText LockFileName(const char16_t* path, const char16_t* lockName)
{
    // The old extension is lost, so plan.txt and plan.doc share one lock file for the same lock
    // name.
    VokText lockPath(path);
    ChangeExtension(lockName, lockPath);
    return lockPath;
}

VokFile* CreateLockFile(const char16_t* path, void* window, const char16_t* lockName,
                        const char16_t* owner)
{
    VokText lockPath = LockFileName(path, lockName);
    VokFile* lock = new VokFile(lockPath.CStr());
    // The default of 3000 ms gives 30 steps of 100 ms; a period below 100 gives no wait. The
    // divisor must agree with kFileLockStep.
    int32_t steps = GetLockWaitPeriod() / 100;
    VokText ownerText(owner);
    if (ownerText.IsEmpty()) {
        VokText (*userName)() = g_fileLockUserName.load();
        if (userName)
            ownerText = userName();
    }

    // Each round may wait the full period again. The loop ends on success, on the first failure
    // without a window, or on an answer other than Retry.
    for (;;) {
        FileLockAwait(lockPath, steps, window);
        VokText text;
        if (!FileExists(lockPath.CStr())) {
            // The file was absent a moment ago, yet this can still fail: another program was
            // faster, or the folder cannot be written. So the message names no holder.
            if (FileLockCreateExclusive(lockPath, ownerText))
                return lock;
            if (!window)
                break;
            text.Format(u"%s\n\n%s", FileLockUnableText(), path);
        } else {
            if (!window)
                break;
            VokText holder = ReadFirstLine(lockPath.CStr());
            text.Format(u"%s\n\n%s\n\n%s %s", FileLockUnableText(), path, FileLockLockedByText(),
                        holder.CStr());
        }
        if (FileLockRetryCancel(text, window) != IDRETRY)
            break;
    }
    delete lock;
    return nullptr;
}

bool WaitForLockFree(const char16_t* path, void* window, const char16_t* lockName)
{
    // Unlike CreateLockFile, this asks Retry or Cancel even when window is null. A true result
    // holds just for the moment of the test, since nothing is taken.
    VokText lockPath = LockFileName(path, lockName);
    int32_t steps = GetLockWaitPeriod() / 100;
    for (;;) {
        if (!FileExists(lockPath.CStr()))
            return true;
        FileLockAwait(lockPath, steps, window);
        if (!FileExists(lockPath.CStr()))
            return true;
        VokText holder = ReadFirstLine(lockPath.CStr());
        VokText text;
        text.Format(u"%s %s\n\n%s", FileLockText(5960, FileLockLockedByText()), holder.CStr(),
                    path);
        if (FileLockRetryCancel(text, window) != IDRETRY)
            return false;
    }
}

bool ReleaseLockFile(VokFile*& lock)
{
    if (!lock)
        return true;
    bool released = false;
    for (int32_t i = 0; i < kFileLockReleaseAttempts && !released; ++i) {
        // A lock file removed by other means is released as well.
        released = lock->Delete(false, nullptr) || !FileExists(lock->Path().CStr());
        if (!released)
            Sleep(kFileLockStep);
    }
    // The handle goes even when the file could not be deleted, so only the result tells the caller
    // that a lock was left behind.
    delete lock;
    lock = nullptr;
    return released;
}

int32_t DeleteLockFiles(DynArray<VokText>& paths, void* window)
{
    int32_t deleted = 0;
    bool yesToAll = false;
    int32_t count = paths.Count();
    for (int32_t i = 0; i < count; ++i) {
        VokText path = paths.At(i);
        if (!FileExists(path.CStr()))
            continue;
        bool yes = yesToAll;
        if (!yesToAll) {
            // Nobody can confirm in quiet mode: another user's lock stays.
            if (IsUiQuiet())
                break;
            VokText holder = ReadFirstLine(path.CStr());
            VokText text;
            text.Format(u"\"%s\" %s %s\n\n%s", FileNameOf(path.CStr(), false).CStr(), UiText(4473),
                        holder.CStr(), UiText(4474));
            const uint32_t flags = MB_ICONWARNING | MB_YESNO;
            bool all = false;
            int32_t (*ask)(const char16_t*, const char16_t*, uint32_t, void*, bool, bool*) =
                g_fileLockAsk.load();
            // The offer for all is made only while entries follow: with 3 paths it comes for the
            // first two but not for the last.
            int32_t answer = ask ? ask(text.CStr(), UiText(274), flags, window, i + 1 < count, &all)
                                 : UiMessageBox(text.CStr(), UiText(274), flags, 0, window);
            yes = answer == IDYES;
            // Yes for all is remembered, while any other answer for all ends the loop and leaves
            // the remaining files.
            if (all && yes)
                yesToAll = true;
            else if (all)
                break;
        }
        if (yes) {
            VokFile file(path.CStr());
            if (file.Delete(false, nullptr))
                ++deleted;
        }
    }
    return deleted;
}
