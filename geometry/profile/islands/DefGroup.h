// DefGroup: element ends gathered at one place of a part (a junction, gap,
// open end, crossing or overlap), drawn on the part; OverlayGroup also
// draws the stretch two overlapping elements share.
#ifndef VOK_GEOMETRY_PROFILE_ISLANDS_DEFGROUP_H
#define VOK_GEOMETRY_PROFILE_ISLANDS_DEFGROUP_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "geometry/profile/islands/EndPointIndex.h"

class Box2D;
class DefDrawContext;
class ElementCursor;

class DefGroup
{
public:
    explicit DefGroup(const Point2D& p);
    virtual ~DefGroup();
    DefGroup(const DefGroup&) = delete;
    DefGroup& operator=(const DefGroup&) = delete;

    virtual void Draw(DefDrawContext& context, const Box2D* clip);
    // Smallest distance to a set entry point; 2147483647 when none.
    virtual double DistanceTo(const Point2D& p) const;

    // Appends the start (code 0) or end (code 1) of the cursor's element.
    int32_t Add(const ElementCursor& cursor, uint32_t endCode);
    Point2D GetPoint(int32_t i);
    bool GetCursor(int32_t i, ElementCursor& out);
    int32_t Count() const { return entries.Count(); }

    // An outline square around the point, 4 pixels each way; in yellow, or
    // with the display's current pen.
    static void DrawMarker(DefDrawContext& context, const Point2D& p, const Box2D* clip);
    static void DrawMarkerCurrentPen(DefDrawContext& context, const Point2D& p, const Box2D* clip);

    Point2D position;
    DynPtrArray<EndPoint> entries;   // owning

protected:
    void DrawEntryMarkers(DefDrawContext& context, const Box2D* clip, bool withElements);
};

class OverlayGroup : public DefGroup
{
public:
    explicit OverlayGroup(const Point2D& p) : DefGroup(p) {}
    void Draw(DefDrawContext& context, const Box2D* clip) override;
};

#endif
