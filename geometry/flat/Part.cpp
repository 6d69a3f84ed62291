/*
 * Holds the islands of one part with its optional bending, split, lathe and pipe records, and
 * transforms, measures and stores them together. Boxes are cached per filter, while centre and
 * area each have a valid flag; Invalidate drops what a change has made stale. Move and Rotate
 * carry the centre and origin along, so less has to be worked out again. SetPosition and Grow are
 * built from Move, Rotate, Scale and GetBounds, and depend on the order of those calls. Serialise
 * runs the same sequence for reading and writing.
 */
#include "geometry/flat/Part.h"

#include <new>

#include "core/UiText.h"
#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/IslandPrefetch.h"
#include "geometry/profile/oversize/AutoSplitInfo.h"
#include "geometry/profile/rotary/RotaryPipe.h"
#include "geometry/flat/StitchCutInfo.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

bool IsDimensionClass(uint32_t id)
{
    return (id >= 11033301 && id <= 11033305) || id == 18033301;
}

// An optional record: presence flag, then the object. Reading replaces the
// record; an object of another class is dropped.
void TransferRecord(StoreArchive& archive, Storable*& record, uint32_t classId)
{
    // When reading, the old record is deleted first, so a flag other than 1 leaves null. The class
    // check is what makes the callers' static_cast back to their own type valid.
    int32_t flag = record ? 1 : 0;
    if (archive.IsReading()) {
        delete record;
        record = nullptr;
        flag = 0;
    }
    archive.TransferInt32(flag);
    if (flag != 1)
        return;
    if (archive.IsWriting()) {
        archive.WriteObject(record);
        return;
    }
    Storable* object = archive.ReadNewObjectSkipping();
    if (object && object->ClassId() != classId) {
        delete object;
        object = nullptr;
    }
    record = object;
}

void WriteEmptyObject(StoreArchive& archive)
{
    Storable none;
    archive.BeginObject(&none);
    archive.EndObject();
}

// Count, then the objects; reading keeps the slot of an object that cannot
// be made and drops such slots at the end. A count that cannot be right
// damages the stream.
template <class T>
void TransferList(StoreArchive& archive, DynPtrArray<T>& list, bool (*accept)(uint32_t))
{
    // Reading appends, so the caller has to empty the list beforehand, as Part::Serialise does.
    int32_t n = list.Count();
    archive.TransferInt32(n);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < n; ++i) {
            if (T* p = list.Items()[i])
                archive.WriteObject(p);
            else
                WriteEmptyObject(archive);
        }
        return;
    }
    if (n < 0) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    if (n == 0 || !archive.CountFits(n, 12))
        return;
    for (int32_t i = 0; i < n && archive.ErrorBits() == 0; ++i) {
        Storable* object = archive.ReadNewObjectSkipping();
        // The accept test guards the static_cast below: an object of a class it refuses is deleted
        // and its slot left empty.
        if (object && !accept(object->ClassId())) {
            delete object;
            object = nullptr;
        }
        list.InsertAt(static_cast<T*>(object), -1);
    }
    // Only empty slots at the end go: A, empty, B, empty becomes A, empty, B, so the index of B
    // holds.
    while (list.Count() > 0 && !list.Items()[list.Count() - 1])
        list.RemoveAt(list.Count() - 1, false);
}

bool IsIslandClass(uint32_t id)
{
    return id == Island::ClassIdValue;
}

} // namespace

Part::Part()
    : material(-2), area(0), centreValid(0), areaValid(0), onSheet(1), noLining(0),
      itemNumber(-1), mirrored(0), rotation(0), nameTextId(-1), islands(true),
      bendingInfo(nullptr), autoSplit(nullptr), dimensions(true), latheCut(nullptr),
      rotaryPipe(nullptr), grainAngle(0), grainFixed(0), gauge(-1), partKind(-1), quantity(1),
      spacing(0), partInPartPass(0), mirrorForProcessing(0), infillMark(0), skinFlags(0),
      insulationPart(0), developmentCode(0)
{
    // The part starts with nothing cached, so the first GetBounds and GetArea work their values
    // out.
    Invalidate(true, true, false);
}

