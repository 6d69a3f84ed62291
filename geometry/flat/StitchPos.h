// StitchPos: one stitch (micro-joint) on an Island's contour: its mid point,
// length, the contour pieces it leaves uncut (its bridge) and its leads.
#ifndef VOK_GEOMETRY_FLAT_STITCHPOS_H
#define VOK_GEOMETRY_FLAT_STITCHPOS_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "persist/Storable.h"

class Box2D;
class Def;
class DefDrawContext;
class LeadsInfo;

class StitchPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 13049901;
    static constexpr double NoValue = 2147483647.0;

    StitchPos();
    // leads is copied when not null.
    StitchPos(const Point2D& midPoint, double length, const LeadsInfo* leads, double reserved);
    ~StitchPos() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();

    StitchPos* Clone() const;
    Point2D GetMidPoint() const;
    // Start of the first bridge piece when applied with more than one piece,
    // else the mid point.
    Point2D GetStartPoint() const;
    // Sum of the bridge lengths; reference points are dropped from the bridge.
    double GetBridgeLength();

    // Draws the bridge pieces, reference points left out.
    void Draw(DefDrawContext& ctx, const Box2D* clip, const Point2D* offset);
    void Move(const Point2D& offset);
    void Rotate(const Point2D& centre, double angle);
    void Scale(double sx, double sy);
    void MirrorX(const Point2D& point);
    void MirrorY(const Point2D& point);
    void Reverse();

    Point2D midPoint;
    Point2D legacyPoint;
    double length;
    int32_t applied;
    DynPtrArray<Def> bridge;    // owning
    LeadsInfo* leads;           // owned, may be null
    double reserved;

private:
    StitchPos(const StitchPos&) = delete;
    StitchPos& operator=(const StitchPos&) = delete;
};

#endif
