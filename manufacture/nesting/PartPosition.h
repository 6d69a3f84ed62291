// PartPosition: one placement of a flat part on a nested sheet: where it lies,
// how many copies are cut together, and one island position per cut island
// tying the part's contours into the sheet's cut order.
#ifndef VOK_MANUFACTURE_NESTING_PARTPOSITION_H
#define VOK_MANUFACTURE_NESTING_PARTPOSITION_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "manufacture/nesting/NestRecords.h"
#include "persist/Storable.h"

class PartPosition : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060003;

    PartPosition(const Point2D& point, double angle);
    ~PartPosition() override;

    uint32_t ClassId() const override;
    // Back to a fresh placement at the point and angle.
    void Reset(const Point2D& point, double angle);
    // A copy of the placement, copy settings and links; the source indexes
    // are left unset.
    PartPosition* Clone() const;
    // The island position carrying the link id, or null.
    IslandPosition* FindIslandPosition(int32_t linkId) const;
    // The name that the islands of this placement give their part: the
    // source item and stored part, else empty.
    VokText SourceName() const;

    int32_t ItemIndex;
    int32_t StoredPartIndex;
    Point2D Position;
    double Angle;
    int32_t Mirrored;
    int32_t Copies;
    double CopySpacing;
    int32_t Extra;
    int32_t NoStock;
    DynPtrArray<IslandPosition> IslandPositions;   // owning, in island order
    int32_t Excluded;

private:
    PartPosition(const PartPosition&) = delete;
    PartPosition& operator=(const PartPosition&) = delete;
};

#endif
