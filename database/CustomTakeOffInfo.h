// CustomTakeOffInfo: one user-defined take-off column: id, caption, width.
#ifndef VOK_DATABASE_CUSTOMTAKEOFFINFO_H
#define VOK_DATABASE_CUSTOMTAKEOFFINFO_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class CustomTakeOffInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 19010401;

    // A width of -1 is the starting value here and in Create, until a real one is assigned or
    // read.
    CustomTakeOffInfo() : columnId(0), width(-1) {}
    CustomTakeOffInfo(int32_t id, int32_t w) : columnId(id), width(w) {}
    ~CustomTakeOffInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    void Assign(const CustomTakeOffInfo& other);

    // Leaves the caption out, so two columns with the same id and width but different captions
    // count as the same column here, though operator== tells them apart.
    bool SameColumn(const CustomTakeOffInfo& other) const
    {
        return columnId == other.columnId && width == other.width;
    }
    bool operator==(const CustomTakeOffInfo& other) const
    {
        return SameColumn(other) && caption == other.caption;
    }
    // Built on operator==, so the two can't disagree when a field is added.
    bool operator!=(const CustomTakeOffInfo& other) const { return !(*this == other); }

    int32_t columnId;
    VokText caption;
    int32_t width;
};

#endif
