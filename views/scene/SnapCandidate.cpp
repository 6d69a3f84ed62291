/*
 * Gathers snap points near a pick ray, ranks them and words them for display. SnapCollector
 * measures each reported point against its ray, drops those too far away or already present, and
 * gives the rest to a caller's list through TakeCandidates. SnapCandidate::Sort then orders such a
 * list by Compare. Candidates added with an unknown depth need FillDepths before sorting, since
 * depth takes part in the comparison.
 */
#include "views/scene/SnapCandidate.h"

#include <cmath>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "views/scene/ViewSetup.h"
#include "views/scene/oglDrawable.h"

namespace {

struct KindText
{
    int32_t kind;
    int32_t textId;
};

// Describe passes the length of this table and the next as a literal 10, so a new row must be
// matched there.
const KindText kSnapKindTexts[] = {{1, 5864},     {2, 5865},     {16, 6214},   {64, 5866},
                                   {1024, 7664},  {2048, 7661},  {4096, 7662}, {8192, 7663},
                                   {16384, 7665}, {32768, 8959}};
const KindText kObjectKindTexts[] = {{1, 239},    {2, 5892},   {8, 351},    {16, 5924},
                                     {32, 6715},  {128, 5954}, {256, 8109}, {512, 8080},
                                     {4096, 9062}, {8192, 5249}};

// Returns 0 for an unlisted kind, which Describe takes as having no text.
int32_t TextIdOf(const KindText* table, int32_t count, int32_t kind)
{
    for (int32_t i = 0; i < count; ++i)
        if (table[i].kind == kind)
            return table[i].textId;
    return 0;
}

// Position in the ranking of object kinds; unlisted kinds rank last.
int32_t ObjectKindRank(int32_t kind)
{
    // A lower index is better. Kinds 256 and 4096 have a text above but no place here, so they
    // share rank 8.
    static const int32_t order[] = {2, 512, 128, 1, 32, 16, 8, 8192};
    for (int32_t i = 0; i < 8; ++i)
        if (order[i] == kind)
            return i;
    return 8;
}

// Position in the ranking of snap kinds, -1 when unlisted.
int32_t SnapKindRank(int32_t kind)
{
    // Unlisted kinds get -1 instead of a last place so that Compare can skip the kind test unless
    // both sides are ranked.
    static const int32_t order[] = {64, 32768, 1, 4096, 16, 2};
    for (int32_t i = 0; i < 6; ++i)
        if (order[i] == kind)
            return i;
    return -1;
}

} // namespace

SnapCandidate::SnapCandidate(const Point3D& at, int32_t snapKind, double rayDistance,
                             oglDrawable* owner, int32_t element, const Point3D& dir, int32_t sub,
                             double rayDepth)
    : kind(snapKind), point(at), direction(dir), distance(rayDistance), depth(rayDepth),
      drawable(owner), elementIndex(element), subIndex(sub)
{
    direction.Normalise(false);
}

// The tests run from strongest to weakest, and the first that tells the two apart decides: having
// a drawable, object kind, depth, snap kind, distance from the ray, having an element index.
int32_t SnapCandidate::Compare(const SnapCandidate& a, const SnapCandidate& b)
{
    if (a.drawable && !b.drawable)
        return 1;
    if (!a.drawable && b.drawable)
        return -1;
    if (a.drawable && b.drawable) {
        const int32_t ra = ObjectKindRank(a.drawable->GetKind());
        const int32_t rb = ObjectKindRank(b.drawable->GetKind());
        // Ranks are subtracted in reverse because the lower one wins: kind 2 (rank 0) against kind
        // 1 (rank 3) gives 3, so a is better.
        if (ra != rb)
            return rb - ra;
    }
    // Smaller depth wins, and differences up to 1e-6 count as equal so rounding does not decide.
    // UnknownDepth is a large negative number and would beat any real depth.
    if (std::fabs(a.depth - b.depth) > 1e-6)
        return a.depth < b.depth ? 1 : -1;
    const int32_t ka = SnapKindRank(a.kind), kb = SnapKindRank(b.kind);
    if (ka >= 0 && kb >= 0 && ka != kb)
        return kb - ka;
    if (std::fabs(a.distance - b.distance) > 1e-6)
        return a.distance < b.distance ? 1 : -1;
    if (a.elementIndex >= 0 && b.elementIndex < 0)
        return 1;
    if (a.elementIndex < 0 && b.elementIndex >= 0)
        return -1;
    return 0;
}

