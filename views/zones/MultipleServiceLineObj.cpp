/*
 * Keeps a service line as an ordered list of owned straight segments, held in the line's own
 * coordinates and placed by a transform. New points are taken into local coordinates before they
 * are stored, and searches carry the segments back out through the transform. Selection refers to
 * segments by index and links refer to them by pointer, so every removal has to correct both
 * before the segment is deleted. For storing and cloning, the pointers are turned into indices and
 * resolved again once all segments exist. Edits raise dirty flags, which can spread along a
 * straight run of alike segments.
 */
#include "views/zones/MultipleServiceLineObj.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/ConstraintPatch.h"
#include "views/zones/SegmentService.h"

namespace {

// Used by MarkRunsDirtyAt as a fixed limit per axis, whereas ConnectSegment takes its joining
// distance from the database setup.
constexpr double kPointMatch = 0.001;
constexpr double kFarAway = 2147483647.0;

double LengthTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// The target is emptied first, so the two lists must not be the same one. A null source therefore
// just clears the target, and null entries are not carried over.
void CopyPatchList(const DynPtrArray<ConstraintPatch>* from, DynPtrArray<ConstraintPatch>& to)
{
    to.DeleteAll(true);
    if (!from)
        return;
    DynPtrArray<ConstraintPatch>& source = const_cast<DynPtrArray<ConstraintPatch>&>(*from);
    for (int32_t i = 0; i < source.Count(); ++i)
        if (source.At(i))
            to.InsertAt(new ConstraintPatch(*source.At(i)), -1);
}

// Removes one occurrence, searched from both ends towards the middle.
void RemoveLink(DynPtrArray<LineSegment>& links, const LineSegment* segment)
{
    // With five links the pairs looked at are 0 and 4, 1 and 3, then 2 alone. The segment itself
    // is not deleted, since link lists do not own what they point to.
    for (int32_t lo = 0, hi = links.Count() - 1; lo <= hi; ++lo, --hi) {
        if (links.At(lo) == segment) {
            links.RemoveAt(lo, false);
            return;
        }
        if (links.At(hi) == segment) {
            links.RemoveAt(hi, false);
            return;
        }
    }
}

// Components below 0.001 are zeroed before normalising, so that a slight skew such as (0.0005,1,0)
// is compared as (0,1,0).
Point3D RunDirection(const LineSegment& s)
{
    Point3D d = s.GetDirection();
    if (std::fabs(d.x) < 0.001)
        d.x = 0;
    if (std::fabs(d.y) < 0.001)
        d.y = 0;
    if (std::fabs(d.z) < 0.001)
        d.z = 0;
    const double length = d.Length();
    return length > 0 ? d * (1.0 / length) : d;
}

// Tests each axis by itself, so the accepted region is a cube: a difference of 0.0009 on all three
// axes passes a limit of 0.001 although the distance is about 0.0016.
bool Near(const Point3D& a, const Point3D& b, double t)
{
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

// The point of a-b nearest to q, seen along the direction when given.
Point3D ClosestOnSegment(const Point3D& a, const Point3D& b, const Point3D& q, const Point3D* along)
{
    Point3D ab = b - a, aq = q - a;
    // Taking the view direction out of both vectors finds t as it appears on screen, while the
    // result still uses the full segment. For a (0,0,0), b (10,0,10), q (4,0,0) and a view along
    // z, t is 40/100 and the point is (4,0,4); without the view direction t is 40/200 and the
    // point is (2,0,2).
    if (along && along->Length() > 0) {
        Point3D u = *along * (1.0 / along->Length());
        ab = ab - u * ab.Dot(u);
        aq = aq - u * aq.Dot(u);
    }
    const double den = ab.Dot(ab);
    // A zero-length segment, or one seen exactly end on, has no usable t and yields its start. The
    // clamp on the next line keeps the point between the two ends.
    double t = den > 0 ? aq.Dot(ab) / den : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

}  // namespace

MultipleServiceLineObj::MultipleServiceLineObj() : segments(true)
{
    transform.SetIdentity();
}

MultipleServiceLineObj::~MultipleServiceLineObj()
{
    selection.RemoveAll();
    segments.DeleteAll(true);
}

uint32_t MultipleServiceLineObj::ClassId() const
{
    return ClassIdValue;
}

// Returns null instead of throwing when there is no memory for the object.
Storable* MultipleServiceLineObj::Create()
{
    return new (std::nothrow) MultipleServiceLineObj();
}

// One routine reads and writes, so the order of the transfers is the stored format and must stay
// the same in both directions.
void MultipleServiceLineObj::Serialise(StoreArchive& archive)
{
    // Link pointers mean nothing in an archive, so they are refreshed into index lists before any
    // segment is written.
    if (archive.IsWriting())
        StoreLinks();
    archive.NextSection();
    int32_t version = 1;
    archive.TransferInt32(version);
    archive.Transfer(objectId);
    archive.TransferObject(&transform);
    archive.TransferText(name);
    int32_t count = segments.Count();
    archive.TransferInt32(count);
    if (archive.IsReading()) {
        segments.DeleteAll(true);
        // The selection holds indices into the segments just deleted, so it cannot outlive them.
        selection.RemoveAll();
        if (count > 0 && archive.CountFits(count, 16)) {
            for (int32_t i = 0; i < count; ++i) {
                // Each segment is read into a temporary and then copied into the list, which keeps
                // the list filled by a single route.
                LineSegment read;
                archive.TransferObject(&read);
                InsertSegmentCopy(read, -1);
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(segments.At(i));
    }
    archive.Transfer(nextSegmentId);
    // Links may name segments that come later in the archive, so they can be resolved only after
    // the whole list has been read.
    if (archive.IsReading())
        RestoreLinks();
    archive.EndObject();
}

// A bad index yields one shared spare segment instead of failing. It is reset on each such call,
// so values written to it do not last, and a reference kept from an earlier bad index refers to
// the same object.
LineSegment& MultipleServiceLineObj::GetSegment(int32_t index)
{
    if (index >= 0 && index < segments.Count() && segments.At(index))
        return *segments.At(index);
    static LineSegment spare;
    spare.ClearServices();
    spare.endLinks.Clear();
    spare.startLinks.Clear();
    spare.Assign(LineSegment());
    // Assign leaves services and selection alone, so the remaining state is put back by hand.
    spare.selected = 0;
    spare.startPointIndex = spare.endPointIndex = -1;
    spare.endMoved = spare.startMoved = 0;
    spare.frameDrawing = nullptr;
    return spare;
}

int32_t MultipleServiceLineObj::IndexOfSegment(const LineSegment* segment) const
{
    for (int32_t i = 0; segment && i < segments.Count(); ++i)
        if (const_cast<DynPtrArray<LineSegment>&>(segments).At(i) == segment)
            return i;
    return -1;
}

// Ids stay with their segments when others are removed, while indices shift, so an id is the
// better thing to hold on to across edits.
int32_t MultipleServiceLineObj::IndexOfSegmentId(int64_t segmentId) const
{
    DynPtrArray<LineSegment>& list = const_cast<DynPtrArray<LineSegment>&>(segments);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) && list.At(i)->id == segmentId)
            return i;
    return -1;
}

// The list receives its own copy, and the caller keeps the segment passed in. An out-of-range
// position appends. The result is the new count, not the index, and -1 reports that the list could
// not take the copy.
int32_t MultipleServiceLineObj::InsertSegmentCopy(const LineSegment& segment, int32_t position)
{
    LineSegment* copy = new LineSegment();
    copy->Assign(segment);
    if (position < 0 || position > segments.Count())
        position = segments.Count();
    int32_t ok = 1;
    segments.InsertAt(copy, position, &ok);
    if (!ok) {
        delete copy;
        return -1;
    }
    return segments.Count();
}

// An index out of range removes the last segment; only an empty list removes nothing. Returns how
// many segments are left.
int32_t MultipleServiceLineObj::RemoveSegmentAt(int32_t index)
{
    if (segments.Count() == 0)
        return 0;
    if (index < 0 || index >= segments.Count())
        index = segments.Count() - 1;
    LineSegment* gone = segments.RemoveAt(index, false);
    // Selection and links hold indices and pointers: keep them true.
    for (int32_t i = 0; i < selection.Count();) {
        int32_t& at = selection.At(i);
        // After a removal the next entry slides into place i, so i is not advanced. Removing
        // segment 3 turns a selection of 1, 3, 4 into 1, 3, where the 3 is the former 4.
        if (at == index) {
            selection.RemoveAt(i);
            continue;
        }
        if (at > index)
            --at;
        ++i;
    }
    for (int32_t i = 0; i < segments.Count(); ++i) {
        RemoveLink(segments.At(i)->endLinks, gone);
        RemoveLink(segments.At(i)->startLinks, gone);
    }
    // Deleted last, because the pointer is still needed above to find the links that refer to it.
    delete gone;
    return segments.Count();
}

void MultipleServiceLineObj::RemoveAllSegments()
{
    selection.RemoveAll();
    segments.DeleteAll(true);
}

// A link to a segment outside this list is stored as -1, which keeps the entry's place and is
// dropped again by RestoreLinks.
void MultipleServiceLineObj::StoreLinks()
{
    for (int32_t i = 0; i < segments.Count(); ++i) {
        LineSegment* s = segments.At(i);
        s->storedEndLinks.RemoveAll();
        s->storedStartLinks.RemoveAll();
        for (int32_t k = 0; k < s->endLinks.Count(); ++k)
            s->storedEndLinks.InsertAt(IndexOfSegment(s->endLinks.At(k)), -1);
        for (int32_t k = 0; k < s->startLinks.Count(); ++k)
            s->storedStartLinks.InsertAt(IndexOfSegment(s->startLinks.At(k)), -1);
    }
}

// Stored indices count positions in the list, so this needs the same segments in the same order as
// when StoreLinks ran.
void MultipleServiceLineObj::RestoreLinks()
{
    for (int32_t i = 0; i < segments.Count(); ++i) {
        LineSegment* s = segments.At(i);
        s->endLinks.Clear();
        s->startLinks.Clear();
        // A stored index that names no segment is dropped.
        for (int32_t k = 0; k < s->storedEndLinks.Count(); ++k) {
            const int32_t at = s->storedEndLinks.At(k);
            if (at >= 0 && at < segments.Count())
                s->endLinks.InsertAt(segments.At(at), -1);
        }
        for (int32_t k = 0; k < s->storedStartLinks.Count(); ++k) {
            const int32_t at = s->storedStartLinks.At(k);
            if (at >= 0 && at < segments.Count())
                s->startLinks.InsertAt(segments.At(at), -1);
        }
    }
}

// The copy's links must point at its own segments, not at these, so they travel as indices. This
// is why the index lists of the original are refreshed first and the segments are copied in order.
MultipleServiceLineObj* MultipleServiceLineObj::Clone()
{
    StoreLinks();
    MultipleServiceLineObj* copy = new MultipleServiceLineObj();
    copy->objectId = objectId;
    copy->transform = transform;
    copy->nextSegmentId = nextSegmentId;
    for (int32_t i = 0; i < segments.Count(); ++i)
        copy->InsertSegmentCopy(*segments.At(i), -1);
    copy->RestoreLinks();
    return copy;
}

// The two points are given in the coordinates outside the line. The returned segment stays owned
// by the list and is valid until it is removed.
LineSegment* MultipleServiceLineObj::AddSegment(const Point3D& from, const Point3D& to,
                                                int32_t layoutId, int32_t rotationStep,
                                                double elevation,
                                                const DynPtrArray<ConstraintPatch>* patchList)
{
    Point3D a = from, b = to;
    transform.ToLocal(a);
    transform.ToLocal(b);
    if (InsertSegmentCopy(LineSegment(a, b), -1) < 0)
        return nullptr;
    LineSegment* s = segments.At(segments.Count() - 1);
    s->layoutId = layoutId;
    s->SetRotationStep(rotationStep);
    s->elevation = elevation;
    // Each segment takes the next number from a stored counter that is not lowered on removal, so
    // the id of a removed segment is not handed out again.
    s->id = nextSegmentId++;
    if (patchList)
        CopyPatchList(patchList, s->patches);
    // Linking compares positions with the other segments, so it runs once the new one has its ends
    // and its place in the list.
    ConnectSegment(*s, 1, 1);
    s->dirty = 1;
    return s;
}

void MultipleServiceLineObj::AddPolyline(DynArray<Point3D>& points, int32_t layoutId,
                                         DynArray<int32_t>* rotations,
                                         DynArray<double>* elevations,
                                         const DynPtrArray<ConstraintPatch>* patchList)
{
    if (points.Count() > 0)
        MarkRunsDirtyAt(points.At(0));
    // Attributes belong to segments, not points: four points make three segments, numbered 0 to 2.
    // A missing or short list gives rotation 0 and elevation 0.
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const int32_t rotation = rotations && rotations->Count() >= i + 1 ? rotations->At(i) : 0;
        const double elevation = elevations && elevations->Count() >= i + 1 ? elevations->At(i) : 0;
        AddSegment(points.At(i), points.At(i + 1), layoutId, rotation, elevation, patchList);
    }
}

void MultipleServiceLineObj::AddPolylineWithAttributes(
    DynArray<Point3D>& points, DynArray<int32_t>& layoutIds, DynArray<int32_t>* rotations,
    DynArray<double>* elevations, DynPtrArray<DynPtrArray<ConstraintPatch>>* patchLists)
{
    if (points.Count() > 0)
        MarkRunsDirtyAt(points.At(0));
    for (int32_t i = 0; i + 1 < points.Count(); ++i) {
        const Point3D a = points.At(i), b = points.At(i + 1);
        // A pair of identical points makes no segment, but i still advances, so later attributes
        // stay matched to their own pair of points.
        if (a.x == b.x && a.y == b.y && a.z == b.z)
            continue;
        const int32_t layout = layoutIds.Count() >= i + 1 ? layoutIds.At(i) : 0;
        const int32_t rotation = rotations && rotations->Count() >= i + 1 ? rotations->At(i) : 0;
        const double elevation = elevations && elevations->Count() >= i + 1 ? elevations->At(i) : 0;
        const DynPtrArray<ConstraintPatch>* patches =
            patchLists && patchLists->Count() > i + 1 ? patchLists->At(i) : nullptr;
        AddSegment(a, b, layout, rotation, elevation, patches);
    }
}

// The existing segment keeps the first half and its id, while the second half is appended with a
// new id and its index returned. Splitting 0 to 100 at 40 leaves 0 to 40 in place and puts 40 to
// 100 at the end of the list, so list order need not follow the line. The point is used as given,
// and one beside the segment makes a bend.
int32_t MultipleServiceLineObj::SplitSegment(int32_t index, const Point3D& point)
{
    if (index < 0 || index >= segments.Count())
        return -1;
    Point3D at = point;
    transform.ToLocal(at);
    LineSegment* s = segments.At(index);
    // The entries describe sections for the whole length, so they are dropped before the ends
    // change and before the copy is taken.
    s->ClearServices();
    LineSegment copy(*s);
    s->end = at;
    copy.start = at;
    if (InsertSegmentCopy(copy, -1) < 0)
        return -1;
    LineSegment* q = segments.At(segments.Count() - 1);
    q->id = nextSegmentId++;
    // The neighbours at the old end touch the second half from now on. The lists still name them
    // at this point, which lets their links back be removed.
    DisconnectSegment(*s, 1, 0);
    DisconnectSegment(*q, 1, 1);
    ConnectSegment(*q, 1, 1);
    s->dirty = 1;
    q->dirty = 1;
    return segments.Count() - 1;
}

int32_t MultipleServiceLineObj::DeleteSegment(int32_t index)
{
    if (index >= 0 && index < segments.Count())
        DisconnectSegment(*segments.At(index), 1, 1);
    return RemoveSegmentAt(index);
}

void MultipleServiceLineObj::DeleteSegments(DynArray<int32_t>& indices)
{
    // Sorted from high to low so that a removal does not shift the indices still to come: 2, 5, 2,
    // 3 becomes 5, 3, 2, 2, and the second 2 is skipped.
    DynArray<int32_t> order;
    for (int32_t i = 0; i < indices.Count(); ++i) {
        const int32_t value = indices.At(i);
        int32_t at = 0;
        while (at < order.Count() && order.At(at) >= value)
            ++at;
        order.InsertAt(value, at);
    }
    for (int32_t i = 0; i < order.Count(); ++i) {
        const int32_t index = order.At(i);
        // An index named twice, or no longer there, removes nothing more.
        if (index < 0 || index >= segments.Count() || (i > 0 && order.At(i - 1) == index))
            continue;
        DisconnectSegment(*segments.At(index), 1, 1);
        RemoveSegmentAt(index);
    }
}

// Rebuilds the chosen lists from scratch by position, so calling it again does not double a link.
// Either end of the other segment may touch, since neighbours can be drawn in opposite directions;
// a segment is never linked to itself.
void MultipleServiceLineObj::ConnectSegment(LineSegment& s, int32_t atEnd, int32_t atStart)
{
    const double t = LengthTolerance();
    if (atEnd)
        s.endLinks.Clear();
    if (atStart)
        s.startLinks.Clear();
    for (int32_t i = 0; i < segments.Count(); ++i) {
        LineSegment* p = segments.At(i);
        if (!p || p == &s)
            continue;
        if (atEnd && ((s.end - p->start).Length() < t || (s.end - p->end).Length() < t))
            s.endLinks.InsertAt(p, -1);
        if (atStart && ((s.start - p->start).Length() < t || (s.start - p->end).Length() < t))
            s.startLinks.InsertAt(p, -1);
    }
}

// The segment is taken out of both lists of each neighbour, because the side on which the
// neighbour holds it depends on how that one was drawn. Its own list is cleared afterwards, as it
// is what leads to the neighbours.
void MultipleServiceLineObj::DisconnectSegment(LineSegment& s, int32_t atEnd, int32_t atStart)
{
    if (atEnd) {
        for (int32_t i = 0; i < s.endLinks.Count(); ++i)
            if (LineSegment* other = s.endLinks.At(i)) {
                RemoveLink(other->endLinks, &s);
                RemoveLink(other->startLinks, &s);
            }
        s.endLinks.Clear();
    }
    if (atStart) {
        for (int32_t i = 0; i < s.startLinks.Count(); ++i)
            if (LineSegment* other = s.startLinks.At(i)) {
                RemoveLink(other->endLinks, &s);
                RemoveLink(other->startLinks, &s);
            }
        s.startLinks.Clear();
    }
}

void MultipleServiceLineObj::MarkRunsDirtyAt(const Point3D& point)
{
    DynPtrArray<LineSegment> a(false), b(false);
    for (int32_t i = 0; i < segments.Count(); ++i) {
        LineSegment* s = segments.At(i);
        // The start is tested first, so a segment with both ends at the point is followed in the
        // forward direction only.
        if (Near(s->start, point, kPointMatch))
            a.InsertAt(s, -1);
        else if (Near(s->end, point, kPointMatch))
            b.InsertAt(s, -1);
    }
    for (int32_t i = 0; i < a.Count(); ++i)
        MarkRunDirty(a.At(i), true);
    for (int32_t i = 0; i < b.Count(); ++i)
        MarkRunDirty(b.At(i), false);
}

// Marks the given segment in any case, then walks on while there is exactly one neighbour that
// continues it. A branch, a bend or a change of layout, rotation step or patches ends the run, and
// the segment beyond is left unmarked.
void MultipleServiceLineObj::MarkRunDirty(LineSegment* segment, bool forward)
{
    LineSegment* c = segment;
    // A run is at most every segment once, even round a ring.
    for (int32_t guard = 0; c && guard <= segments.Count(); ++guard) {
        c->dirty = 1;
        DynPtrArray<LineSegment>& links = forward ? c->endLinks : c->startLinks;
        if (links.Count() != 1)
            return;
        LineSegment* n = links.At(0);
        if (!n || (forward ? n->startLinks.Count() : n->endLinks.Count()) > 1)
            return;
        const double dot = RunDirection(*c).Dot(RunDirection(*n));
        // The absolute value accepts a neighbour drawn the opposite way. The limit of 0.001 on the
        // cosine allows about 2.6 degrees of bend.
        if (std::fabs(std::fabs(dot) - 1) > 0.001 || c->layoutId != n->layoutId ||
            c->rotationStep != n->rotationStep || !PatchListsEqual(c->patches, n->patches))
            return;
        c = n;
    }
}

// A null patch list removes the segment's own patches here, and an index out of range is ignored.
// The drawing pointer is only dropped, as the segment does not own it.
void MultipleServiceLineObj::SetSegmentLayout(int32_t index, int32_t layoutId, double elevation,
                                              const DynPtrArray<ConstraintPatch>* patchList)
{
    if (index < 0 || index >= segments.Count())
        return;
    LineSegment* s = segments.At(index);
    s->layoutId = layoutId;
    s->elevation = elevation;
    CopyPatchList(patchList, s->patches);
    s->frameDrawing = nullptr;
}

void MultipleServiceLineObj::SetSegmentsLayout(DynArray<int32_t>& indices, int32_t layoutId,
                                               double elevation,
                                               const DynPtrArray<ConstraintPatch>* patchList)
{
    for (int32_t i = 0; i < indices.Count(); ++i)
        SetSegmentLayout(indices.At(i), layoutId, elevation, patchList);
}

LineSegment* MultipleServiceLineObj::RotateSegment(int32_t index)
{
    if (index < 0 || index >= segments.Count())
        return nullptr;
    segments.At(index)->StepRotation();
    return segments.At(index);
}

int32_t MultipleServiceLineObj::GetServicePlacement(int32_t index, int32_t serviceId,
                                                    const VokText* name, Point3D& outStart,
                                                    Point3D& outEnd, ServicePlacement& record)
{
    if (index < 0 || index >= segments.Count())
        return 0;
    return segments.At(index)->GetServicePlacement(transform, serviceId, name, outStart, outEnd,
                                                   record);
}

// Selection is recorded twice, in the index list and in the segment's flag, and the two must
// change together. Selecting a segment again does nothing, so an index occurs once in the list.
void MultipleServiceLineObj::SelectSegment(int32_t index)
{
    if (index < 0 || index >= segments.Count() || selection.Find(index) >= 0)
        return;
    selection.InsertAt(index, -1);
    segments.At(index)->selected = 1;
}

void MultipleServiceLineObj::DeselectSegment(int32_t index)
{
    const int32_t at = selection.Find(index);
    if (at < 0)
        return;
    selection.RemoveAt(at);
    if (index >= 0 && index < segments.Count())
        segments.At(index)->selected = 0;
}

void MultipleServiceLineObj::ClearSelection()
{
    for (int32_t i = 0; i < selection.Count(); ++i) {
        const int32_t index = selection.At(i);
        if (index >= 0 && index < segments.Count())
            segments.At(index)->selected = 0;
    }
    selection.RemoveAll();
}

double MultipleServiceLineObj::GetMinimumSegmentLength()
{
    return VokDatabase::Get()->setup.IsMetric() ? 5.0 : 0.2;
}

// The query and the result are in the coordinates outside the line, and segments shorter than the
// setup's minimum are passed over. When nothing qualifies, the index is -1, the distance is left
// untouched and the result is the origin, so callers must test the index.
Point3D MultipleServiceLineObj::FindNearestSegment(const Point3D& query, double* distance,
                                                   const Point3D* viewDirection, int32_t* index)
{
    double best = kFarAway;
    int32_t bestIndex = -1;
    Point3D result(0, 0, 0);
    const double shortest = GetMinimumSegmentLength();
    for (int32_t i = 0; i < segments.Count(); ++i) {
        Point3D a = segments.At(i)->start, b = segments.At(i)->end;
        transform.TransformPoint(a);
        transform.TransformPoint(b);
        if ((b - a).Length() < shortest)
            continue;
        const Point3D c = ClosestOnSegment(a, b, query, viewDirection);
        Point3D gap = c - query;
        // With a view direction, depth does not count: a gap of (0,0,4) seen along z measures 0.
        // Of equally near segments the first in the list wins.
        if (viewDirection && viewDirection->Length() > 0) {
            const Point3D u = *viewDirection * (1.0 / viewDirection->Length());
            gap = gap - u * gap.Dot(u);
        }
        const double d = gap.Length();
        if (d < best) {
            best = d;
            bestIndex = i;
            result = c;
        }
    }
    if (index)
        *index = bestIndex;
    if (bestIndex >= 0 && distance)
        *distance = best;
    return result;
}

// Sets no limit on how far away the segment may be; the caller judges that by the distance. On -1
// both outputs keep their old values.
int32_t MultipleServiceLineObj::PickSegment(const Point3D& query, double* distance,
                                            const Point3D* viewDirection, Point3D* nearest)
{
    int32_t index = -1;
    const Point3D found = FindNearestSegment(query, distance, viewDirection, &index);
    if (index >= 0 && nearest)
        *nearest = found;
    return index;
}

// Shares one index between equal points and appends the rest in the line's own coordinates,
// returning how many were added. From an empty list, segments A-B and B-C get the indices 0, 1 and
// 1, 2, and the result is 3.
int32_t MultipleServiceLineObj::BuildPointIndices(DynArray<Point3D>& points)
{
    int32_t added = 0;
    auto indexOf = [&](const Point3D& p) {
        for (int32_t i = 0; i < points.Count(); ++i) {
            const Point3D& q = points.At(i);
            // Exact comparison: ends that meet only within the tolerance get separate points.
            if (q.x == p.x && q.y == p.y && q.z == p.z)
                return i;
        }
        points.InsertAt(p, -1);
        ++added;
        return points.Count() - 1;
    };
    for (int32_t i = 0; i < segments.Count(); ++i) {
        LineSegment* s = segments.At(i);
        s->startPointIndex = indexOf(s->start);
        s->endPointIndex = indexOf(s->end);
    }
    return added;
}

// Writes a depth-first walk along the end links as one flat list, with a null closing each branch.
// If A leads to B and C, the list is A, B, null, C, null; the shared A is not repeated.
void MultipleServiceLineObj::TracePath(LineSegment* first, DynPtrArray<LineSegment>& out)
{
    DynPtrArray<LineSegment> branch(false);
    TraceFrom(first, branch, out);
}

void MultipleServiceLineObj::TraceFrom(LineSegment* segment, DynPtrArray<LineSegment>& branch,
                                       DynPtrArray<LineSegment>& out)
{
    if (!segment)
        return;
    // Only the current branch is searched, not the whole output, so a segment reached by two
    // separate routes is listed once for each of them.
    for (int32_t i = 0; i < branch.Count(); ++i)
        if (branch.At(i) == segment) {
            // Back on this branch: it ends here.
            out.InsertAt(nullptr, -1);
            return;
        }
    out.InsertAt(segment, -1);
    if (segment->endLinks.Count() == 0) {
        out.InsertAt(nullptr, -1);
        return;
    }
    branch.InsertAt(segment, -1);
    for (int32_t i = 0; i < segment->endLinks.Count(); ++i)
        TraceFrom(segment->endLinks.At(i), branch, out);
    // Taken off again so that sibling branches may pass through this segment without being
    // mistaken for a ring.
    branch.RemoveAt(branch.Count() - 1, false);
}
