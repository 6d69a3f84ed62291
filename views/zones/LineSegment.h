// LineSegment: one straight segment of a multiple-service line: its ends in
// the line's coordinates, the frame layout it carries and how that frame is
// turned and raised, constraint overrides, the segments touching its ends
// and, while filling, one entry per carried service.
#ifndef VOK_VIEWS_ZONES_LINESEGMENT_H
#define VOK_VIEWS_ZONES_LINESEGMENT_H

#include <cstdint>
#include <memory>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/DesignItemInfo.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"

class ConstraintPatch;
class DesignConstraints;
class DesignObj;
class LineSection;
class SegmentService;
class FrameLayoutObj;
class Surface;
class SurfaceObject;

// Where a service runs along a segment, beside its two points.
struct ServicePlacement
{
    Point3D side;
    int32_t flag = 0;
    std::unique_ptr<DesignItemInfo> itemInfo;
};

class LineSegment : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2090909;
    static constexpr double kUnsetElevation = -1000000;

    LineSegment();
    LineSegment(const Point3D& from, const Point3D& to);
    LineSegment(const LineSegment& other);
    LineSegment& operator=(const LineSegment&) = delete;
    ~LineSegment() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Geometry, layout and links; services and selection stay.
    void Assign(const LineSegment& other);

    Point3D& GetStart() { return start; }
    Point3D& GetEnd() { return end; }
    int32_t GetLayoutId() const { return layoutId; }
    void SetLayoutId(int32_t value) { layoutId = value; }
    int32_t GetRotationStep() const { return rotationStep; }
    void SetRotationStep(int32_t value) { rotationStep = value & 7; }
    void SetDirty() { dirty = 1; }
    void SetElevation(double value) { elevation = value; }

    Point3D GetDirection() const;
    double GetLength() const;
    void StepRotation();
    // Local x along the segment, local z the frame's up, turned by the step.
    Matrix3D GetOrientation() const;
    Point3D PointAt(double t) const;
    Point3D GetMidPoint() const { return PointAt(0.5); }
    Point3D PointAtDistance(double d) const;
    void GetTransformedEnds(const Matrix3D& m, Point3D& outStart, Point3D& outEnd,
                            Point3D& direction) const;
    // Steps the frame until its y or z matches the other's; 0 (the step
    // back where it was) when none does.
    int32_t AlignRotationTo(const LineSegment& other);
    double GetElevation(int32_t resolve) const;
    FrameLayoutObj* GetFrameLayout() const;
    SurfaceObject* FindLayoutService(int32_t serviceId, const VokText* name,
                                     Surface** crossSection) const;
    int32_t GetServicePlacement(const Matrix3D& lineTransform, int32_t serviceId,
                                const VokText* name, Point3D& outStart, Point3D& outEnd,
                                ServicePlacement& record) const;
    int32_t GetServiceConstraints(int32_t serviceId, const VokText* name,
                                  DesignConstraints& out) const;

    // ---- service entries --------------------------------------------------
    // The last entry of the id and name (letters compared without case).
    SegmentService* FindService(int32_t serviceId, const VokText& name) const;
    void EnsureService(DesignObj* design, int32_t serviceId, const VokText& name);
    void ClearServices();
    void SetServices(DynPtrArray<DesignObj>& designs, DynArray<int32_t>& serviceIds,
                     DynArray<VokText>& names);
    void BeginFillAll();
    void EndFillAll();

    // ---- design lines -------------------------------------------------------
    // The section carrying the service along the segment: the old one when
    // it still lies on the line from start to end, else a new one in its
    // slot; null for a segment shorter than the tolerance.
    LineSection* PlaceServiceSection(int32_t serviceId, const VokText& name, const Point3D& from,
                                     const Point3D& to, const Point3D& side,
                                     const DesignConstraints& constraints);
    // Extends the service lines of the segments at this one's start to meet
    // its own, bridging lines that pass each other at a distance.
    void JoinAtStart();
    // The bridge angle: 45 degrees while Control is held, else 90.
    static double BridgeAngle();

    Point3D start;
    Point3D end;
    DynArray<int32_t> storedEndLinks;
    DynArray<int32_t> storedStartLinks;
    DynPtrArray<ConstraintPatch> patches;   // owned
    int64_t id = 0;
    int32_t selected = 0;
    int32_t startPointIndex = -1;
    int32_t endPointIndex = -1;
    DynPtrArray<LineSegment> endLinks;      // not owned
    DynPtrArray<LineSegment> startLinks;    // not owned
    int32_t endMoved = 0;
    int32_t startMoved = 0;
    void* frameDrawing = nullptr;           // owned by the line's view object
    int32_t rotationStep = 0;
    int32_t layoutId = -1;
    int32_t dirty = 1;
    double elevation = 0;
    DynPtrArray<SegmentService> services;   // owned; made while filling, not stored
};

#endif