// Only pointers move, and null entries are not allowed because Compare takes references. Depths 5,
// 3, 5 with all else equal become 3, 5, 5, the two fives in their old order.
void SnapCandidate::Sort(DynPtrArray<SnapCandidate>& list)
{
    // Insertion sort keeps equal candidates in their order.
    SnapCandidate** items = list.Items();
    for (int32_t i = 1; i < list.Count(); ++i) {
        SnapCandidate* moving = items[i];
        int32_t j = i;
        while (j > 0 && Compare(*moving, *items[j - 1]) > 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

// The result reads like "Name (Object) @ x y z"; parts without a text are left out, and with
// neither name nor object only the coordinates remain.
VokText SnapCandidate::Describe() const
{
    const int32_t nameId = TextIdOf(kSnapKindTexts, 10, kind);
    VokText text(nameId ? UiText(nameId) : u"");
    if (drawable) {
        const int32_t objectId = TextIdOf(kObjectKindTexts, 10, drawable->GetKind());
        if (objectId && UiText(objectId)[0]) {
            if (!text.IsEmpty())
                text += u' ';
            text += u"(";
            text += UiText(objectId);
            text += u")";
        }
    }
    if (!text.IsEmpty())
        text += u" @ ";
    const SetupInfo& setup = ViewSetup();
    int32_t places = 0, maxPlaces = 0;
    setup.GetDecimalPlaces(places, maxPlaces);
    const double values[3] = {point.x, point.y, point.z};
    for (int32_t i = 0; i < 3; ++i) {
        VokText number;
        number.SetFeetInches(values[i], places, places, false, setup.IsImperial(), false);
        if (i > 0)
            text += u' ';
        text += number;
    }
    return text;
}

SnapCollector::SnapCollector(const Point3D& origin, const Point3D& direction, int32_t pointKind,
                             double maxDistance)
    : rayOrigin(origin), rayDirection(direction), kind(pointKind), tolerance(maxDistance)
{
    rayDirection.Normalise(false);
}

SnapCollector::~SnapCollector() {}

// SplitAlong puts the part along the ray into along and leaves the perpendicular rest in v. For a
// ray from the origin along z, the point (3, 4, 10) has distance 5 and depth 10, and is kept only
// with a tolerance above 5.
void SnapCollector::AddPoint(const Point3D& point, const Point3D& direction,
                             oglDrawable* drawable, int32_t elementIndex, int32_t subIndex)
{
    Point3D v = point.Minus(rayOrigin);
    Point3D along;
    v.SplitAlong(along, rayDirection);
    const double distance = v.Length();
    // Written as a negation so that a NaN distance is rejected as well.
    if (!(distance < tolerance))
        return;
    SnapCandidate* candidate = new SnapCandidate(point, kind, distance, drawable, elementIndex,
                                                 direction, subIndex, along.Length());
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        const SnapCandidate* other = candidates.Items()[i];
        // The first report wins: a later one that differs only in direction, element or sub index
        // is dropped, and must be deleted here as no list holds it.
        if (other->kind == kind && other->drawable == drawable && other->point == point) {
            delete candidate;
            return;
        }
    }
    candidates.InsertAt(candidate, -1);
}

void SnapCollector::FillDepths(DynPtrArray<SnapCandidate>& list) const
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        SnapCandidate* c = list.Items()[i];
        // Exact comparison works because the marker is stored unchanged, not calculated.
        if (c && c->depth == SnapCandidate::UnknownDepth) {
            Point3D v = c->point.Minus(rayOrigin);
            Point3D along;
            v.SplitAlong(along, rayDirection);
            c->depth = along.Length();
        }
    }
}

int32_t SnapCollector::TakeCandidates(DynPtrArray<SnapCandidate>& list)
{
    const int32_t n = candidates.Count();
    for (int32_t i = 0; i < n; ++i)
        list.InsertAt(candidates.Items()[i], -1);
    // Both lists now point to the same objects, so the collector must let go of them without
    // deleting. It is then empty and can collect again.
    candidates.RemoveRange(0, n, false);
    return n;
}
