// MaintainedInfo: the switches that decide which properties new items take
// over from the setup's template item.
#ifndef VOK_DATABASE_MAINTAINEDINFO_H
#define VOK_DATABASE_MAINTAINEDINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "persist/Storable.h"

class MaintainedInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 29109901;
    static constexpr int32_t SwitchCount = 20;
    static constexpr int32_t MaxKeptProperties = 100000;

    MaintainedInfo();
    ~MaintainedInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const MaintainedInfo& other);

    // keep[0] is keep1 ... keep[19] is keep20.
    int32_t keep[SwitchCount];
    DynArray<int32_t> keptProperties;
};

#endif
