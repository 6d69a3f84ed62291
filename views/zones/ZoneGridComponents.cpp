#include "views/zones/ZoneGridComponents.h"

#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneGridSystemInfo.h"

namespace {

constexpr uint32_t Colour(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

}  // namespace

ZoneGridComponents::ZoneGridComponents(ZoneGrid* zoneGrid, ZoneGridSystemInfo* system)
    : grid(zoneGrid), gridSystem(system)
{
    AddStandardMappings(system);
}

ZoneGridComponents::~ZoneGridComponents() = default;

void ZoneGridComponents::AddStandardMappings(ZoneGridSystemInfo* system)
{
    if (!system)
        return;
    struct Standard
    {
        int32_t id;
        const char16_t* name;
        int32_t role;
        uint32_t colour;
    };
    const Standard standards[] = {
        {0, u"Main Runner", ComponentMapping::RoleGridMember, Colour(255, 0, 0)},
        {1, u"Double-Module XTee", ComponentMapping::RoleGridMember, Colour(0, 0, 255)},
        {2, u"Single-Module XTee", ComponentMapping::RoleGridMember, Colour(128, 128, 128)},
        {3, u"Standard Trim", ComponentMapping::RoleTrim, Colour(0, 255, 0)},
        {4, u"Standard Tile", ComponentMapping::RoleTile, Colour(0, 0, 0)},
    };
    for (const Standard& s : standards)
        system->AddOrReplaceMapping(
            ComponentMapping(s.id, s.role, s.name, 1, s.colour, nullptr, nullptr), 0);
}