Part::~Part()
{
    // The part owns these records, and the pointers are cleared as each one goes.
    delete bendingInfo;
    bendingInfo = nullptr;
    delete autoSplit;
    autoSplit = nullptr;
    delete latheCut;
    latheCut = nullptr;
    delete rotaryPipe;
    rotaryPipe = nullptr;
    dimensions.DeleteAll();
    islands.DeleteAll();
    boxCache.DeleteAll();
}

uint32_t Part::ClassId() const
{
    return ClassIdValue;
}

Storable* Part::Create()
{
    return new (std::nothrow) Part();
}

void Part::RegisterStoredClass()
{
    // The classes a part can contain are registered along with it, because reading a part makes
    // its islands and records through the registry.
    Def::RegisterStoredClasses();
    Island::RegisterStoredClass();
    BendingInfo::RegisterStoredClasses();
    AutoSplitInfo::RegisterStoredClass();
    DuctBoardWorker::RegisterStoredClasses();
    RotaryPipe::RegisterStoredClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &Part::Create, ClassIdValue, u"Part");
}

Island* Part::IslandAt(int32_t i) const
{
    return (i >= 0 && i < islands.Count()) ? islands.Items()[i] : nullptr;
}

void Part::InsertIsland(Island* island, int32_t i)
{
    if (!island)
        return;
    // From here the part owns the island. Its own caches stay valid, since only the part's box,
    // centre and area depend on the list.
    islands.InsertAt(island, i);
    Invalidate(true, true, false);
}

void Part::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) {
        islands.DeleteAll();
        Invalidate(true, true, false);
        dimensions.DeleteAll();
    }
    // The order of these transfers is the stored layout, so moving, adding or dropping one makes
    // existing data unreadable. Fields not named here, such as quantity, spacing and gauge, keep
    // their values when reading.
    archive.TransferText(name);
    archive.TransferInt32(mirrored);
    archive.TransferDouble(rotation);
    archive.TransferInt32(itemNumber);
    TransferList(archive, islands, &IsIslandClass);
    archive.TransferPoint2D(origin);

    // TransferRecord needs a reference to a Storable pointer, so a local one stands in. It must be
    // assigned back at once, as reading has already deleted the object bendingInfo points to.
    Storable* bending = bendingInfo;
    TransferRecord(archive, bending, BendingInfo::ClassIdValue);
    bendingInfo = static_cast<BendingInfo*>(bending);

    TransferList(archive, dimensions, &IsDimensionClass);
    Storable* split = autoSplit;
    TransferRecord(archive, split, AutoSplitClassId);
    autoSplit = static_cast<AutoSplitInfo*>(split);
    TransferRecord(archive, latheCut, LatheCutClassId);
    archive.TransferInt32(onSheet);
    archive.TransferInt32(infillMark);
    archive.TransferInt32(skinFlags);
    archive.TransferObject(&ductBoard);
    TransferRecord(archive, rotaryPipe, RotaryPipeClassId);
    archive.TransferInt32(developmentCode);
    archive.EndObject();
}

void Part::Invalidate(bool resetCentre, bool resetArea, bool islandCaches)
{
    // The boxes are dropped on each call; the flags choose what else goes. The islands' caches are
    // cleared only on request, for changes made to the islands' elements directly.
    boxCache.DeleteAll();
    if (resetCentre)
        centreValid = 0;
    if (resetArea)
        areaValid = 0;
    if (islandCaches) {
        for (int32_t i = 0; i < islands.Count(); ++i) {
            if (Island* island = islands.Items()[i])
                island->ClearBoxCache(resetArea ? 1 : 0);
        }
    }
}

