// LayerDatabase: the numbered layers of the shop (1-based slots that never
// move; a deleted layer leaves an empty slot) and the placeholder record
// that stands in for a missing one.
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

    LayerDatabase();
    LayerDatabase(const LayerDatabase&) = delete;
    LayerDatabase& operator=(const LayerDatabase&) = delete;
    ~LayerDatabase() override;

    uint32_t ClassId() const override;

    // raw: the layer or null. Otherwise a missing layer gives the
    // placeholder, named by text 38 ("*" added for a number other than 0).
    LayerInfo* GetLayer(int32_t number, bool raw);
    int32_t Count(bool withHoles) const;
    // First empty slot, a new one appended when there is none.
    int32_t FreeSlot();
    // Puts the layer (taken over) into the slot; false for a bad number or
    // a slot in use.
    bool SetLayer(int32_t number, LayerInfo* layer);
    bool Delete(int32_t number);

    LayerInfo placeholder;
    DynPtrArray<LayerInfo> slots{true};
};

#endif
