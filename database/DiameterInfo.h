// DiameterInfo: the diameters section of the database, which gives the number
// of development segments for a round profile of a given diameter. Only the
// segment count lookup exists yet; without an NSC table every diameter gets
// the section's default count.
#ifndef VOK_DATABASE_DIAMETERINFO_H
#define VOK_DATABASE_DIAMETERINFO_H

#include <cstdint>

class DiameterInfo
{
public:
    static constexpr int32_t DefaultNscValue = 48;

    // Segments per circle for the diameter, in the database in use.
    static int32_t SegmentCount(double diameter)
    {
        (void)diameter;
        return DefaultNscValue;
    }
};

#endif
