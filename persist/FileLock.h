// File locks: a ".LOK" file beside a file that is being edited, whose
// presence says the file is in use and whose text names the holder.
#ifndef VOK_PERSIST_FILELOCK_H
#define VOK_PERSIST_FILELOCK_H

#include <cstdint>

#include "core/VokText.h"

class VokFile;
template <class T> class DynArray;

// What the locks need of the application core and the window framework,
// registered at start-up. Every member may be left null: no user name, no
// wait cursor, and questions without the offer to apply the answer to all.
struct FileLockServices
{
    // The display name of the current user, the default owner text.
    VokText (*userName)();
    // Wait cursor on the window while a lock is awaited.
    void (*beginWaitCursor)(void* window);
    void (*endWaitCursor)(void* window);
    // A message box that may offer to apply the answer to all further items;
    // returns the answer and sets applyToAll when the user chose so.
    int32_t (*askApplyToAll)(const char16_t* text, const char16_t* caption, uint32_t flags,
                             void* owner, bool offerAll, bool* applyToAll);
};

// Copies the services; null goes back to none.
void SetFileLockServices(const FileLockServices* services);

// Milliseconds to wait for another holder's lock: the "WaitLockPeriod" value
// under the product's "COMMON" key of the current user, else 3000.
int32_t GetLockWaitPeriod();

// The lock file of a path: its extension replaced by that of the lock name
// (".LOK", "*.LOK" and ".lok" all name the extension).
VokText LockFileName(const char16_t* path, const char16_t* lockName);

// Takes the lock of the file, waiting up to the wait period for another
// holder. Returns the lock handle (the caller's until ReleaseLockFile), or
// null when the user gave up or, without a window, after the first failure.
// The owner text (null: the current user's name) is written into the lock.
VokFile* CreateLockFile(const char16_t* path, void* window, const char16_t* lockName,
                        const char16_t* owner);

// Waits for the file's lock to disappear without taking it; true when no lock
// is left. A remaining lock is reported with Retry and Cancel.
bool WaitForLockFree(const char16_t* path, void* window, const char16_t* lockName);

// Deletes the lock file, destroys the handle and clears the reference. True
// when the file was deleted or the reference was empty.
bool ReleaseLockFile(VokFile*& lock);

// Deletes left-over lock files, asking about each; returns the count deleted.
int32_t DeleteLockFiles(DynArray<VokText>& paths, void* window);

#endif
