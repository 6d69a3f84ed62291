/*
 * Ties a Storable to one shared file: it loads and saves the object through StoreArchive, notices
 * writes made by others, and guards edits with a counted lock file. Load and Save take the path
 * from FileName() and record path, write time and a change tick; SaveTo and LockForEdit later
 * compare the disk with that record. An edit runs LockForEdit, the change, Save and then Unlock
 * with the same state value. Lock levels nest, so Save can take its own level while an edit
 * already holds one.
 */
#include "persist/StorableContainer.h"
#include "persist/FileLock.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"

#include <windows.h>

namespace {

// Errors a load with a window keeps quiet: a missing file is an empty
// container, and so is an empty one.
const uint32_t kContainerQuietLoadErrors =
    StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile;

// The change counter of every container: it only grows, so two loads within
// one tick of the system clock still tell apart.
uint32_t NextContainerChange()
{
    // The first tick handed out is 1, so the 0 set by the constructors stands for a container that
    // was not loaded, saved or marked yet.
    static uint32_t counter = 0;
    return ++counter;
}

} // namespace

bool FileWriteTime(const char16_t* path, wFileTime& time)
{
    VokText name(path);
    // FindFirstFileW fails on a path that ends in a backslash, so a folder given as "a/b/" is
    // looked up as "a\b". An empty path is refused before the system is asked.
    name.ReplaceChar(u'/', u'\\');
    name.DropLastIf(u'\\');
    if (name.IsEmpty())
        return false;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(name.CStr()), &data);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    // The two 32-bit halves form one number that can be compared directly: high 1 and low 2 give
    // 4294967298.
    time.Set((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) |
             data.ftLastWriteTime.dwLowDateTime);
    return true;
}

StorableContainer::StorableContainer()
    : m_fileTime(false), m_modified(0), m_changeTick(0), m_lock(nullptr), m_lockCount(0),
      m_loading(0), m_loadFailed(0)
{
}

// The lock handle must not be copied: each container deletes its m_lock, so two owners would
// delete the same handle twice.
StorableContainer::StorableContainer(const StorableContainer& other)
    : Storable(other), m_fileTime(false), m_modified(0), m_changeTick(0), m_lock(nullptr),
      m_lockCount(0), m_loading(0), m_loadFailed(0)
{
}

StorableContainer& StorableContainer::operator=(const StorableContainer& other)
{
    Storable::operator=(other);
    return *this;
}

StorableContainer::~StorableContainer()
{
    delete m_lock;
}

bool StorableContainer::UsesLockFile() const
{
    return true;
}

VokText StorableContainer::LockExtension() const
{
    return VokText(u".LOK");
}

int32_t StorableContainer::DataVersion() const
{
    return 0;
}

const int32_t* StorableContainer::AcceptedVersions() const
{
    return nullptr;
}

VokText StorableContainer::FileName() const
{
    return VokText();
}

bool StorableContainer::MaySave(const char16_t* path, void* window, bool compress)
{
    return true;
}

void StorableContainer::ClearContent()
{
}

void StorableContainer::OnStoreEvent(int32_t stage)
{
}

bool StorableContainer::FileChangedOnDisk() const
{
    if (m_path.IsEmpty())
        return false;
    // A file that cannot be found counts as unchanged, so a deleted file does not force a reload.
    wFileTime now;
    if (!FileWriteTime(m_path.CStr(), now))
        return false;
    // A null recorded time means that no write time was known at the last load or save, so a file
    // found now is a change. The test is for a different time, not a later one: putting an older
    // file back counts too.
    return m_fileTime.IsNull() || now.Get() != m_fileTime.Get();
}

// ---- loading and saving ---------------------------------------------------

