// MultipleServiceLineObj: a named path of the job's 3D layout, made of
// straight segments along which frame layouts carrying several services
// run; keeps its segments connected where their ends meet and marks the
// runs that must be filled again.
#ifndef VOK_VIEWS_ZONES_MULTIPLESERVICELINEOBJ_H
#define VOK_VIEWS_ZONES_MULTIPLESERVICELINEOBJ_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/Storable.h"
#include "views/zones/LineSegment.h"

class ConstraintPatch;

class MultipleServiceLineObj : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1090909;

    MultipleServiceLineObj();
    MultipleServiceLineObj(const MultipleServiceLineObj&) = delete;
    MultipleServiceLineObj& operator=(const MultipleServiceLineObj&) = delete;
    ~MultipleServiceLineObj() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int64_t GetObjectId() const { return objectId; }
    void SetObjectId(int64_t value) { objectId = value; }
    Matrix3D& GetTransform() { return transform; }
    int32_t IsEmpty() const { return segments.Count() == 0 ? 1 : 0; }
    // Out of range: a shared segment reset to the defaults.
    LineSegment& GetSegment(int32_t index);
    int32_t IndexOfSegment(const LineSegment* segment) const;
    int32_t IndexOfSegmentId(int64_t segmentId) const;
    int32_t InsertSegmentCopy(const LineSegment& segment, int32_t position);
    int32_t RemoveSegmentAt(int32_t index);
    void RemoveAllSegments();
    // Same id, transform and segments with links of their own; name and
    // selection are not copied.
    MultipleServiceLineObj* Clone();
    void StoreLinks();
    void RestoreLinks();

    LineSegment* AddSegment(const Point3D& from, const Point3D& to, int32_t layoutId,
                            int32_t rotationStep, double elevation,
                            const DynPtrArray<ConstraintPatch>* patchList);
    void AddPolyline(DynArray<Point3D>& points, int32_t layoutId, DynArray<int32_t>* rotations,
                     DynArray<double>* elevations, const DynPtrArray<ConstraintPatch>* patchList);
    void AddPolylineWithAttributes(DynArray<Point3D>& points, DynArray<int32_t>& layoutIds,
                                   DynArray<int32_t>* rotations, DynArray<double>* elevations,
                                   DynPtrArray<DynPtrArray<ConstraintPatch>>* patchLists);
    // The second half is appended; its index.
    int32_t SplitSegment(int32_t index, const Point3D& point);
    int32_t DeleteSegment(int32_t index);
    void DeleteSegments(DynArray<int32_t>& indices);
    void ConnectSegment(LineSegment& segment, int32_t atEnd, int32_t atStart);
    void DisconnectSegment(LineSegment& segment, int32_t atEnd, int32_t atStart);
    void MarkRunsDirtyAt(const Point3D& point);
    void SetSegmentLayout(int32_t index, int32_t layoutId, double elevation,
                          const DynPtrArray<ConstraintPatch>* patchList);
    void SetSegmentsLayout(DynArray<int32_t>& indices, int32_t layoutId, double elevation,
                           const DynPtrArray<ConstraintPatch>* patchList);
    LineSegment* RotateSegment(int32_t index);
    int32_t GetServicePlacement(int32_t index, int32_t serviceId, const VokText* name,
                                Point3D& outStart, Point3D& outEnd, ServicePlacement& record);
    void CheckSegments() {}

    void SelectSegment(int32_t index);
    void DeselectSegment(int32_t index);
    void ClearSelection();
    Point3D FindNearestSegment(const Point3D& query, double* distance, const Point3D* viewDirection,
                               int32_t* index);
    int32_t PickSegment(const Point3D& query, double* distance, const Point3D* viewDirection,
                        Point3D* nearest);
    int32_t BuildPointIndices(DynArray<Point3D>& points);
    // Every branch from the segment, each ended by a null entry; a branch
    // that comes back to a segment already on it ends there.
    void TracePath(LineSegment* first, DynPtrArray<LineSegment>& out);
    static double GetMinimumSegmentLength();

    int64_t objectId = 0;
    Matrix3D transform;
    VokText name;
    int64_t nextSegmentId = 1;
    DynPtrArray<LineSegment> segments;   // owned
    DynArray<int32_t> selection;

private:
    void MarkRunDirty(LineSegment* segment, bool forward);
    void TraceFrom(LineSegment* segment, DynPtrArray<LineSegment>& branch,
                   DynPtrArray<LineSegment>& out);
};

#endif