Box2D& Part::GetBounds(Box2D& out, int32_t filter)
{
    out.Clear();
    // The copies bit is left out of the key, so a request with copies and one without share the
    // same cached box.
    const int32_t key = filter & ~BoundsWithCopies;
    if (!boxCache.Get(key, box)) {
        Box2D found;
        bool first = true;
        for (int32_t i = 0; i < islands.Count(); ++i) {
            islandprefetch::Ahead(islands.Items(), islands.Count(), i);
            Island* island = islands.Items()[i];
            if (!island || !island->HasElements(key))
                continue;
            if ((key & OnlyProcessedIslands) && !island->IsActive())
                continue;
            Box2D b;
            island->GetBounds(b, key, 0, 0);
            if (b.IsPoint())
                continue;
            // Starting from the first real box keeps the zero point out of the union when the part
            // lies away from it.
            if (first)
                found.Assign(b);
            else
                found.Assign(found.Union(b));
            first = false;
        }
        box.Assign(found);
        boxCache.Set(key, box);
    }
    // Copies stretch only the returned box, not the cached one: a quantity of 4 with a spacing of
    // 50 adds 150 to the upper Y.
    out.Assign(box);
    if ((filter & BoundsWithCopies) && quantity > 1)
        out.MaxY() += (quantity - 1) * spacing;
    // Taken from the box without copies, and from the first filter asked after a reset; other
    // filters do not change it later.
    if (!centreValid) {
        centre.Assign(box.Centre());
        centreValid = 1;
    }
    return out;
}

double Part::GetArea()
{
    // The area stays valid through Move and Rotate, which do not change it, until Invalidate is
    // called with resetArea.
    if (areaValid)
        return area;
    // A pipe part is its pipe's surface.
    if (RotaryPipe* pipe = dynamic_cast<RotaryPipe*>(rotaryPipe)) {
        area = pipe->GetArea();
        areaValid = 1;
        return area;
    }
    double sum = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            sum += island->GetArea();
    }
    area = sum;
    areaValid = 1;
    return area;
}

void Part::Move(const Point2D& offset)
{
    // The last box and the cached ones shift with the islands, so nothing has to be invalidated.
    box.Min() += offset;
    box.Max() += offset;
    boxCache.Translate(offset);
    centre += offset;
    origin += offset;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->Move(offset);
    }
    if (autoSplit)
        autoSplit->Move(offset);
}

void Part::Rotate(const Point2D& c, double angle, bool addToRotation)
{
    // A whole number of turns leaves everything as it is, and rotation is not raised by it either.
    if (NormaliseAngle(angle) == 0)
        return;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->Rotate(c, angle);
    }
    if (addToRotation)
        rotation += angle;
    centre.RotateAbout(c, angle);
    origin.RotateAbout(c, angle);
    if (autoSplit)
        autoSplit->Rotate(c, angle);
    // The boxes no longer fit the turned outline. The centre has been turned along and the area is
    // unchanged, so both stay valid.
    Invalidate(false, false, false);
}

bool Part::SetPosition(const Point2D& target, double angle, int32_t mode, int32_t filter)
{
    // This first call makes sure there is a valid centre to turn about.
    Box2D b;
    GetBounds(b, filter);
    const int32_t turn = mode & 0xFF00;
    // The high byte chooses the turn. With rotation 30 and angle 90, 0x0100 turns by 60 and ends
    // at 90, while 0x0200 turns by 90 and ends at 120. The centre is passed as a copy because
    // Rotate changes the member while it still reads its pivot.
    if (turn == 0x0100)
        Rotate(Point2D(centre), angle - rotation, true);
    else if (turn == 0x0200)
        Rotate(Point2D(centre), angle, true);
    // The centre is taken afresh from the turned outline with this filter, so that modes 1 and 2
    // below measure from the box now in place.
    centreValid = 0;
    GetBounds(b, filter);
    Point2D offset;
    bool move = true;
    // The low byte chooses what lands on target: the lower corner of the box, the centre, or the
    // origin. Mode 3 takes target as the offset itself, and other values leave the part where it
    // is.
    switch (mode & 0xFF) {
    case 1: offset = target - box.Min(); break;
    case 2: offset = target - centre; break;
    case 3: offset = target; break;
    case 4: offset = target - origin; break;
    default: move = false; break;
    }
    if (move)
        Move(offset);
    GetBounds(b, filter);
    return true;
}