bool StorableContainer::Load(void* window, bool reset)
{
    VokText name = FileName();
    if (name.IsEmpty())
        return false;
    bool existed = FileExists(name.CStr());
    // A reload must not lose what is held when the file on disk is damaged:
    // the content is kept in memory and put back if the read fails.
    ByteBuffer kept;
    bool haveKept = false;
    // Without a file there is nothing to fall back to: the container then simply ends up empty.
    // The copy is written with every error silenced.
    if (existed) {
        StoreArchive out(StoreArchive::Writing, DataVersion(), 0xFFFFFFFFu, nullptr,
                         StoreArchive::TextModeDefault);
        haveKept = out.WriteObjectToBuffer(this, kept);
    }
    ClearContent();
    // ResetState drops the lock handle, so LockForEdit, which reloads under the level it has just
    // taken, passes false here.
    if (reset)
        ResetState();
    // The earlier value is put back afterwards instead of 0, so a load started inside another load
    // does not end the outer one's loading state.
    uint32_t wasLoading = m_loading;
    m_loading = 1;
    bool ok = false;
    {
        // The inner block destroys the archive, and so closes the file, before the kept content is
        // read back and before the write time is taken. Without a window every error is silent.
        StoreArchive archive(name.CStr(), StoreArchive::Reading, DataVersion(),
                             window ? kContainerQuietLoadErrors : 0xFFFFFFFFu, AcceptedVersions(),
                             false, StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            archive.ReadObjectHeader(false, false);
            Serialise(archive);
            ok = archive.ErrorBits() == 0;
        }
    }
    if (!ok && haveKept) {
        ClearContent();
        StoreArchive in(StoreArchive::Reading, DataVersion(), 0xFFFFFFFFu, AcceptedVersions(),
                        StoreArchive::TextModeDefault);
        in.ReadIntoObjectFromBuffer(this, kept);
    }
    m_loading = wasLoading;
    if (ok) {
        // The event comes before the modified flag is cleared, so changes that a handler makes
        // with MarkChanged do not leave a freshly loaded container modified.
        OnStoreEvent(AfterLoad);
        if (!FileWriteTime(name.CStr(), m_fileTime))
            m_fileTime.Clear();
        m_modified = 0;
        m_changeTick = NextContainerChange();
    }
    // The path is recorded after a failed load too, because SaveTo compares its target with it to
    // refuse overwriting the unreadable file.
    m_path = name;
    // A file that is there but could not be read must never be saved over.
    m_loadFailed = !ok && existed ? 1 : 0;
    return ok;
}

bool StorableContainer::SaveTo(const char16_t* path, void* window, bool compress, bool force,
                               bool lock)
{
    if (!MaySave(path, window, compress))
        return false;
    // This test comes before force is looked at, so forcing does not get past it.
    if (m_loadFailed && !m_path.IsEmpty() && m_path.ComparePath(path) == 0)
        return false;

    // The lock comes first, so that nobody writes between the check for
    // changes and the write.
    if (lock && !Lock(path, window, true)) {
        // A failed Lock has still raised the count, so the level must be given back before
        // leaving.
        Unlock();
        return false;
    }

    bool ok = false;
    // Without force an existing file is replaced only when a path is recorded and the file there
    // is unchanged. A container that was never loaded or saved has no path and is refused.
    if (force || !FileExists(path) || (!m_path.IsEmpty() && !FileChangedOnDisk())) {
        // Handlers run before the archive is opened, so what they change in the object is part of
        // the saved data.
        OnStoreEvent(BeforeSave);
        StoreArchive archive(path, StoreArchive::Writing, DataVersion(), 0, nullptr, compress,
                             StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            archive.BeginObject(this);
            Serialise(archive);
        }
        // The archive writes its file beside the target and puts it in place
        // only when everything was written.
        ok = archive.CloseFile() && archive.ErrorBits() == 0;
    } else {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(6548), path);
        UiMessageBox(text.CStr(), UiText(6549), MB_ICONERROR, 0, window);
    }

    if (lock)
        Unlock();
    return ok;
}

