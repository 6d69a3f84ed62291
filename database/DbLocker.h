// DbLocker: the owner and version of a database entry, item or other record,
// with the chain of earlier owner and version states (DbLockHistory).
#ifndef VOK_DATABASE_DBLOCKER_H
#define VOK_DATABASE_DBLOCKER_H

#include <cstdint>

#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

// One earlier state of a locker; owns the next older entry.
class DbLockHistory : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 903201001;

    DbLockHistory();
    // With stamp, changed takes the current UTC time.
    DbLockHistory(int32_t version, uint16_t owner, const VokText& info, bool stamp);
    // Deletes the older entries too (iteratively: chains may be long).
    ~DbLockHistory() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    static Storable* Create();

    // A deep copy of this entry and every older one; null when memory fails.
    DbLockHistory* CloneChain() const;
    // The stored UTC time as the user's short date and the time without
    // seconds; UI text 251 when it cannot be formatted.
    VokText ChangedText() const;

    uint16_t owner;
    int32_t version;
    VokText info;
    wFileTime changed;
    DbLockHistory* next;

private:
    DbLockHistory(const DbLockHistory&) = delete;
    DbLockHistory& operator=(const DbLockHistory&) = delete;
};

class DbLocker : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 803201001;
    static constexpr uint16_t NoOwner = 0xFFFF;
    // As a new owner or version: keep the value. Never stored.
    static constexpr int32_t KeepValue = -100000;
    static constexpr int32_t OwnerCount = 8;

    explicit DbLocker(uint16_t owner = NoOwner);
    DbLocker(const DbLocker& other);
    DbLocker& operator=(const DbLocker& other);
    ~DbLocker() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    ScriptValue GetProperty(const char16_t* name, const char16_t* index) override;
    bool CallMethod(ScriptValue& result, const char16_t* name,
                    DynPtrArray<ScriptValue>& arguments) override;
    static Storable* Create();

    // ---- queries --------------------------------------------------------
    uint16_t GetOwner() const { return owner; }
    int32_t GetVersion() const { return version; }
    const DbLockHistory* History() const { return history; }
    int32_t HistoryCount() const;
    bool HasOwner() const { return owner != NoOwner; }
    bool SameOwner(const DbLocker& other) const { return owner == other.owner; }
    // Version above 0 with an owner, or without one while the setup of the
    // database in use versions unowned entries.
    bool IsVersioned() const;
    bool IsEmpty(bool withHistory) const;
    bool AnyLocked(const DbLocker& other) const;
    bool IsOlderThan(const DbLocker& other) const;
    // Same owner and version; the history is not compared.
    bool Equals(const DbLocker& other) const;
    // Called on the record in the database with an incoming one: 0 not the
    // same content, 1 the same (keep), 2 the same and incoming is newer.
    int32_t CompareForMerge(const DbLocker& incoming) const;
    // Owner name, then "v" and the version when it is not 0.
    VokText Describe() const;

    // ---- changes --------------------------------------------------------
    void Clear();
    // Deep copy, history and time stamps included.
    void Assign(const DbLocker& other);
    // Sets owner and/or version (KeepValue keeps one) and pushes the old
    // state with the info; 1 when something changed, else 0.
    int32_t Change(int32_t newVersion, int32_t newOwner, const VokText& info);

    // The owner number whose display name matches (case ignored); an empty
    // name, UI text 38 or 6504 gives NoOwner; -1 when none matches.
    static int32_t OwnerFromName(const VokText& name);

private:
    void DeleteHistory();
    int32_t PushState(uint16_t oldOwner, int32_t oldVersion, const VokText& info);

    uint16_t owner;
    DbLockHistory* history;
    int32_t version;
};

#endif
