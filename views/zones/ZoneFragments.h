// The draw fragments the zone commands give the view while they wait for
// clicks: oglCellDrawFragment fills the ceiling-grid cell or the band of the
// outline edge under the cursor; oglShapePointFragment follows the point of
// the outline nearest to the cursor and marks it.
#ifndef VOK_VIEWS_ZONES_ZONEFRAGMENTS_H
#define VOK_VIEWS_ZONES_ZONEFRAGMENTS_H

#include <cstdint>

#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "views/scene/oglDrawFragment.h"

class oglComponentWidget;
class oglZone;

// The point of the zone's plane at the height that the line of sight
// through the job point meets; false when the sight runs along the plane.
bool ZoneSightPoint(JobOpenGL3DView* view, oglZone* zone, const Point3D& jobPoint, double height,
                    Point2D& planePoint);

class oglCellDrawFragment : public oglDrawFragment
{
public:
    // Modes: the kind of component the cursor is matched against.
    static constexpr int32_t ModeCells = 2;
    static constexpr int32_t ModeEdges = 3;

    oglCellDrawFragment(oglZone* zoneItem, oglComponentWidget* palette);

    int32_t IsActive() const override { return 1; }
    void DrawScene(JobOpenGL3DView* view) override;
    int32_t OnMouseMove(JobOpenGL3DView* view) override;

    // The widget's current component kind, else the fallback mode.
    int32_t Mode() const;
    // Follows the job point; true when the target changed.
    bool Track(JobOpenGL3DView* view, const Point3D& jobPoint);
    // A cell in cell mode, an edge in edge mode.
    bool HasTarget() const;

    oglZone* zone;                 // not owned; null disables the fragment
    oglComponentWidget* widget;    // not owned; may be null
    int32_t cellColumn = -1;
    int32_t cellRow = -1;
    int32_t contour = -1;          // the edge under the cursor in edge mode
    int32_t edge = -1;
    int32_t fallbackMode = ModeEdges;
};

class oglShapePointFragment : public oglDrawFragment
{
public:
    explicit oglShapePointFragment(oglZone* zoneItem);

    int32_t IsActive() const override { return 1; }
    void DrawOverlay(JobOpenGL3DView* view) override;
    int32_t OnMouseMove(JobOpenGL3DView* view) override;

    // Follows the job point on the zone's floor; true when an edge is held.
    bool Track(JobOpenGL3DView* view, const Point3D& jobPoint);
    // False unless contour, edge and point are all set.
    bool HasPoint() const { return contourIndex >= 0 && pointIndexA >= 0 && pointIndexB >= 0; }

    oglZone* zone;   // not owned
    int32_t pointIndexA = -1;   // the edge under the cursor and its next vertex
    int32_t pointIndexB = -1;
    int32_t contourIndex = -1;
    Point3D edgeStart;          // job coordinates, on the floor
    Point3D edgeEnd;
    Point3D nearestPoint;
    Point3D cursorOnFloor;
};

#endif
