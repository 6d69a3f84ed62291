// NestingOptions: the shop's settings for laying parts out on sheets. Only
// the spacing values and the automatic-nesting values that part splitting
// reads are held so far; the database keeps one (VokDatabase::nesting).
#ifndef VOK_MANUFACTURE_NESTING_NESTINGOPTIONS_H
#define VOK_MANUFACTURE_NESTING_NESTINGOPTIONS_H

#include <cstdint>

class AutoNestingOptions
{
public:
    static constexpr uint32_t ClassIdValue = 21079703;

    // Half the part spacing divided by this is the grid cell of automatic nesting.
    double GridDivisor = 1.0;
    // Parts that fill the sheet to within twice the spacing count as fitting.
    // Run-time switch; not part of the stored record.
    int32_t NearFill = 0;
};

class NestingOptions
{
public:
    static constexpr uint32_t ClassIdValue = 21079701;

    double PartSpacing = 10.0;
    double Distance1950 = 0;
    double EdgeClearance = 0;
    AutoNestingOptions AutoOptions;
};

#endif