bool StorableContainer::Save(void* window, bool compress, bool force)
{
    VokText name = FileName();
    if (name.IsEmpty())
        return false;
    if (!SaveTo(name.CStr(), window, compress, force, true))
        return false;
    m_path = name;
    // The time is read again after the write; with the old time the container's own save would
    // look like a change made by somebody else.
    if (!FileWriteTime(name.CStr(), m_fileTime))
        m_fileTime.Clear();
    m_modified = 0;
    m_changeTick = NextContainerChange();
    // The flag can still be set here when FileName() now gives another path than the one that
    // failed to load; for the same path SaveTo would have refused.
    m_loadFailed = 0;
    return true;
}

// ---- locking ----------------------------------------------------------------

void StorableContainer::ReportLockFailure(void* window, bool explain)
{
    if (!window)
        return;
    VokText text;
    text.Format(u"%s\n\n%s", FileName().CStr(), UiText(explain ? 3337 : 1729));
    UiMessageBox(text.CStr(), UiText(5961), MB_ICONWARNING, 0, window);
}

bool StorableContainer::Lock(const char16_t* path, void* window, bool explain)
{
    if (!UsesLockFile())
        return true;
    // Only the first level tries to create the file. While a failed level is still counted, a
    // further Lock does not try again and fails as well, and the path of a nested call is not
    // used.
    if (m_lockCount == 0) {
        delete m_lock;
        m_lock = CreateLockFile(path, window, LockExtension().CStr(), nullptr);
    }
    ++m_lockCount;
    if (m_lock)
        return true;
    ReportLockFailure(window, explain);
    return false;
}

bool StorableContainer::Unlock()
{
    return Unlock(0);
}

bool StorableContainer::Unlock(int32_t keep)
{
    // The argument is the state from LockForEdit: 1 means that no level was kept, so there is
    // nothing to release.
    if (keep != 0 || !UsesLockFile())
        return true;
    // The value before the decrement decides. After two Lock calls the first Unlock goes from 2 to
    // 1 and leaves the file; the second sees 1 and releases it.
    int32_t was = m_lockCount;
    if (m_lockCount > 0)
        --m_lockCount;
    if (was == 1 && m_lock)
        return ReleaseLockFile(m_lock);
    return false;
}

bool StorableContainer::LockForEdit(void* window, int32_t& state, bool explain)
{
    if (!UsesLockFile())
        return true;
    if (m_path.IsEmpty())
        return false;
    bool took = false;
    if (state == 0) {
        if (!Lock(m_path.CStr(), window, explain)) {
            state = 1;
            Unlock();
            return false;
        }
        took = true;
    }
    // The check follows the lock, so with state 0 the content is compared and reloaded while the
    // level is held. With another state the reload still happens, but without a lock.
    if (FileChangedOnDisk() && !Load(window, false)) {
        state = 1;
        if (took)
            Unlock();
        return false;
    }
    return true;
}

bool StorableContainer::IsLockedElsewhere(void* window)
{
    if (!UsesLockFile() || m_lock)
        return false;
    VokText name = FileName();
    return !WaitForLockFree(name.CStr(), window, LockExtension().CStr());
}

// ---- state ------------------------------------------------------------------

uint32_t StorableContainer::MarkChanged()
{
    m_modified = 1;
    m_changeTick = NextContainerChange();
    return m_changeTick;
}

void StorableContainer::CopyState(const StorableContainer* other)
{
    if (!other || other == this)
        return;
    // Lock handle, lock count and loading flag are left out, since they belong to the one
    // container that took the lock or runs the load.
    m_fileTime = other->m_fileTime;
    m_path = other->m_path;
    m_modified = other->m_modified;
    m_changeTick = other->m_changeTick;
    m_loadFailed = other->m_loadFailed;
}

void StorableContainer::ResetState()
{
    delete m_lock;
    m_lock = nullptr;
    m_path.Clear();
    m_fileTime.Clear();
    m_loadFailed = 0;
}
