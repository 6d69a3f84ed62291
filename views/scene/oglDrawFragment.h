// oglDrawFragment and its two kinds here: transient drawing a view shows
// beside its scene objects. oglPolylineDrawFragment is the rubber band of a
// polyline being entered (lines and tangent arcs in a work plane, or lines
// in 3D); ogl3DLinesDrawFragment a set of 3D lines drawn over the scene.
#ifndef VOK_VIEWS_SCENE_OGLDRAWFRAGMENT_H
#define VOK_VIEWS_SCENE_OGLDRAWFRAGMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/model3d/Def3D.h"

class Def;
class JobOpenGL3DView;

class oglDrawFragment
{
public:
    oglDrawFragment() = default;
    virtual ~oglDrawFragment() = default;
    oglDrawFragment(const oglDrawFragment&) = delete;
    oglDrawFragment& operator=(const oglDrawFragment&) = delete;

    virtual int32_t GetDrawOrder() const { return 0; }
    // An inactive fragment is never drawn.
    virtual int32_t IsActive() const { return 0; }
    virtual void DrawOverlay(JobOpenGL3DView*) {}
    virtual void DrawScene(JobOpenGL3DView*) {}
    virtual int32_t NeedsSceneRebuild() const { return 0; }
    // Non-zero: the view redraws.
    virtual int32_t OnMouseMove(JobOpenGL3DView*) { return 0; }
    virtual int32_t OnMouseButton(JobOpenGL3DView*, int32_t, int32_t) { return 0; }
};

// One segment of a polyline: its element and the points that draw it.
struct PolylineSegment
{
    PolylineSegment() = default;
    ~PolylineSegment();
    PolylineSegment(const PolylineSegment&) = delete;
    PolylineSegment& operator=(const PolylineSegment&) = delete;
    Def* element = nullptr;
    DynArray<Point3D> points;
};

class oglPolylineDrawFragment : public oglDrawFragment
{
public:
    // The number of steps an arc segment is drawn with.
    static constexpr int32_t ArcSteps = 30;

    oglPolylineDrawFragment(int32_t threeDimensional, int32_t withAxes);
    ~oglPolylineDrawFragment() override;

    int32_t IsActive() const override { return 1; }
    void DrawOverlay(JobOpenGL3DView* view) override;
    void DrawScene(JobOpenGL3DView* view) override;
    int32_t OnMouseMove(JobOpenGL3DView* view) override;

    void SetPlaneFromView(JobOpenGL3DView* view, const Point3D& start);
    void SetPlaneFromMatrix(JobOpenGL3DView* view, const Matrix3D& matrix, Point3D* start);
    int32_t IsArcMode() const { return threeD ? 0 : arcMode; }
    // The view's picked points and the current point (null: none), in
    // work-plane coordinates for a planar fragment; their number.
    int32_t CollectPoints(JobOpenGL3DView* view, DynArray<Point3D>& out, const Point3D* current);
    // Segments from the picked points to the point (null: the cursor).
    void Rebuild(JobOpenGL3DView* view, const Point3D* point);
    // Copies of the elements of every segment but the last.
    void CopyElements(DynPtrArray<Def>& out) const;
    int32_t SegmentCount() const { return segments.Count(); }
    const PolylineSegment* SegmentAt(int32_t i) const
    {
        return i >= 0 && i < segments.Count() ? segments.Items()[i] : nullptr;
    }
    // Work-plane coordinates of a world point (for a planar fragment).
    Point3D ToPlane(const Point3D& world) const;

    int32_t threeD;
    int32_t showAxes;
    Matrix3D plane;
    Point3D startPoint;
    DynArray<Point3D> points;
    Point3D currentPoint;
    DynPtrArray<PolylineSegment> segments{true};
    int32_t arcMode = 0;

private:
    bool BuildTangentArc(PolylineSegment* segment, const Point3D& a, const Point3D& b);
};

class ogl3DLinesDrawFragment : public oglDrawFragment
{
public:
    explicit ogl3DLinesDrawFragment(int32_t dotted) : stippled(dotted) {}
    ~ogl3DLinesDrawFragment() override;

    int32_t IsActive() const override { return 1; }
    void DrawOverlay(JobOpenGL3DView* view) override;
    // Takes the line.
    void AddLine(Line3D* line);

    DynPtrArray<Line3D> lines{true};
    int32_t stippled;
};

#endif
