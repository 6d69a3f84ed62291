// StorableContainer: the base of stored objects with a shared file of their
// own: loading and saving, an edit lock, and changes made by other users.
#ifndef VOK_PERSIST_STORABLECONTAINER_H
#define VOK_PERSIST_STORABLECONTAINER_H

#include <cstdint>

#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class VokFile;

// The last-write time of a file or folder as the system's find-first-file
// reports it; false when nothing matches.
bool FileWriteTime(const char16_t* path, wFileTime& time);

class StorableContainer : public Storable
{
public:
    // Stages of OnStoreEvent.
    static constexpr int32_t BeforeSave = 1;
    static constexpr int32_t AfterLoad = 2;

    StorableContainer();
    // A copy starts with a clear state (no path, no lock); copies that stand
    // for the same file take the state with CopyState. Assignment keeps the
    // target's own state.
    StorableContainer(const StorableContainer& other);
    StorableContainer& operator=(const StorableContainer& other);
    // A lock still held stays on disk: the handle goes, the lock file stays.
    ~StorableContainer() override;

    // ---- what classes decide ----------------------------------------------
    // False: no lock files; every lock operation then succeeds at once.
    virtual bool UsesLockFile() const;
    virtual VokText LockExtension() const;
    // The version word written into the file (0: none).
    virtual int32_t DataVersion() const;
    // Older versions still read, ended by a negative value; null for none.
    virtual const int32_t* AcceptedVersions() const;
    // The full path of the object's file; empty by default.
    virtual VokText FileName() const;
    virtual bool MaySave(const char16_t* path, void* window, bool compress);
    // Deletes the content; runs before every load.
    virtual void ClearContent();
    // Called with BeforeSave before a save is written and with AfterLoad
    // after a successful load.
    virtual void OnStoreEvent(int32_t stage);
    // True when the file at the path was written since this program loaded
    // or saved it (or appeared although it was missing then).
    virtual bool FileChangedOnDisk() const;

    // ---- loading and saving ---------------------------------------------
    // Loads from FileName(); a missing file leaves the container empty and
    // quiet when a window is given. The path is recorded either way.
    bool Load(void* window, bool reset);
    // Writes the object to the path. With lock, one lock level is held
    // around the check for changes made by others and the write. A save over
    // a file that changed on disk is refused unless forced, and a save over
    // a file that failed to load is always refused. The old file stays when
    // the write fails.
    bool SaveTo(const char16_t* path, void* window, bool compress, bool force, bool lock);
    // Saves to FileName() under the lock and then records path, file time
    // and change tick as a load does, and clears the modified flag.
    bool Save(void* window, bool compress, bool force);

    // ---- locking ----------------------------------------------------------
    // Takes one lock level; the first level creates the lock file. True when
    // the lock is held. A failed level still counts: undo it with Unlock.
    bool Lock(const char16_t* path, void* window, bool explain);
    // Releases one level; true when the last level deleted the lock file.
    bool Unlock();
    // Does nothing (true) when keep is non-zero.
    bool Unlock(int32_t keep);
    // Prepares an edit: takes a lock level when state is 0 (an edit that may
    // be saved) and reloads a file changed on disk. On failure state becomes
    // 1 and no level is kept. Finish with Unlock(state).
    bool LockForEdit(void* window, int32_t& state, bool explain);
    // True when another holder's lock file stands for FileName() after the
    // lock wait period; false when the file is free, when this container
    // holds the lock, or when the class uses no lock files.
    bool IsLockedElsewhere(void* window);

    // ---- state --------------------------------------------------------------
    uint32_t MarkChanged();
    void ClearModified() { m_modified = 0; }
    bool IsModified() const { return m_modified != 0; }
    // Copies file time, path, modified flag and change tick; null is ignored.
    void CopyState(const StorableContainer* other);
    // Drops the lock handle (the lock file stays), the path and the file time.
    void ResetState();

    const VokText& Path() const { return m_path; }
    const wFileTime& FileTime() const { return m_fileTime; }
    // Grows with every load, save and change of any container; views compare
    // it with the value they saw last.
    uint32_t ChangeTick() const { return m_changeTick; }
    int32_t LockCount() const { return m_lockCount; }
    bool HoldsLock() const { return m_lock != nullptr; }
    bool IsLoading() const { return m_loading != 0; }
    // The last load found the file but could not read it.
    bool LoadFailed() const { return m_loadFailed != 0; }

private:
    void ReportLockFailure(void* window, bool explain);

    wFileTime m_fileTime;
    uint32_t m_modified;
    VokText m_path;
    uint32_t m_changeTick;
    VokFile* m_lock;
    int32_t m_lockCount;
    uint32_t m_loading;
    uint32_t m_loadFailed;
};

#endif
