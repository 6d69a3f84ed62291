// SeamInfo: one entry of the seam database: the allowance each of the two
// joined edges receives and, for the seams that join the pieces of an
// oversize part, its oversize record.
#ifndef VOK_DATABASE_SEAMINFO_H
#define VOK_DATABASE_SEAMINFO_H

#include <cstdint>

#include "database/DbEntry.h"

// The notch and edge angles of a seam that joins oversize pieces.
class OversizeStruct : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6079801;

    OversizeStruct() = default;
    uint32_t ClassId() const override { return ClassIdValue; }
    OversizeStruct* Clone() const;

    int32_t notch = 32002;
    double angleSide1 = 90.0;
    double angleSide0 = 90.0;
};

class SeamInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 1031297;

    explicit SeamInfo(const char16_t* entryName = nullptr);
    ~SeamInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    DbEntry* Clone() const override;

    // Side 0 the first allowance, side 1 the second, any other side 0.
    double GetAllowance(int32_t side) const;
    bool HasOversize() const { return oversize != nullptr; }
    // Takes ownership; the old record is deleted.
    void SetOversize(OversizeStruct* record);

    double allowance1 = 0;
    double allowance2 = 0;
    double altAllowance1 = 0;
    double altAllowance2 = 0;
    double thicknessFactor = 0;
    double sideLength1 = 0;
    double sideLength0 = 0;
    OversizeStruct* oversize = nullptr;     // owned

private:
    SeamInfo(const SeamInfo&) = delete;
    SeamInfo& operator=(const SeamInfo&) = delete;
};

#endif