void Part::Scale(double sx, double sy, bool scaleLeads)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        // Leads have a single scale, so the X factor is used for them.
        if (scaleLeads)
            island->leads.Scale(sx);
        // Notches keep their size and place; everything else is scaled.
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            for (int32_t e = 0; section && e < section->Count(); ++e) {
                if (!island->Passes(s, e, SkipNotches & ~0x0080))
                    continue;
                Def* d = section->ElementAt(e);
                d->Scale(sx, sy);
                // The element's box was worked out at the old size, so it is marked stale before
                // the island's cache is cleared below.
                d->boundsValid = 0;
            }
        }
        if (island->stitchCut)
            island->stitchCut->ScaleStitches(sx, sy);
        island->ClearBoxCache(1);
    }
    Invalidate(true, true, false);
}

bool Part::Grow(double a, double b)
{
    Box2D bounds;
    GetBounds(bounds, CutProfile);
    const double w = bounds.Width();
    const double h = bounds.Height();
    // An axis that does not grow may be flat; one that grows needs a size.
    if ((a != 0 && (w <= 0 || w + a <= 0)) || (b != 0 && (h <= 0 || h + b <= 0)))
        return false;
    // Tested after the size check, so growing by nothing succeeds even for a flat or empty part.
    if (a == 0 && b == 0)
        return true;
    const Point2D c = bounds.Centre();
    // Scale has no centre of its own, so the part is brought to the zero point and back. A width
    // of 200 grown by 10 is scaled by 1.05 and gains 5 on each side.
    Move(Point2D(-c.X(), -c.Y()));
    // An axis that does not grow gets the factor 1.0 directly, which avoids dividing by a zero
    // size.
    Scale(a != 0 ? (w + a) / w : 1.0, b != 0 ? (h + b) / h : 1.0, false);
    Move(c);
    Invalidate(true, true, true);
    return true;
}

void Part::MoveIslandsTo(const Point2D* target)
{
    Box2D all;
    bool any = false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        Box2D b;
        island->GetBounds(b, CutProfile, 0, 0);
        all.Assign(any ? all.Union(b) : b);
        any = true;
    }
    if (!any)
        return;
    // The lower corner of the islands' joint cut box goes to target, or to the zero point without
    // one: a corner at (30, -5) gives the offset (-30, 5).
    Point2D offset = target ? *target - all.Min() : Point2D() - all.Min();
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->Move(offset);
    }
}

double Part::BendAngle(double angle)
{
    // Takes off or adds one turn at most: 270 becomes -90 and -200 becomes 160, while 180 and -180
    // stay. Input has to lie within -540 to 540 to end up in that range.
    if (angle > 180)
        angle -= 360;
    if (angle < -180)
        angle += 360;
    return angle;
}

void Part::AddBend(double length, double angle, int32_t count, int32_t describeAll,
                   double position)
{
    // The record is made with the first bend, so a part without bends has none. If it cannot be
    // made, the bend is dropped.
    if (!bendingInfo)
        bendingInfo = new (std::nothrow) BendingInfo();
    if (bendingInfo)
        bendingInfo->AddBend(length, BendAngle(angle), count, describeAll, position);
}

void Part::AddSecondKindBend(double length, double angle, int32_t count)
{
    // Shares the record with AddBend; whichever is called first creates it.
    if (!bendingInfo)
        bendingInfo = new (std::nothrow) BendingInfo();
    if (bendingInfo)
        bendingInfo->AddSecondKind(length, BendAngle(angle), count);
}

VokText Part::GetCaption(bool withSuffix) const
{
    VokText caption(name);
    if (!withSuffix)
        return caption;
    // A wall setting takes precedence: the insulation text appears only when the wall bits are
    // zero. The suffix goes on a copy, so the stored name stays as it is.
    const int32_t wall = skinFlags & SkinWallMask;
    if (wall != 0) {
        const char16_t* a = wall == 1 ? UiText(838) : wall == 2 ? UiText(839) : u"";
        const char16_t* b = UiText((skinFlags & SkinSecondSkin) ? 4870 : 4869);
        caption.AppendFormat(u" (%s %s)", a, b);
    } else if (skinFlags & SkinInsulation) {
        caption.AppendFormat(u" (%s)", UiText(1217));
    }
    return caption;
}
