/*
 * Keeps one process-wide number; the last value set holds until replaced.
 */
#include "views/zones/ZoneStreamVersion.h"

namespace {
int32_t g_zoneStreamVersion = kZoneStreamVersion;
}

int32_t ZoneStreamVersion()
{
    return g_zoneStreamVersion;
}

void SetZoneStreamVersion(int32_t version)
{
    g_zoneStreamVersion = version;
}
