// CustomUniData: the custom data values of one item or job, in the order
// users added or arranged them.
#ifndef VOK_ITEM_CUSTOMUNIDATA_H
#define VOK_ITEM_CUSTOMUNIDATA_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class UniData;

class CustomUniData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 3060601;

    CustomUniData();
    ~CustomUniData() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Replaces the values by copies of the other's.
    void Assign(const CustomUniData& other);
    bool Equals(const CustomUniData& other) const;
    int32_t Count() const { return values.Count(); }

    DynPtrArray<UniData> values;   // owning

private:
    CustomUniData(const CustomUniData&) = delete;
    CustomUniData& operator=(const CustomUniData&) = delete;
};

#endif
