// The zone stream version in force: 4 at program start, set by writing or
// reading a zone; the records a zone holds read older layouts by it.
#ifndef VOK_VIEWS_ZONES_ZONESTREAMVERSION_H
#define VOK_VIEWS_ZONES_ZONESTREAMVERSION_H

#include <cstdint>

constexpr int32_t kZoneStreamVersion = 4;

int32_t ZoneStreamVersion();
void SetZoneStreamVersion(int32_t version);

#endif
