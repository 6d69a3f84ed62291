// SnapCandidate and SnapCollector: the points worth snapping to that scene
// objects report under the cursor, kept when they lie close enough to the
// pick ray, and the order that puts the best candidate first.
#ifndef VOK_VIEWS_SCENE_SNAPCANDIDATE_H
#define VOK_VIEWS_SCENE_SNAPCANDIDATE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"

class oglDrawable;

class SnapCandidate
{
public:
    // The depth of a candidate whose depth is not yet known.
    static constexpr double UnknownDepth = -1000000.0;

    SnapCandidate(const Point3D& at, int32_t snapKind, double rayDistance, oglDrawable* owner,
                  int32_t element, const Point3D& dir, int32_t sub, double rayDepth);

    // Positive when a is better, negative when b is, 0 when neither.
    static int32_t Compare(const SnapCandidate& a, const SnapCandidate& b);
    // Sorts best first.
    static void Sort(DynPtrArray<SnapCandidate>& list);
    // The default tool-tip text.
    VokText Describe() const;

    int32_t kind;
    Point3D point;
    Point3D direction;
    double distance;
    double depth;
    oglDrawable* drawable;
    int32_t elementIndex;
    int32_t subIndex;
};

class SnapCollector
{
public:
    SnapCollector(const Point3D& origin, const Point3D& direction, int32_t kind, double tolerance);
    ~SnapCollector();
    SnapCollector(const SnapCollector&) = delete;
    SnapCollector& operator=(const SnapCollector&) = delete;

    // Keeps the point when it lies nearer the ray than the tolerance and no
    // equal candidate of the same kind and object is there.
    void AddPoint(const Point3D& point, const Point3D& direction, oglDrawable* drawable,
                  int32_t elementIndex, int32_t subIndex);
    void FillDepths(DynPtrArray<SnapCandidate>& list) const;
    // Hands every candidate over to the list; the number handed over.
    int32_t TakeCandidates(DynPtrArray<SnapCandidate>& list);
    void SetKind(int32_t value) { kind = value; }
    int32_t Count() const { return candidates.Count(); }

    Point3D rayOrigin;
    Point3D rayDirection;
    int32_t kind;
    double tolerance;
    DynPtrArray<SnapCandidate> candidates{true};
};

#endif
