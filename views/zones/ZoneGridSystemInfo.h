// ZoneGridSystemInfo: a ceiling grid system: its component mappings, the
// tiles the user painted, the job items the last ceiling fill made, the gap
// drawn around tiles and how trims are cut.
#ifndef VOK_VIEWS_ZONES_ZONEGRIDSYSTEMINFO_H
#define VOK_VIEWS_ZONES_ZONEGRIDSYSTEMINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ComponentPlacement.h"

class ZoneGridSystemInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1170609;

    ZoneGridSystemInfo();
    ZoneGridSystemInfo(const ZoneGridSystemInfo&) = delete;
    ZoneGridSystemInfo& operator=(const ZoneGridSystemInfo&) = delete;
    ~ZoneGridSystemInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Mode 0 copies linked ids and placements, mode 1 placements only, any
    // other neither; mappings, gap and trim style always.
    ZoneGridSystemInfo* Clone(int32_t mode) const;
    void Assign(const ZoneGridSystemInfo& other);

    // 1 when appended, 0 when a mapping of that id was updated: with replace
    // it moves to the end as the given one; without, a standard mapping
    // takes only name and role (and every one the role names).
    int32_t AddOrReplaceMapping(const ComponentMapping& mapping, int32_t replace);
    int32_t RemoveMapping(int32_t id);
    ComponentMapping* FindMapping(int32_t id);
    int32_t HighestMappingId() const;
    int32_t NextFreeMappingId() const;
    void DropUnmappedPlacements();
    // Takes the other system's mappings (matched by role, name and standard;
    // unmatched user mappings get a free id here), gap and trim style.
    void MergeFrom(ZoneGridSystemInfo& other);

    DynArray<uint64_t> linkedObjectIds;
    DynArray<ComponentPlacement> placements;
    DynArray<ComponentMapping> mappings;
    double tileGap = 0;
    int32_t trimStyle = 0;   // 0 stock lengths, 1 one piece per edge
    DynArray<VokText> trimStyleNames;
};

#endif
