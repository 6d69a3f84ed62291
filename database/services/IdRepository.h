// IdRepository: the catalogue that names the button ids and product ids that
// item files carry, with their groups. Read from "Systems.VOK" in the database
// folder, or from the text files "buttons.dat" and "products.dat" there; the
// program never writes any of them.
#ifndef VOK_DATABASE_SERVICES_IDREPOSITORY_H
#define VOK_DATABASE_SERVICES_IDREPOSITORY_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wSystemTime.h"
#include "persist/Storable.h"

// One named id: a button, a product or a group (group ids count in millions).
class IdEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 24020302;

    IdEntry();
    // With dated the entry takes the current local time, else all zero.
    IdEntry(int32_t id, const char16_t* name, bool dated);

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // The group id an entry id belongs to.
    static int32_t GroupOf(int32_t id) { return id / 1000000 * 1000000; }

    int32_t id = 0;
    VokText name;
    wSystemTime date;
};

class IdRepository : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 24020301;
    static constexpr int32_t DataVersion = 1;
    static constexpr const char16_t* FileName = u"Systems.VOK";
    static constexpr const char16_t* ButtonsFileName = u"buttons.dat";
    static constexpr const char16_t* ProductsFileName = u"products.dat";
    static constexpr int32_t DatabaseFolderKind = 9;

    IdRepository() = default;
    IdRepository(const IdRepository&) = delete;
    IdRepository& operator=(const IdRepository&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Reads the file (the database folder's "Systems.VOK" when path is null
    // or empty); a missing or damaged file falls back to the text files.
    // True when there is at least one button and one product.
    bool Load(const char16_t* path = nullptr);
    void Clear();

    IdEntry* FindButton(int32_t id) const;
    IdEntry* FindProduct(int32_t id) const;
    // The name, or "*%08i*" for an id without an entry.
    VokText GetButtonName(int32_t id) const;
    VokText GetProductName(int32_t id) const;
    static VokText FormatId(int32_t id);

    // Reads one text file into the entries and groups (both emptied first);
    // false when it cannot be opened.
    static bool ReadTextFile(const char16_t* path, DynPtrArray<IdEntry>& entries,
                             DynPtrArray<IdEntry>& groups);

    DynPtrArray<IdEntry> buttons{true};
    DynPtrArray<IdEntry> products{true};
    DynPtrArray<IdEntry> productGroups{true};
    DynPtrArray<IdEntry> buttonGroups{true};
};

void RegisterIdRepositoryClasses();

#endif
