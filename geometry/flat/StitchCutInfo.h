// StitchCutInfo: the stitch settings of one Island and the stitches placed on
// its contour, kept in step with the Island's moves and turns.
#ifndef VOK_GEOMETRY_FLAT_STITCHCUTINFO_H
#define VOK_GEOMETRY_FLAT_STITCHCUTINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "geometry/flat/StitchPos.h"
#include "persist/Storable.h"

class Box2D;
class DefDrawContext;
class LeadsInfo;
class Point2D;

class StitchCutInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 26019901;
    static constexpr double NoValue = 2147483647.0;

    // leads is copied when not null; pending starts at 1.
    StitchCutInfo(double stitchLength, int32_t count, int32_t atEnds, const LeadsInfo* leads,
                  double reserved);
    ~StitchCutInfo() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();
    // Registers StitchCutInfo and StitchPos.
    static void RegisterStoredClasses();

    void SetSpacing(int32_t bySpacing, double spacing);
    // Settings and leads compared; positions and reserved are not.
    bool Equals(const StitchCutInfo& other) const;
    StitchCutInfo* Clone() const;
    StitchCutInfo* Copy() const { return Clone(); }

    void DrawStitches(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset);
    void MoveStitches(const Point2D& offset);
    void RotateStitches(const Point2D& centre, double angle);
    void ScaleStitches(double sx, double sy);
    void MirrorStitchesX(const Point2D& point);
    void MirrorStitchesY(const Point2D& point);
    // Reverses the list, then every stitch.
    void ReverseStitches();

    double stitchLength;
    double spacing;
    int32_t count;
    int32_t atEnds;
    int32_t pending;
    int32_t bySpacing;
    LeadsInfo* leads;                   // owned, may be null
    double reserved;
    DynPtrArray<StitchPos> positions;   // owning

private:
    StitchCutInfo(const StitchCutInfo&) = delete;
    StitchCutInfo& operator=(const StitchCutInfo&) = delete;
};

#endif
