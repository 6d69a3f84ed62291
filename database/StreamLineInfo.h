// StreamLineInfo: the rounding steps of values kept by the setup: three
// limits, a fourth value and a switch.
#ifndef VOK_DATABASE_STREAMLINEINFO_H
#define VOK_DATABASE_STREAMLINEINFO_H

#include <cstdint>

#include "persist/Storable.h"

class StreamLineInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17109701;

    StreamLineInfo();
    ~StreamLineInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const StreamLineInfo& other);

    double limits[3];
    double fourth;
    int32_t enabled;
};

#endif
