// ZoneGridComponents: the store of a zone's laid-out grid components over
// its grid and grid system; it gives the grid system the built-in component
// mappings when they are missing.
#ifndef VOK_VIEWS_ZONES_ZONEGRIDCOMPONENTS_H
#define VOK_VIEWS_ZONES_ZONEGRIDCOMPONENTS_H

#include <cstdint>

class ZoneGrid;
class ZoneGridSystemInfo;

class ZoneGridComponents
{
public:
    ZoneGridComponents(ZoneGrid* zoneGrid, ZoneGridSystemInfo* system);
    ZoneGridComponents(const ZoneGridComponents&) = delete;
    ZoneGridComponents& operator=(const ZoneGridComponents&) = delete;
    ~ZoneGridComponents();

    // Adds the five built-in mappings, refreshing name and role of those
    // present and keeping the user's other choices.
    static void AddStandardMappings(ZoneGridSystemInfo* system);

    ZoneGrid* grid;                  // not owned
    ZoneGridSystemInfo* gridSystem;  // not owned
};

#endif
