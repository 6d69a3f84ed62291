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

    // What each switch of keep[] hands on to a new item.
    enum : int32_t {
        KeepNumber = 0, KeepPallet = 1, CountPallet = 2, KeepOrder = 3, KeepInsulation = 4,
        KeepNotes = 5, KeepSection = 6, KeepField359 = 7, KeepFacing = 8,
        KeepInsulationSetting = 9, KeepService = 10, KeepStatus = 11, KeepDoubleWall = 12,
        KeepExtraSetting = 13, KeepDrawing = 14, KeepZone = 15, KeepEtag = 16, KeepSpool = 17,
        KeepAlternate = 18, KeepStructureType = 19
    };

    // keep[0] is keep1 ... keep[19] is keep20.
    int32_t keep[SwitchCount];
    DynArray<int32_t> keptProperties;
};

#endif
