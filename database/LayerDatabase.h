// LayerDatabase: the numbered layers of the shop (1-based slots that never
// move; a deleted layer leaves an empty slot) and the placeholder record
// that stands in for a missing one. Kept in layers.VOK of the database folder.
#ifndef VOK_DATABASE_LAYERDATABASE_H
#define VOK_DATABASE_LAYERDATABASE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "database/LayerInfo.h"
#include "persist/Storable.h"

class LayerDatabase : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 798756;
    static constexpr int32_t SectionId = 9;
    static constexpr int32_t FileVersion = 1;
    static const char16_t* const FileName;

    LayerDatabase();
    LayerDatabase(const LayerDatabase&) = delete;
    LayerDatabase& operator=(const LayerDatabase&) = delete;
    ~LayerDatabase() override;

    uint32_t ClassId() const override;
    // Writing drops trailing empty slots; reading replaces every layer.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // raw: the layer or null. Otherwise a missing layer gives the
    // placeholder, named by text 38 ("*" added for a number other than 0).
    LayerInfo* GetLayer(int32_t number, bool raw);
    int32_t Count(bool withHoles) const;
    // First layer in slot order with that name / description (ASCII case
    // folded); null for a null or empty text.
    LayerInfo* FindByName(const char16_t* name) const;
    LayerInfo* FindByDescription(const char16_t* description) const;
    // Number of the first layer equal by LayerInfo::Equals; 0 when none.
    int32_t FindEqual(const LayerInfo* layer, int32_t mode) const;
    // Number of the slot holding this very object; 0 when absent.
    int32_t IndexOf(const LayerInfo* layer) const;
    // First empty slot, a new one appended when there is none.
    int32_t FreeSlot();
    // Puts the layer (taken over) into the slot; false for a bad number or
    // a slot in use.
    bool SetLayer(int32_t number, LayerInfo* layer);
    bool Delete(int32_t number);
    void DeleteAll();
    // Copies of the other's layers, slot for slot.
    void Assign(const LayerDatabase& other);

    // Reads layers.VOK into a copy first: a file that is there but cannot be
    // read leaves the layers as they were and refuses saving until a later
    // load succeeds; a missing file empties them. folder null: the active
    // profile's database folder.
    bool LoadFromFile(bool report, const char16_t* folder = nullptr);
    // Refused for an archived database, without the editing right and after
    // a failed load.
    bool SaveToFile(const char16_t* folder = nullptr);
    bool LoadFailed() const { return loadFailed != 0; }

    LayerInfo placeholder;
    DynPtrArray<LayerInfo> slots{true};
    int32_t loadFailed = 0;
};

#endif
