// ZoneDefinition: what the user sets for a zone: name, two heights and
// colours, display switches, kind, and the zone's two ceiling-grid records.
// Written inside the zone's stream.
#ifndef VOK_VIEWS_ZONES_ZONEDEFINITION_H
#define VOK_VIEWS_ZONES_ZONEDEFINITION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class StoreArchive;
class ZoneGridInfo;
class ZoneGridSystemInfo;

class ZoneDefinition
{
public:
    static constexpr uint32_t kNoColour = 0xFFFFFFFFu;

    ZoneDefinition();
    ZoneDefinition(const ZoneDefinition&) = delete;
    ZoneDefinition& operator=(const ZoneDefinition&) = delete;
    ~ZoneDefinition();

    // Mode 1 (pasting) prefixes a non-empty name; modes other than 0 and 1
    // leave the switches 0. The grid records clone by the same mode.
    ZoneDefinition* Clone(int32_t mode) const;
    // Copies the values and assigns the grid records in place.
    void Assign(const ZoneDefinition& other);
    void Serialise(StoreArchive& archive);

    VokText name;
    double height1 = 0;
    double height2 = 0;
    uint32_t colour1 = kNoColour;
    uint32_t colour2 = kNoColour;
    int32_t switch1 = 0;
    int32_t hidden = 0;        // no drawing for the zone
    int32_t percentage = 80;
    int32_t kind = 0;          // 0 no ceiling grid; 1 and 2 carry one
    DynArray<VokText> kindNames;
    ZoneGridInfo* gridInfo = nullptr;          // owned
    ZoneGridSystemInfo* gridSystem = nullptr;  // owned
};

#endif
