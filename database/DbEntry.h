// DbEntry: the base of the named, numbered records that most database
// sections hold in a DbHolder: name, group, source tag and ownership.
#ifndef VOK_DATABASE_DBENTRY_H
#define VOK_DATABASE_DBENTRY_H

#include <cstdint>

#include "core/VokText.h"
#include "database/DbLocker.h"
#include "persist/Storable.h"

class DatabaseConverter;
class VokDatabase;

class DbEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 7041101;
    // Flag bits (never stored).
    static constexpr uint8_t FlagPlaceholder = 1;   // stands for none or a missing number
    static constexpr uint8_t FlagMissing = 2;       // name shown with a trailing "*"
    // Label parts.
    static constexpr int32_t LabelSource = 1;
    static constexpr int32_t LabelGroup = 2;
    static constexpr int32_t LabelOwner = 4;
    static constexpr int32_t LabelAll = 255;

    DbEntry();
    ~DbEntry() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // ---- what record classes answer ------------------------------------
    // A new independent copy; the base has none (null).
    virtual DbEntry* Clone() const;
    // Names to the converter the records of other sections this one uses.
    virtual bool RegisterReferences(DatabaseConverter* converter);
    // Turns values of an older layout into references; true when changed.
    virtual bool Upgrade(VokDatabase* database);
    // Kind check of Match and Equals.
    virtual bool SameContent(const DbEntry* other) const;
    // Compares the record's own fields; fields is a bit set, 255 all.
    virtual bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const;
    // 0 no match, 1 the same, 2 other is a newer version of this record.
    virtual int32_t Match(VokDatabase* database, const DbEntry* other, int32_t mode,
                          bool useOwnership) const;
    virtual bool Equals(VokDatabase* database, const DbEntry* other, int32_t fields) const;
    // With mark, counts one use; records then mark what they refer to.
    virtual void MarkUsed(VokDatabase* database, bool mark);
    virtual bool NeedsConversion() const;

    // ---- base operations ------------------------------------------------
    // Name, group, source, ownership (deep), flags and use count; null
    // changes nothing.
    void CopyBase(const DbEntry* other);
    VokText MarkedName() const;
    VokText Label(int32_t parts) const;
    VokText OwnerLabel() const;
    bool IsPlaceholder() const { return (flags & FlagPlaceholder) != 0; }
    bool IsMarkedMissing() const { return (flags & FlagMissing) != 0; }
    void SetFlags(uint8_t value) { flags = value; }
    void ClearUseCount() { useCount = 0; }
    bool IsInUse() const { return useCount != 0; }

    // Case-sensitive comparison, by which names and groups match between
    // databases.
    static bool SameText(const VokText& a, const VokText& b);

    // The label text: "prefix: " (when a prefix is given), the name, then
    // " {owner - detail}" with whichever of the two is not empty.
    static VokText ComposeLabel(const VokText& name, const char16_t* detail,
                                const DbLocker* locker, const char16_t* prefix);

    uint8_t flags;
    int32_t useCount;
    VokText name;
    VokText group;
    VokText source;
    DbLocker locker;

protected:
    // For Clone of record classes: copies the base part as CopyBase does.
    DbEntry(const DbEntry& other);

private:
    DbEntry& operator=(const DbEntry&) = delete;
};

#endif
