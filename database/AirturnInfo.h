// AirturnInfo: an airturn entry, the turning vanes of a square bend. Only
// what the bend loss lookup reads exists yet.
#ifndef VOK_DATABASE_AIRTURNINFO_H
#define VOK_DATABASE_AIRTURNINFO_H

#include <cstdint>

#include "database/DbEntry.h"

class AirturnInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 15069801;

    AirturnInfo() = default;
    uint32_t ClassId() const override { return ClassIdValue; }

    double vanePitch = 10;         // spacing of the vanes along the rail
    int32_t continuousVanes = 0;   // 1: each vane spans the whole width
};

#endif
