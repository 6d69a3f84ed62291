/*
 * Models a straight 3D segment that carries the services of a frame layout. Its orientation comes
 * from its direction and one of eight rotation steps, and service positions on the layout's cross
 * section are carried through it into space. Layouts are looked up in the database by id at each
 * request, so the segment stores only the id. Patches and service entries are owned and copied
 * deeply, whereas links to other segments are plain pointers; archives hold the stored link lists
 * instead.
 */
#include "views/zones/LineSegment.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignConstraints.h"
#include "persist/StoreArchive.h"
#include "views/zones/SegmentService.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/framelayout/FrameLayoutObj.h"
#include "views/framelayout/Surface.h"
#include "views/framelayout/SurfaceObject.h"

namespace {

// Indexed by rotationStep, 45 degrees a step; the index is masked with 7 where it is used.
const double kStepAngles[8] = {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0};
// The face of a frame layout that holds the services' positions.
constexpr int32_t kCrossSectionSurface = 4;
constexpr double kRadToDeg = 57.29577951308232;

// Deep copy that skips null entries. The target is emptied first, so both arguments must be
// different lists; Assign ensures this with its self check.
void CopyPatches(const DynPtrArray<ConstraintPatch>& from, DynPtrArray<ConstraintPatch>& to)
{
    to.DeleteAll(true);
    DynPtrArray<ConstraintPatch>& source = const_cast<DynPtrArray<ConstraintPatch>&>(from);
    for (int32_t i = 0; i < source.Count(); ++i)
        if (source.At(i))
            to.InsertAt(new ConstraintPatch(*source.At(i)), -1);
}

// Copies pointers only: the copy is linked to the very same neighbours as the original and owns
// none of them.
void CopyLinks(const DynPtrArray<LineSegment>& from, DynPtrArray<LineSegment>& to)
{
    to.Clear();
    to.AppendAll(from);
}

// The angle from +x of (a, b) in degrees, 0 to 360.
double AngleOf(double a, double b)
{
    double angle = std::atan2(b, a) * kRadToDeg;
    // atan2 gives -180 to 180, so the lower half is moved up: (0, -1) gives -90 and becomes 270.
    if (angle < 0)
        angle += 360;
    return angle;
}

void TransferIntList(StoreArchive& archive, DynArray<int32_t>& list)
{
    int32_t count = list.Count();
    archive.TransferInt32(count);
    if (archive.IsReading()) {
        list.RemoveAll();
        // The count comes from the file, so it is checked against the archive at four bytes a
        // value before the loop. A count that fails leaves the list empty.
        if (count < 0 || !archive.CountFits(count, 4))
            return;
        for (int32_t i = 0; i < count; ++i) {
            int32_t value = 0;
            archive.TransferInt32(value);
            list.InsertAt(value, -1);
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferInt32(list.At(i));
    }
}

// The position the frame's services are measured from on a surface: the
// first object marked as the datum, else the surface's origin.
Point2D DatumPoint(Surface& surface)
{
    DynPtrArray<SurfaceObject>& objects = surface.Data().objects;
    for (int32_t i = 0; i < objects.Count(); ++i)
        if (objects.At(i) && objects.At(i)->datum)
            return objects.At(i)->position;
    return Point2D(0, 0);
}

}  // namespace

// The flag tells each list whether it owns its elements: patches and services do, the links do
// not.
LineSegment::LineSegment() : patches(true), endLinks(false), startLinks(false), services(true) {}

LineSegment::LineSegment(const Point3D& from, const Point3D& to)
    : start(from), end(to), patches(true), id(-1), endLinks(false), startLinks(false),
      services(true)
{
}

LineSegment::LineSegment(const LineSegment& other)
    : Storable(other), start(other.start), end(other.end), storedEndLinks(other.storedEndLinks),
      storedStartLinks(other.storedStartLinks), patches(true), id(other.id),
      selected(other.selected), startPointIndex(other.startPointIndex),
      endPointIndex(other.endPointIndex), endLinks(false), startLinks(false),
      endMoved(other.endMoved), startMoved(other.startMoved), frameDrawing(other.frameDrawing),
      rotationStep(other.rotationStep), layoutId(other.layoutId), dirty(other.dirty),
      elevation(other.elevation), services(true)
{
    CopyPatches(other.patches, patches);
    DynPtrArray<SegmentService>& entries = const_cast<DynPtrArray<SegmentService>&>(other.services);
    // Service entries are copied one by one, since each segment deletes its own in the destructor.
    for (int32_t i = 0; i < entries.Count(); ++i)
        if (entries.At(i))
            services.InsertAt(new SegmentService(*entries.At(i)), -1);
    CopyLinks(other.endLinks, endLinks);
    CopyLinks(other.startLinks, startLinks);
}

LineSegment::~LineSegment()
{
    services.DeleteAll(true);
    // Linked segments are only forgotten here, not deleted.
    endLinks.Clear();
    startLinks.Clear();
    patches.DeleteAll(true);
    storedEndLinks.RemoveAll();
    storedStartLinks.RemoveAll();
}

uint32_t LineSegment::ClassId() const
{
    return ClassIdValue;
}

Storable* LineSegment::Create()
{
    return new (std::nothrow) LineSegment();
}

// Copies less than the copy constructor: the services, the selection, the point indices, the moved
// flags and frameDrawing stay as they were.
void LineSegment::Assign(const LineSegment& other)
{
    if (this == &other)
        return;
    start = other.start;
    end = other.end;
    rotationStep = other.rotationStep;
    CopyLinks(other.endLinks, endLinks);
    CopyLinks(other.startLinks, startLinks);
    storedEndLinks = other.storedEndLinks;
    storedStartLinks = other.storedStartLinks;
    layoutId = other.layoutId;
    dirty = other.dirty;
    CopyPatches(other.patches, patches);
    id = other.id;
    elevation = other.elevation;
}

void LineSegment::Serialise(StoreArchive& archive)
{
    // One sequence serves reading and writing, so the order of the calls is the file format and
    // must not change on one side alone.
    archive.NextSection();
    archive.TransferObject(&start);
    archive.TransferObject(&end);
    archive.TransferInt32(rotationStep);
    TransferIntList(archive, storedEndLinks);
    TransferIntList(archive, storedStartLinks);
    archive.TransferInt32(layoutId);
    archive.TransferInt32(dirty);
    int32_t count = patches.Count();
    archive.TransferInt32(count);
    if (archive.IsReading()) {
        patches.DeleteAll(true);
        // A count that does not fit the archive leaves the segment without patches.
        if (count > 0 && archive.CountFits(count, 8)) {
            for (int32_t i = 0; i < count; ++i) {
                ConstraintPatch* patch = new ConstraintPatch();
                archive.TransferObject(patch);
                patches.InsertAt(patch, -1);
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(patches.At(i));
    }
    archive.Transfer(id);
    archive.TransferDouble(elevation);
    archive.EndObject();
    if (archive.IsReading())
        rotationStep &= 7;
}

Point3D LineSegment::GetDirection() const
{
    return end - start;
}

double LineSegment::GetLength() const
{
    return (end - start).Length();
}

void LineSegment::StepRotation()
{
    rotationStep = (rotationStep + 1) % 8;
}

Matrix3D LineSegment::GetOrientation() const
{
    const Point3D d = GetDirection();
    double a = 0;
    // A segment within 0.001 of vertical in both x and y has no usable azimuth, so 0 is taken;
    // otherwise tiny differences would swing the frame about.
    if (std::fabs(d.x) >= 0.001 || std::fabs(d.y) >= 0.001)
        a = AngleOf(d.x, d.y);
    // Pitch against the horizontal: direction (0, 3, 4) gives about 53.13 with azimuth 90, and (3,
    // 0, -4) gives about 306.87.
    const double p = AngleOf(std::sqrt(d.x * d.x + d.y * d.y), d.z);
    const double turn = kStepAngles[rotationStep & 7];
    // The frame turns about the segment, then pitches up to it and turns
    // to its azimuth.
    Point3D axes[3] = {Point3D(1, 0, 0), Point3D(0, 1, 0), Point3D(0, 0, 1)};
    // The turn must come first, while the segment's axis still lies along x. The three rotated
    // unit axes then form the matrix, which has no translation.
    for (Point3D& axis : axes) {
        axis.RotateX(-turn);
        axis.RotateY(-p);
        axis.RotateZ(a);
    }
    return Matrix3D(axes[0], axes[1], axes[2], Point3D(0, 0, 0));
}

Point3D LineSegment::PointAt(double t) const
{
    // t is limited to 0 to 1, and at the limits the stored ends are returned without rounding.
    if (t <= 0)
        return start;
    if (t >= 1)
        return end;
    return start + (end - start) * t;
}

Point3D LineSegment::PointAtDistance(double d) const
{
    const double length = GetLength();
    // A segment without length would divide by zero below.
    if (length == 0)
        return start;
    // Only the far end is limited: with length 10, d = 4 gives the fraction 0.4 and d = 15 gives
    // the end.
    const double along = d < length ? d : length;
    return start + (end - start) * (along / length);
}

void LineSegment::GetTransformedEnds(const Matrix3D& m, Point3D& outStart, Point3D& outEnd,
                                     Point3D& direction) const
{
    outStart = start;
    outEnd = end;
    m.TransformPoint(outStart);
    m.TransformPoint(outEnd);
    // Taken from the transformed ends, so the matrix's translation cancels out while any scale
    // stays in it.
    direction = outEnd - outStart;
}

int32_t LineSegment::AlignRotationTo(const LineSegment& other)
{
    if (start.x == end.x && start.y == end.y && start.z == end.z)
        return 0;
    // Attempt 0 tests the present step and attempts 1 to 7 the other seven. Attempt 8 tests
    // nothing: its step completes the circle, so a failed search leaves the rotation where it
    // began. A match needs only the y or the z axis to agree within 0.001.
    for (int32_t attempt = 0; attempt < 9; ++attempt) {
        if (attempt > 0)
            StepRotation();
        const Matrix3D mine = GetOrientation(), theirs = other.GetOrientation();
        Point3D y(0, 1, 0), z(0, 0, 1), oy(0, 1, 0), oz(0, 0, 1);
        mine.TransformPoint(y);
        mine.TransformPoint(z);
        theirs.TransformPoint(oy);
        theirs.TransformPoint(oz);
        if (attempt < 8 && (z.IsNear(oz, 0.001) || y.IsNear(oy, 0.001)))
            return 1;
    }
    return 0;
}

double LineSegment::GetElevation(int32_t resolve) const
{
    // A nonzero resolve turns the unset marker into 0 for arithmetic; otherwise the caller sees
    // the marker itself.
    if (resolve && elevation == kUnsetElevation)
        return 0;
    return elevation;
}

FrameLayoutObj* LineSegment::GetFrameLayout() const
{
    VokDatabase* database = VokDatabase::Get();
    if (!database || !database->services || layoutId < 0)
        return nullptr;
    return database->services->frameLayouts.Find(layoutId);
}

SurfaceObject* LineSegment::FindLayoutService(int32_t serviceId, const VokText* name,
                                              Surface** crossSection) const
{
    const bool named = name && !name->IsEmpty();
    FrameLayoutObj* layout = GetFrameLayout();
    Surface* surface = layout ? layout->GetSurface(kCrossSectionSurface) : nullptr;
    if (!surface)
        return nullptr;
    // Set as soon as the surface is found, even if no service matches afterwards.
    if (crossSection)
        *crossSection = surface;
    DynPtrArray<SurfaceObject>& objects = surface->Data().objects;
    SurfaceObject* only = nullptr;
    SurfaceObject* lastNamed = nullptr;
    int32_t found = 0;
    for (int32_t i = 0; i < objects.Count(); ++i) {
        SurfaceObject* object = objects.At(i);
        if (!object || object->kind != SurfaceObject::KindService || object->serviceId != serviceId)
            continue;
        ++found;
        only = object;
        if (named && object->name.CompareNatural(*name, true, false) == 0)
            lastNamed = object;
    }
    // With a name the last match wins. Without one the id must be unambiguous: two services with
    // the same id give null.
    if (named)
        return lastNamed;
    return found == 1 ? only : nullptr;
}

int32_t LineSegment::GetServicePlacement(const Matrix3D& lineTransform, int32_t serviceId,
                                         const VokText* name, Point3D& outStart, Point3D& outEnd,
                                         ServicePlacement& record) const
{
    Surface* surface = nullptr;
    SurfaceObject* service = FindLayoutService(serviceId, name, &surface);
    if (!service || !surface)
        return 0;
    const Point2D r = service->position - DatumPoint(*surface);
    // Layout x runs along the frame's negative y and layout y along its z. With r = (30, 20) and
    // elevation 5 the offset is (0, -30, 25).
    Point3D offset(0, -r.X(), r.Y() + GetElevation(1));
    Matrix3D n = lineTransform;
    n.Multiply(GetOrientation());
    n.TransformPoint(offset);
    // Both ends get the same offset, so the service runs parallel to the segment.
    outStart = start + offset;
    outEnd = end + offset;
    // Negative y is the direction in which layout x grows, here turned into space like the offset.
    record.side = Point3D(0, -1, 0);
    n.TransformDirection(record.side);
    record.flag = service->serviceFlag;
    record.itemInfo.reset(new DesignItemInfo(service->designItemInfo));
    return 1;
}

int32_t LineSegment::GetServiceConstraints(int32_t serviceId, const VokText* name,
                                           DesignConstraints& out) const
{
    SurfaceObject* service = FindLayoutService(serviceId, name, nullptr);
    if (!service)
        return 0;
    DynPtrArray<ConstraintPatch>& list = const_cast<DynPtrArray<ConstraintPatch>&>(patches);
    // A patch on this segment replaces the layout's constraints for that object. It is matched by
    // the layout object's own id, not by serviceId, and the first match counts.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) && list.At(i)->objectId == service->id) {
            out.Assign(list.At(i)->constraints);
            return 1;
        }
    out.Assign(service->constraints);
    return 1;
}
