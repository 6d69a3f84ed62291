// AddressBookDatabase: the database's address book, the customer and company
// records kept in "address.vok" in the database folder, with their ids and
// the file's edit lock.
#ifndef VOK_JOB_BROWSER_ADDRESSBOOKDATABASE_H
#define VOK_JOB_BROWSER_ADDRESSBOOKDATABASE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "job/jobinfo/AddressBookInfo.h"
#include "persist/StorableContainer.h"

class AddressBookDatabase : public StorableContainer
{
public:
    static constexpr uint32_t ClassIdValue = 2210501;
    static constexpr int32_t SectionId = 28;
    static constexpr uint32_t RightEditAddressBook = 0x4000;
    static constexpr const char16_t* FileBaseName = u"address.vok";

    AddressBookDatabase();
    ~AddressBookDatabase() override;
    AddressBookDatabase(const AddressBookDatabase&) = delete;
    AddressBookDatabase& operator=(const AddressBookDatabase&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the book and its records.
    static void RegisterStoredClasses();

    bool UsesLockFile() const override { return true; }
    VokText LockExtension() const override { return VokText(u".LOK"); }
    int32_t DataVersion() const override { return 1; }
    const int32_t* AcceptedVersions() const override { return nullptr; }
    // "address.vok" in the database folder (made when missing); a path set
    // with SetFileOverride wins.
    VokText FileName() const override;
    // Only a user with the address-book right saves.
    bool MaySave(const char16_t* path, void* window, bool compress) override;
    void ClearContent() override;

    // A new record with the next id, appended.
    AddressBookInfo* AddNew();
    AddressBookInfo* FindById(int32_t id) const;
    // The id of the first record of that name, letter case ignored; 0 none.
    int32_t FindIdByName(const char16_t* name) const;
    int32_t FirstId() const;
    int32_t LastId() const;
    // The largest id below / the smallest above the given one; 0 when none.
    int32_t PreviousId(int32_t id) const;
    int32_t NextId(int32_t id) const;
    void RecomputeNextId();
    // Takes the record out of the book and deletes it; false when not held.
    bool Remove(AddressBookInfo* record);
    // Copies of the other's records, its next id and its container state.
    void Assign(const AddressBookDatabase& other);
    bool Equals(const AddressBookDatabase& other) const;
    bool Differs(const AddressBookDatabase& other) const { return !Equals(other); }

    int32_t Count() const { return records.Count(); }
    AddressBookInfo* At(int32_t i) const;
    // The file used in place of the database folder's (tests, other folders).
    void SetFileOverride(const char16_t* path) { fileOverride = path ? path : u""; }

    int32_t nextId;
    DynPtrArray<AddressBookInfo> records{true};

private:
    VokText fileOverride;
};

#endif
